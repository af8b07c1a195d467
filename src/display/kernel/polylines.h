// `POLY`: an open polyline from the current point through world points, drawn segment by segment
// with `DRAW`; in relative mode each point is an increment from the one before.
//
//   SKIP();  POLY(xs, ys);   // a new line through the points
#pragma once

#include <span>

namespace zor::drawing {

inline constexpr std::size_t most_poly_points = 5000;

/// Refused (301) for no points, for one point unless the pen is up, and for more than 5000.
void POLY(std::span<const float> xs, std::span<const float> ys);

}  // namespace zor::drawing
