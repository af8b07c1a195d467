/*
 * Scales vectors, meets a line with a circle, boxes points and fills the deques of edge cursors
 * and points. Each queued entry holds the address of its TIN, so that TIN must outlive the entry.
 */
#include "tin/engine/plane.h"

#include <algorithm>
#include <cmath>

namespace zor::tin {

Vec2 VecScaleTo(Vec2 v, double length) {
  const double square = VecDot(v, v);
  if (square == 0) return v;
  const double factor = length / std::sqrt(square);
  return {v.x * factor, v.y * factor};
}

// With a = (1, 0), c = (0, 1) and e = (1, 1) the numerator is 1 + 1 and the denominator 2 * 1, so
// t is 1: the circle passes through (1, 1).
double CircleLineParameter(Vec2 a, Vec2 c, Vec2 e) {
  return (VecDot(a, a) * VecCross(e, c) + VecDot(c, c) * VecCross(a, e)) /
         (VecDot(e, e) * VecCross(a, c));
}

std::array<double, 4> box_of(std::span<const CursorPoint> points) {
  // The first point seeds the box, so `points` must not be empty.
  std::array<double, 4> box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const CursorPoint& p : points) {
    box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x),
           std::max(box[3], p.y)};
  }
  return box;
}

EdgeCursor& append_edge(EdgeList& list, TinEnvironment& tin, EdgeRef edge) {
  return list.emplace_back(EdgeCursor{.tin = &tin, .t = edge.triangle, .edge = edge.edge});
}

EdgeCursor& prepend_edge(EdgeList& list, TinEnvironment& tin, EdgeRef edge) {
  return list.emplace_front(EdgeCursor{.tin = &tin, .t = edge.triangle, .edge = edge.edge});
}

void append_point(PointList& list, TinEnvironment& tin, const PointRecord& point) {
  list.push_back({point, &tin});
}

void prepend_point(PointList& list, TinEnvironment& tin, const PointRecord& point) {
  list.push_front({point, &tin});
}

}  // namespace zor::tin
