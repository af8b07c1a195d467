// Small value routines on plane vectors and the lists of edge cursors and points that the edge
// swap, the line insertion and the gathering of line points share. All arithmetic is in doubles.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <span>

#include "tin/records/records.h"

namespace zor::tin {

struct Vec2 {
  double x = 0;
  double y = 0;
};

[[nodiscard]] constexpr Vec2 VecSub(Vec2 p, Vec2 q) { return {p.x - q.x, p.y - q.y}; }
/// The difference of two points, z included (the difference of two singles, held as a double).
[[nodiscard]] constexpr std::array<double, 3> VecSub3(const PointRecord& p, const PointRecord& q) {
  return {p.x - q.x, p.y - q.y, static_cast<double>(p.z - q.z)};
}
[[nodiscard]] constexpr double VecCross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
[[nodiscard]] constexpr double VecDot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
/// `v` stretched to `length`; the zero vector stays as it is.
[[nodiscard]] Vec2 VecScaleTo(Vec2 v, double length);
/// The t for which t·e lies on the circle through the origin, `a` and `c` (besides t = 0). The
/// caller sees to it that a and c are not collinear with the origin and that e is not zero.
[[nodiscard]] double CircleLineParameter(Vec2 a, Vec2 c, Vec2 e);

/// The box (x min, y min, x max, y max) of points.
[[nodiscard]] std::array<double, 4> box_of(std::span<const CursorPoint> points);

/// A counted list of edge cursors, its count being its size.
using EdgeList = std::deque<EdgeCursor>;
/// Appends or prepends a cursor on (triangle, edge) of `tin`, marked for loading.
EdgeCursor& append_edge(EdgeList& list, TinEnvironment& tin, EdgeRef edge);
EdgeCursor& prepend_edge(EdgeList& list, TinEnvironment& tin, EdgeRef edge);

using PointList = std::deque<QueuedPoint>;
void append_point(PointList& list, TinEnvironment& tin, const PointRecord& point);
void prepend_point(PointList& list, TinEnvironment& tin, const PointRecord& point);

/// Unlinks the first or last entry of a list; nothing when it is empty.
template <class List>
[[nodiscard]] std::optional<typename List::value_type> take_first(List& list) {
  if (list.empty()) return std::nullopt;
  auto taken = std::move(list.front());
  list.pop_front();
  return taken;
}
template <class List>
[[nodiscard]] std::optional<typename List::value_type> take_last(List& list) {
  if (list.empty()) return std::nullopt;
  auto taken = std::move(list.back());
  list.pop_back();
  return taken;
}

/// The pending-point queue of a TIN: points are queued last (or first) and taken from the end.
inline void TIN_QueuePoint(TinEnvironment& tin, const PointRecord& point) {
  append_point(tin.pending_points, tin, point);
}
inline void queue_point_first(TinEnvironment& tin, const PointRecord& point) {
  prepend_point(tin.pending_points, tin, point);
}
[[nodiscard]] inline std::optional<QueuedPoint> TIN_TakeQueuedPoint(TinEnvironment& tin) {
  return take_last(tin.pending_points);
}

}  // namespace zor::tin
