// How large a text drawn with the current text symbol is, and where its box lies once anchored:
// lines break at backslashes (a doubled backslash is one backslash of the text), typeset symbols
// are measured through the typesetter, and the box is given in map units from the text's origin.
//
//   maps::LabelBox b = CTXBOX("Main\\Street", LineLength::with_gap);   // b.lines == 2
//   TXTLOC(x, y, b.box);                                            // anchored at (x, y)
#pragma once

#include <array>
#include <string_view>

#include "display/maps/label_calls.h"

namespace zor::drawing::labels {

enum class LineLength { with_gap = 0, without_gap = 1 };

/// The box (0, 0, width, height) of the text in map units, its line count and, for each backslash
/// that ends a line, its position (from 1) in the break map. Nothing is drawn or recorded, and the
/// pen is where it was. An empty text has the box 0 and no lines.
[[nodiscard]] maps::LabelBox CTXBOX(std::string_view text, LineLength length);
/// The box alone, measured with the gap after the last character.
[[nodiscard]] std::array<double, 4> CTXENT(std::string_view text);
/// Moves a box from the origin so that (x, y) lies at the text position of the current symbol,
/// or of the kernel when the symbol has none.
void TXTLOC(double x, double y, std::array<double, 4>& box);

}  // namespace zor::drawing::labels
