// The two questions about points on which all of topology rests, both answered exactly.
#pragma once

#include <cmath>
#include <limits>

#include "platform/vkfeat/features/geometry.h"

namespace zor::topology {

/// The largest magnitude of a coordinate for which `orientation` cannot overflow.
inline constexpr double max_coordinate = 1e100;

/// `orientation` worked out without rounding, for a point `c` other than `b` whose rounded products
/// are too close to tell apart and are not both zero.
[[nodiscard]] int exact_orientation(Point a, Point b, Point c);

/// 1 when `c` lies to the left of the line from `a` to `b`, -1 to its right, 0 exactly on it.
/// The rounded products decide wherever their difference is beyond their rounding; the sweep asks
/// this of every pair of neighbours, so that test is inline.
[[nodiscard]] inline int orientation(Point a, Point b, Point c) {
  const double left = (b.x - a.x) * (c.y - a.y);
  const double right = (b.y - a.y) * (c.x - a.x);
  const double doubt =
      2 * std::numeric_limits<double>::epsilon() * (std::abs(left) + std::abs(right));
  const double difference = left - right;
  if (std::abs(difference) > doubt) {
    return static_cast<int>(difference > 0.0) - static_cast<int>(difference < 0.0);
  }
  if (c == b || (left == 0.0 && right == 0.0)) return 0;
  return exact_orientation(a, b, c);
}

/// The order of points from west to east, and from south to north where they are equally far east.
[[nodiscard]] inline bool precedes(Point a, Point b) {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}

}  // namespace zor::topology
