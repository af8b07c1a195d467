// The form build: rewrites a form read from its file for the display class. On the line terminal
// sliders become a value box, their limits and a bar, choice rows become set-buttons, and columns
// spread so that nothing overlaps; for windows a slider becomes a box and a bar, and an input both
// typed and listed becomes an input line and a list below it.
#pragma once

#include "ksl/menus/form_block.h"
#include "ksl/screen/screen_manager.h"

namespace zor::ksl {

/// Rewrites the form in the working block; 0, or the code of the failure, reported.
[[nodiscard]] int FMRBLD(DisplayClass display);

/// Moves fields `after` + 1 to the last up by `count`, and the start and next field with them,
/// and gives the freed slots their defaults. The field count is not changed.
void FLDINS(FormBlock& form, int after, int count);
/// Copies field `from` into slot `to`, with texts of its own.
void FLDDUP(FormBlock& form, int from, int to);

}  // namespace zor::ksl
