#include "tin/engine/plane.h"

#include <cmath>

namespace zor::tin {

Vec2 VecScaleTo(Vec2 v, double length) {
  const double square = VecDot(v, v);
  if (square == 0) return v;
  const double factor = length / std::sqrt(square);
  return {v.x * factor, v.y * factor};
}

double CircleLineParameter(Vec2 a, Vec2 c, Vec2 e) {
  return (VecDot(a, a) * VecCross(e, c) + VecDot(c, c) * VecCross(a, e)) /
         (VecDot(e, e) * VecCross(a, c));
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
