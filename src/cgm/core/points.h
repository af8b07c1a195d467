// Small helpers of the interpreter's point lists: float pairs seen as points, and the relative
// near-equality by which curves and areas are closed.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "cgm/core/workstation.h"

namespace zor::cgm {

/// Pairs (x, y) of floats as points.
[[nodiscard]] inline std::span<const Point> as_points(std::span<const float> values) {
  return {reinterpret_cast<const Point*>(values.data()), values.size() / 2};
}

/// |a − b| within a millionth of |a| + |b| (or of a millionth when that is smaller).
[[nodiscard]] inline bool nearly_equal(float a, float b) {
  const float m = std::max(std::fabs(a) + std::fabs(b), 1e-6F);
  return std::fabs(a - b) / m <= 1e-6F;
}

}  // namespace zor::cgm
