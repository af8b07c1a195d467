// The bare loops that the drawing jobs are measured against: the same pixel work as the job,
// written plainly, without the library's contexts, checks and records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zor::bench {

/// Rows of 32-bit pixels, `width` to a row, one after the other.
struct BarePixels {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

/// Sets the pixels of Bresenham's path from (x0, y0) up to but not including (x1, y1) that lie
/// in `into`, as a 1-pixel pen draws it: max(|dx|, |dy|) pixels, the minor coordinate rounded
/// half up. Gives the number set.
std::size_t bare_line(BarePixels into, int x0, int y0, int x1, int y1, std::uint32_t value);

/// The Liang-Barsky clip of the segment from (x0, y0) to (x1, y1) to the box, in place: false
/// when nothing of it lies inside.
bool bare_clip(float& x0, float& y0, float& x1, float& y1, float xmin, float xmax, float ymin,
               float ymax);

}  // namespace zor::bench
