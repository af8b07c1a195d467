/*
 * Plain coordinate arithmetic: right and bottom are left plus width and top plus height, so a size
 * is a simple difference, and splitting narrows back to 16 bits.
 */
#include "window/primitives/rectangles.h"

namespace zor::window {

PixelRect rect_make(PixelRect& rect, std::int16_t left, std::int16_t top, std::int16_t width,
                    std::int16_t height) {
  rect = {left, top, left + width, top + height};
  return rect;
}

RectParts rect_split(const PixelRect& rect) {
  return {static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(rect.top),
          static_cast<std::int16_t>(rect.right - rect.left),
          static_cast<std::int16_t>(rect.bottom - rect.top)};
}

PanStrips pan_strips(const PixelRect& client, const PixelRect& moved) {
  // For a client of 100 by 80 moved to (10, 5, 110, 85), A is (0, 5, 10, 80) and B is (0, 0, 100,
  // 5); A starts below B, so they do not overlap.
  if (moved.top >= 0) {
    // Moved down, or not at all: the strip above, and the one to its left or right.
    const PixelRect beside = moved.left > 0
                                 ? PixelRect{0, moved.top, moved.left, client.bottom}
                                 : PixelRect{moved.right, moved.top, client.right, client.bottom};
    return {beside, {0, 0, client.right, moved.top}};
  }
  // Moved up: with the same client at (-10, -5, 90, 75), A is (90, 0, 100, 75) and B is (0, 75,
  // 100, 80).
  const PixelRect beside = moved.left > 0 ? PixelRect{0, 0, moved.left, moved.bottom}
                                          : PixelRect{moved.right, 0, client.right, moved.bottom};
  return {beside, {0, moved.bottom, client.right, client.bottom}};
}

PackedPoint point_pack(std::int16_t x, std::int16_t y) { return {x, y}; }

PointParts point_unpack(const PackedPoint& point) {
  return {static_cast<std::int16_t>(point.x), static_cast<std::int16_t>(point.y)};
}

}  // namespace zor::window
