// Small rectangle and point routines of the display layer: making and splitting rectangles, the
// strips a panned picture leaves uncovered, and points packed two 16-bit values in one.
//
//   PixelRect box;  rect_make(box, 10, 20, 30, 40);    // (10, 20, 40, 60)
//   PanStrips strips = pan_strips(client, moved);       // fill both with the background
#pragma once

#include <cstdint>

#include "window/wrappers/wrappers.h"

namespace zor::window {

/// (left, top, left + width, top + height), also given back.
PixelRect rect_make(PixelRect& rect, std::int16_t left, std::int16_t top, std::int16_t width,
                    std::int16_t height);
struct RectParts {
  std::int16_t left = 0, top = 0, width = 0, height = 0;
};
[[nodiscard]] RectParts rect_split(const PixelRect& rect);

/// The two parts of the client rectangle that the moved picture leaves uncovered: B across the
/// whole width above or below the picture, A beside it. Only the client's right and bottom count.
struct PanStrips {
  PixelRect a, b;
};
[[nodiscard]] PanStrips pan_strips(const PixelRect& client, const PixelRect& moved);

/// The two values, widened with their sign, as one point.
[[nodiscard]] PackedPoint point_pack(std::int16_t x, std::int16_t y);
struct PointParts {
  std::int16_t x = 0, y = 0;
};
[[nodiscard]] PointParts point_unpack(const PackedPoint& point);

}  // namespace zor::window
