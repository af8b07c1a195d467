// The kernel primitives that set the pen (colour, widths, cap, join, dash pattern), hide and show
// output, bracket groups and set the text reference point. Each sends at most one device
// operation. Refusals leave an error word of class 1 and the old setting.
#pragma once

#include <cstdint>

#include "display/kernel/state.h"

namespace zor::drawing {

void REMOVE();
void APPEAR();
/// Nothing while hidden or when the colour is already the line colour.
void LINCLR(const ColorRecord& colour);
void PENSIZ(float first, float second);
/// 0, 1 or 2.
void PENCAP(std::int32_t cap);
void PENLJN(std::int32_t join);
/// A pattern of at most nine decimal digits, one millimetre each, dash and gap by turns; a
/// negative number starts with a gap. 0 is solid.
void DASHPT(std::int32_t pattern);
void GRPBEG();
void GRPEND();
/// Every colour record becomes that of device colour 0.
void CLRNUL();
/// Text reference point 1..9: x fraction 0, 0.5, 1 by column, y by row from the bottom.
void TXICUR(std::int32_t position);
/// Pen up, then to (x, y).
void MOVE(float x, float y);
/// The pen block of the pen system. Nothing in the system writes its default width, so it stays
/// 0 and each caller falls back on a width of its own.
struct PenBlock {
  float default_width = 0;
};
[[nodiscard]] PenBlock& pencmn();
/// The default width of the pen block.
[[nodiscard]] float PENGET();

/// Restarts the software dash pattern at its first element: the most significant digit, drawn.
void restart_dashes();
/// The length of dash element `index` (1 the least significant digit; 0 without digits, the
/// pattern number itself), device units.
[[nodiscard]] float dash_element(std::int32_t index);

}  // namespace zor::drawing
