// The field routines that the form reader and the build start from: clearing field definitions,
// the option flags of a field, and the next field that can take input.
#pragma once

#include <cstdint>

#include "ksl/menus/form_block.h"

namespace zor::ksl {

enum class FormPart { fields_only = 0, whole_form = 1 };

/// Gives fields `first` to `last` their defaults, and with `whole_form` the form's own words and
/// its menu bar too. No text is released.
void FLDCLR(FormBlock& form, FormPart part, int first, int last);

/// Sets (or clears) flag 1 to 19 of `flags`; flag 0 clears them all. Another flag is FATAL.
void FLDFLG(int flag, bool on, std::int32_t& flags);
/// Whether flag 1 to 19 is set. A word never set up, or another flag, is FATAL.
[[nodiscard]] bool FLDQFL(int flag, std::int32_t flags);

/// The next field after `from` in `direction` (1 or -1, else FATAL) that is neither a display
/// field nor text, passing either end of the form once; 1 when there is none.
[[nodiscard]] int FLDNXT(FormBlock& form, int from, int direction);

}  // namespace zor::ksl
