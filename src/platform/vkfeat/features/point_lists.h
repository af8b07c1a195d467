// Point lists in single precision, as the shade picture buffer records its figures and the
// clipping of figures to polygons reads them, with the tests of a point against a ring and the
// crossing of two segments in double precision.
//
//   PointList ring;
//   XY_Insert(ring, 0, 0);  XY_Insert(ring, 1, 0);  XY_Insert(ring, 0, 1);  XY_Insert(ring, 0, 0);
//   if (XY_Area(ring) > 0) XY_Reverse(ring);   // clockwise
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/vkfeat/features/geometry.h"

namespace zor {

/// Points in two arrays of one length; the list grows as points are inserted.
struct PointList {
  std::vector<float> x;
  std::vector<float> y;

  [[nodiscard]] std::size_t size() const { return x.size(); }
};

/// Empties the list.
void XY_Init(PointList& list);
/// Appends the point.
void XY_Insert(PointList& list, float x, float y);
/// Makes `to` a copy of `from`.
void XY_Copy(const PointList& from, PointList& to);
/// Moves every point by (dx, dy).
void XY_Translate(PointList& list, float dx, float dy);
/// The signed area of the ring through the points, closed from the last to the first: above 0
/// when they run counter-clockwise. Summed in double precision.
[[nodiscard]] double XY_Area(const PointList& list);
/// Turns the order of the points round.
void XY_Reverse(PointList& list);
/// Whether the point lies inside the ring, closed from the last point to the first, by the
/// odd-even rule.
[[nodiscard]] bool XY_PtInside(const PointList& list, float x, float y);

/// Whether the ray from (px, py) towards increasing x crosses the edge from (x1, y1) to (x2, y2).
/// An edge counts at its lower end and not at its upper one, so that a ray through a vertex is
/// counted once, and a horizontal edge never.
[[nodiscard]] bool EDGE_RayIntersects(double x1, double y1, double x2, double y2, double px,
                                      double py);

enum class CrossingKind { apart = 0, point = 1, overlap = -1 };
struct Crossing {
  CrossingKind kind = CrossingKind::apart;
  Point a{};  ///< the meeting point, or the overlap's first end
  Point b{};  ///< the overlap's other end
};
/// How the segments p1-p2 and q1-q2 meet, each widened by `tolerance`: not at all, at one point,
/// or along a stretch of one line.
/// Whether `point` lies inside the polygon through `points`, closed from the last point to the
/// first, by the odd-even rule over every segment: 1 inside, 0 outside. The returns of a donut to
/// its first point run both ways along one segment and cancel.
[[nodiscard]] int PIPOLY(Point point, std::span<const Point> points);

[[nodiscard]] Crossing DCROSS(Point p1, Point p2, Point q1, Point q2, double tolerance);

}  // namespace zor
