// Small helpers for judging drawn pixels: which pixels of a picture have a colour, written as
// runs so that a failure shows where it lies.
#pragma once

#include <set>
#include <utility>

#include "platform/window_system/drawing/context.h"

namespace zor::window_system::test {

using Place = std::pair<int, int>;  // x, row

inline constexpr Pixel red = colour_of(255, 0, 0);
inline constexpr Pixel green = colour_of(0, 255, 0);
inline constexpr Pixel blue = colour_of(0, 0, 255);

/// A white window of 200 x 100 whose context starts at the surface's corner.
struct Window {
  Surface surface{200, 100, white};
  DrawingContext context{surface, {0, 0}, surface.bounds()};
};

/// The places of `surface` whose pixel is `colour`.
[[nodiscard]] inline std::set<Place> places_of(const Surface& surface, Pixel colour) {
  std::set<Place> places;
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      if (surface.at(x, y) == colour) places.insert({x, y});
  return places;
}

/// The places of the box l <= x < r, t <= y < b.
[[nodiscard]] inline std::set<Place> box_places(int left, int top, int right, int bottom) {
  std::set<Place> places;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      places.insert({x, y});
  return places;
}

/// The places of `places` that lie in `area`.
[[nodiscard]] inline std::set<Place> within(const std::set<Place>& places, const PixelRect& area) {
  std::set<Place> inside;
  for (const auto& [x, y] : places)
    if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) inside.insert({x, y});
  return inside;
}

}  // namespace zor::window_system::test
