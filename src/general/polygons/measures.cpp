#include "general/polygons/measures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/vkbase/messages.h"

namespace zor::polygons {

Point Measures::centroid() const {
  if (area == 0.0) return {};
  return {x_moment / (area * 6.0), y_moment / (area * 6.0)};
}

Measures MEASUR(std::span<const Point> points) {
  if (points.empty()) FATAL("NPNTS LESS THAN 1 (MEASUR)");
  const Point first = points.front();
  Measures sum{.box = {first.x, first.y, first.x, first.y}};
  if (points.size() == 1) {
    sum.x_moment = first.x;
    sum.y_moment = first.y;
    return sum;
  }
  for (std::size_t i = 1; i < points.size(); ++i) {
    const auto [x1, y1] = points[i - 1];
    const auto [x2, y2] = points[i];
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    sum.area += (y2 + y1) * dx;
    sum.perimeter += std::sqrt(dy * dy + dx * dx);
    sum.x_moment += -dy * ((x2 + x1) * x1 + x2 * x2);
    sum.y_moment += dx * ((y2 + y1) * y1 + y2 * y2);
    sum.box.add(points[i]);
  }
  sum.area /= 2.0;
  return sum;
}

void BLDSRT(std::span<Point> crossings) {
  std::ranges::sort(crossings, {}, [](Point crossing) {
    return std::pair{crossing.y, crossing.x};
  });
}

}  // namespace zor::polygons
