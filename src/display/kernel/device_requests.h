// The kernel primitives that only ask the current device for something: home, a hard copy, the
// bell, a colour-map entry, the background colour; the colour reset to index 1; and an embedded
// EPS picture, which a device that cannot take one sees as a crossed box.
//
//   EPSSTR(1, 1, 0.5F, {0, 0, 612, 792});
//   EPSDAT(line_codes);  ...  EPSEND();
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "display/kernel/state.h"

namespace zor::drawing {

void HOME();
void HDCOPY();
void BELL();
/// Colour-map entry `index` of the device.
void CLRMAP(std::int32_t index, const ColorRecord& colour);
/// The device's background colour.
void BKGCLR(std::int32_t colour);
/// Every colour of the kernel to device colour 1; nothing while output is hidden.
void CLRNUL2();

/// Opens an embedded picture at (x, y) (world units), scaled by `scale`, whose own bounding box is
/// `box` (x1, y1, x2, y2, world units). Without EPS inclusion the box is drawn with both diagonals
/// in colour 1.
void EPSSTR(float x, float y, float scale, const std::array<float, 4>& box);
/// One line of the embedded picture as character codes.
void EPSDAT(std::span<const std::int32_t> codes);
void EPSEND();

}  // namespace zor::drawing
