// The point halfway along a line, which arc labelling and the section splits use.
#pragma once

#include <cstdint>
#include <span>

#include "platform/vkfeat/features/geometry.h"

namespace zor::channels {

struct Midpoint {
  std::int32_t segment = 0;  ///< from 1: the segment from point k to point k + 1; 0 for none
  Point point;
};

/// The point at half the line's length, on the first segment whose end lies beyond it. A line of
/// length 0 gives segment 0 and its last point; no points give (0, 0). Any number of points.
[[nodiscard]] Midpoint AMIDPT(std::span<const Point> points);

}  // namespace zor::channels
