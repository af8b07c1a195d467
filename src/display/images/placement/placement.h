// Where an image lands on the device and which of its cells are drawn. `IMGSCL` turns the
// transformation from image cells to device raster cells and the device window into scales, a
// start cell and a device rectangle, refusing rotation; `imgSetWindow` turns those into the
// record's source window, its output cells and the column map that feeds each output column.
//
//   Placement p;
//   if (IMGSCL(m, window, p) != 0) { NONFTL(...rotation...); return -2; }
//   if (imgSetWindow(record, type, p) == -1) return 0;   // nothing of the image is visible
#pragma once

#include <array>
#include <cstdint>

#include "display/images/record/image_record.h"

namespace zor::images {

/// device x = m0 column + m2 row + m4, device y = m1 column + m3 row + m5; cell centres whole.
using ImageTransform = std::array<double, 6>;
/// First and last device raster cell of the drawing area, inclusive: x0, y0, x1, y1.
using DeviceWindow = std::array<std::int32_t, 4>;

struct Placement {
  float sx = 0, sy = 0;  ///< device cells per image column and row (sy as an absolute value)
  float c0 = 0, r0 = 0;  ///< image column and row under the first drawn device cell
  std::int32_t outputX = 0, outputY = 0;
  std::int32_t deviceColumns = 0, deviceRows = 0;
};

/// 0 and the placement, or -1 when the transformation rotates the image or cannot place it
/// (a zero, infinite or undefined scale or term).
[[nodiscard]] int IMGSCL(const ImageTransform& m, const DeviceWindow& window, Placement& placed);

/// Sets the record's source window, output cells and column map; 1, or -1 when nothing of the
/// image falls in the window, memory is short or the source refuses the window.
[[nodiscard]] int imgSetWindow(ImageRecord& record, std::int32_t imageType, Placement placed);

/// The program's rounding: toward zero after adding 0.5, held within 32 bits.
[[nodiscard]] std::int32_t round_cell(double value);

}  // namespace zor::images
