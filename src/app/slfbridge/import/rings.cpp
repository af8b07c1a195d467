#include "app/slfbridge/import/rings.h"

#include <algorithm>
#include <utility>

namespace zor::slf {
namespace {

/// Calls `visit(low, high)` for every edge of the closed ring, its lower end first: an edge that
/// two polygons share then gives both the very same crossings.
void for_each_edge(Ring ring, auto visit) {
  if (ring.empty()) return;
  const auto point_of = [](const RingPart& part, std::size_t i) {
    const std::span<const Point> points = part.points();
    return points[part.is_reversed() ? points.size() - 1 - i : i];
  };
  const Point start = point_of(ring.front(), 0);
  Point from = start;
  const auto go_to = [&](Point to) {
    if (from.y <= to.y) {
      visit(from, to);
    } else {
      visit(to, from);
    }
    from = to;
  };
  for (const RingPart& part : ring) {
    for (std::size_t i = 0; i < part.points().size(); ++i)
      go_to(point_of(part, i));
  }
  go_to(start);
}

double crossing_x(Point low, Point high, double y) {
  return y == high.y ? high.x : low.x + (y - low.y) / (high.y - low.y) * (high.x - low.x);
}

}  // namespace

// Widened point by point: a call for the box of each part would cost more than its few points.
Box box_of(Ring ring) {
  Box box;
  for (const RingPart& part : ring) {
    for (const Point point : part.points())
      box.add(point);
  }
  return box;
}

Crossings scan(Rings rings, double y) {
  Crossings found;
  for (const Ring ring : rings) {
    for_each_edge(ring, [&](Point low, Point high) {
      if (y < low.y || y > high.y) return;
      const bool is_level = low.y == high.y;
      const double x = is_level ? std::min(low.x, high.x) : crossing_x(low, high, y);
      found.is_ambiguous = found.is_ambiguous || is_level || x == found.first;
      found.second = std::min(found.second, x);
      if (found.second < found.first) std::swap(found.first, found.second);
    });
  }
  return found;
}

bool encloses(Rings rings, Point point) {
  bool is_inside = false;
  for (const Ring ring : rings) {
    for_each_edge(ring, [&](Point low, Point high) {
      if (low.y < point.y && point.y <= high.y && crossing_x(low, high, point.y) >= point.x) {
        is_inside = !is_inside;
      }
    });
  }
  return is_inside;
}

}  // namespace zor::slf
