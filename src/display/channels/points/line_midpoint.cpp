/*
 * Sums the length up to each point, then finds the segment in which half the total falls and
 * interpolates along it.
 */
#include "display/channels/points/line_midpoint.h"

#include <cmath>
#include <vector>

namespace zor::channels {

Midpoint AMIDPT(std::span<const Point> points) {
  if (points.empty()) return {};
  std::vector<double> lengths(points.size(), 0.0);
  for (std::size_t k = 1; k < points.size(); ++k) {
    lengths[k] =
        lengths[k - 1] + std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
  }
  const double half = lengths.back() / 2;
  for (std::size_t k = 1; k < points.size(); ++k) {
    // Strictly beyond half, so the segment found has a length and the division is defined. For x =
    // 0, 4, 10 half is 5: segment 2, fraction 1/6, x = 5.
    if (lengths[k] <= half) continue;
    const double fraction = (half - lengths[k - 1]) / (lengths[k] - lengths[k - 1]);
    const auto& a = points[k - 1];
    const auto& b = points[k];
    return {static_cast<std::int32_t>(k),
            {a.x + fraction * (b.x - a.x), a.y + fraction * (b.y - a.y)}};
  }
  return {0, points.back()};
}

}  // namespace zor::channels
