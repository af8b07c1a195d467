// Lines beside lines: the offset of a polyline at a signed distance, the distance of a point from
// a line through two points, and the points of a circular arc through three.
//
//   const OffsetLine side = OFFGEN(line, 0, 0.25, 0.01);   // a quarter unit to the left
//   const Point at_vertex = side.of(3);                     // where vertex 3 went
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/vkfeat/features/geometry.h"

namespace zor {

/// An offset polyline and where each input vertex went: entry v is the offset point (from 1) of
/// vertex v, or -i when the vertex became the join edge from offset point i to i + 1.
struct OffsetLine {
  std::vector<Point> points;
  std::vector<std::int32_t> map;

  /// The point that stands for input vertex `vertex` (from 0): its offset point, or the midpoint
  /// of its join edge.
  [[nodiscard]] Point of(std::size_t vertex) const;
};

/// The line moved by `distance` to the left of its direction (to the right when negative). Each
/// corner takes the meeting point of its two offset segments unless that lies farther from the
/// vertex than `join` times the distance (2 when `join` is not above 1); then the corner becomes a
/// join edge between the two segments' ends, unless that edge is shorter than `tolerance`.
/// Repeated points keep their place in the map; a distance of 0 gives the line itself. Cost is
/// linear in the points.
[[nodiscard]] OffsetLine OFFGEN(std::span<const Point> line, double join, double distance,
                                double tolerance);

/// `OFFGEN` with one point out for each point in: a corner that became a join edge gives that
/// edge's midpoint.
[[nodiscard]] std::vector<Point> OFFLIN(std::span<const Point> line, double distance, double join,
                                        double tolerance);

/// A point beside a line and the line's direction there.
struct OffsetPoint {
  Point point{};
  double direction = 0;  ///< Degrees counter-clockwise from the x axis.
};
/// The point at `distance` to the left of `middle` (to the right when negative) on the offset of
/// the line `before`, `middle`, `after`, with the direction of that line at `middle`: the mean of
/// its two segments' directions, or the one segment's where the other has no length.
[[nodiscard]] OffsetPoint OFFPNT(Point before, Point middle, Point after, double distance,
                                 double tolerance);

/// The distance of `point` from the infinite line through `first` and `second`; from `first`
/// when the two coincide.
[[nodiscard]] double SDIST(Point first, Point second, Point point);

/// The points of the circular arc from `first` through `middle` to `last`, ends included: as few
/// as keep every chord within `tolerance` of the arc, or `most` of them when the tolerance is not
/// above 0. None when the three points lie on one line or coincide, when a point is not finite,
/// or when the tolerance needs more than `most` points.
[[nodiscard]] std::optional<std::vector<Point>> A3PNT(Point first, Point middle, Point last,
                                                      double tolerance, std::size_t most);

/// Points along the circle of `radius` round `centre` from angle `from` to `to` (radians,
/// counter-clockwise from the x axis), ends included: as few as keep every chord within
/// `tolerance` of the arc, or `most` of them, evenly spaced, when the tolerance is not above 0 or
/// would need more. None for fewer than 2 points or a radius or angle that is not finite.
[[nodiscard]] std::vector<Point> genarcC(Point centre, double radius, double from, double to,
                                         double tolerance, std::size_t most);

}  // namespace zor
