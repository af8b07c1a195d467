// The marker primitive: one character of the marker font drawn at a world point with the marker
// size, angle, colour and mask, whatever the text settings are, which it borrows for the one
// character and then puts back. For the graphics file's extent the marker counts as its cell
// centred on the point, never as the strokes of the character. A kernel-font marker (a font the
// font index lacks, or one of 0 to 19) is written to the graphics file as one record of its own;
// an outline-font marker as the records of the primitives it draws with.
//
//   MRKFNT(5);  MRKSIZ(0.2F, 0.2F);  MRKANG(90);
//   MARKER(1.1F, 1, 65);
#pragma once

#include <cstdint>

namespace zor::drawing::text {

/// Draws marker `number` (the character code) centred on the world point (x, y); nothing but the
/// kernel-font record when the point lies outside the clip rectangle.
void MARKER(float x, float y, std::int32_t number);

}  // namespace zor::drawing::text
