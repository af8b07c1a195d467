// Where a point lies against a polygon, and points of separate x and y lists through the current
// transformation.
//
//   if (PNTPLY(xs, ys, 1.0F, 1.0F) == PointPlace::inside) ...
#pragma once

#include <span>

namespace zor::symbols {

enum class PointPlace : int { inside = 1, outside = 2, vertex = 3, edge = 4, undecided = 99 };

/// A closing point equal to the first does not count; fewer than 3 points, or values too large to
/// intersect safely, are undecided.
[[nodiscard]] PointPlace PNTPLY(std::span<const float> x, std::span<const float> y, float px,
                                float py);

/// x[i], y[i] to device points, interleaved into `out` (2 per point).
void TRAN3(std::span<const float> x, std::span<const float> y, std::span<float> out);

}  // namespace zor::symbols
