// The two questions about points on which all of topology rests, both answered exactly.
#pragma once

#include "platform/vkfeat/features/geometry.h"

namespace zor::topology {

/// The largest magnitude of a coordinate for which `orientation` cannot overflow.
inline constexpr double max_coordinate = 1e100;

/// 1 when `c` lies to the left of the line from `a` to `b`, -1 to its right, 0 exactly on it.
[[nodiscard]] int orientation(Point a, Point b, Point c);

/// The order of points from west to east, and from south to north where they are equally far east.
[[nodiscard]] inline bool precedes(Point a, Point b) {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}

}  // namespace zor::topology
