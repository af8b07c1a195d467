/*
 * Edits float point lists, measures them, and tests points and segments against each other. The
 * list functions treat `x` and `y` as parallel arrays whose lengths must stay equal, and
 * XY_PtInside and PIPOLY both count crossings with EDGE_RayIntersects. DCROSS tries a proper
 * crossing first, then segments on one line through `overlap`, and last a near miss within the
 * tolerance.
 */
#include "platform/vkfeat/features/point_lists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>

namespace zor {
namespace {

// Positive when `b` lies left of the direction from `o` to `a`; its size is the distance from that
// line times the length of o-a.
double cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// The distance of `p` from the segment a-b.
double segment_distance(Point p, Point a, Point b) {
  const std::array<Point, 2> segment{a, b};
  return PLDIST(segment, p).distance;
}

/// The stretch shared by two segments on one line, by their positions along p1-p2.
Crossing overlap(Point p1, Point p2, Point q1, Point q2, double tolerance) {
  const double dx = p2.x - p1.x;
  const double dy = p2.y - p1.y;
  const double squared = dx * dx + dy * dy;
  // p1 and p2 coincide, so there is no direction to project on, and dividing by `squared` would
  // fail.
  if (squared == 0) {
    if (segment_distance(p1, q1, q2) > tolerance) return {};
    return {CrossingKind::point, p1, p1};
  }
  const auto position = [&](Point q) { return ((q.x - p1.x) * dx + (q.y - p1.y) * dy) / squared; };
  // Positions run from 0 at p1 to 1 at p2. For p (0,0)-(10,0) and q (14,0)-(6,0) they are 1.4 and
  // 0.6, so the shared stretch is 0.6 to 1, or (6,0) to (10,0).
  const double from = std::max(0.0, std::min(position(q1), position(q2)));
  const double to = std::min(1.0, std::max(position(q1), position(q2)));
  // The tolerance as a fraction of p's length, to match the positions. A gap within it leaves
  // `from` above `to`, and the larger is then used for both ends, which gives a point.
  const double slack = tolerance / std::sqrt(squared);
  if (from > to + slack) return {};
  const Point a{p1.x + from * dx, p1.y + from * dy};
  const Point b{p1.x + std::max(from, to) * dx, p1.y + std::max(from, to) * dy};
  if (a == b) return {CrossingKind::point, a, a};
  return {CrossingKind::overlap, a, b};
}

}  // namespace

void XY_Init(PointList& list) {
  list.x.clear();
  list.y.clear();
}

void XY_Insert(PointList& list, float x, float y) {
  list.x.push_back(x);
  list.y.push_back(y);
}

void XY_Copy(const PointList& from, PointList& to) { to = from; }

void XY_Translate(PointList& list, float dx, float dy) {
  for (float& x : list.x)
    x += dx;
  for (float& y : list.y)
    y += dy;
}

double XY_Area(const PointList& list) {
  const std::size_t n = list.size();
  double twice = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    // Widened before multiplying so that the products are formed in double. Counter-clockwise
    // lists give a positive area: (0,0), (4,0), (4,3) sum to 12 and yield 6.
    twice +=
        static_cast<double>(list.x[i]) * list.y[j] - static_cast<double>(list.x[j]) * list.y[i];
  }
  return twice / 2;
}

void XY_Reverse(PointList& list) {
  std::ranges::reverse(list.x);
  std::ranges::reverse(list.y);
}

bool XY_PtInside(const PointList& list, float x, float y) {
  const std::size_t n = list.size();
  bool inside = false;
  for (std::size_t i = 0; i < n; ++i) {
    // The remainder joins the last point to the first, so the list need not repeat its first
    // point.
    const std::size_t j = (i + 1) % n;
    if (EDGE_RayIntersects(list.x[i], list.y[i], list.x[j], list.y[j], x, y)) inside = !inside;
  }
  return inside;
}

bool EDGE_RayIntersects(double x1, double y1, double x2, double y2, double px, double py) {
  // An end level with the point counts as below it, so a vertex that the outline passes through
  // vertically is counted once. Level edges also leave here, which keeps y2 - y1 from being 0 in
  // the division.
  if ((y1 > py) == (y2 > py)) return false;
  const double at = x1 + (py - y1) * (x2 - x1) / (y2 - y1);
  return at > px;
}

int PIPOLY(Point point, std::span<const Point> points) {
  if (points.empty()) return 0;
  bool inside = false;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    if (EDGE_RayIntersects(points[j].x, points[j].y, points[i].x, points[i].y, point.x, point.y))
      inside = !inside;
  }
  return inside ? 1 : 0;
}

Crossing DCROSS(Point p1, Point p2, Point q1, Point q2, double tolerance) {
  const double d1 = cross(q1, q2, p1);
  const double d2 = cross(q1, q2, p2);
  const double d3 = cross(p1, p2, q1);
  const double d4 = cross(p1, p2, q2);
  const double denominator = (p2.x - p1.x) * (q2.y - q1.y) - (p2.y - p1.y) * (q2.x - q1.x);
  if (denominator != 0 && ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) &&
      ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0)) {
    // The position along q, from its signed offsets to p's line. For p (0,0)-(4,0) and q
    // (1,-1)-(1,3), d3 is -4 and d4 is 12, so t is 0.25 and the point (1,0).
    const double t = d3 / (d3 - d4);
    const Point at{q1.x + t * (q2.x - q1.x), q1.y + t * (q2.y - q1.y)};
    return {CrossingKind::point, at, at};
  }
  // d3 and d4 are distances scaled by p's length, so the tolerance is scaled too; this avoids a
  // division when p has no length.
  if (denominator == 0 && std::fabs(d3) <= tolerance * std::hypot(p2.x - p1.x, p2.y - p1.y) &&
      std::fabs(d4) <= tolerance * std::hypot(p2.x - p1.x, p2.y - p1.y)) {
    return overlap(p1, p2, q1, q2, tolerance);
  }
  if (tolerance <= 0) return {};
  // Within the tolerance of each other without crossing: they meet at the nearest end.
  const std::array<std::pair<Point, double>, 4> ends{{{p1, segment_distance(p1, q1, q2)},
                                                      {p2, segment_distance(p2, q1, q2)},
                                                      {q1, segment_distance(q1, p1, p2)},
                                                      {q2, segment_distance(q2, p1, p2)}}};
  // Segments that do not cross are closest at an end of one of them, so four distances suffice.
  // Ties go to the earlier entry, p1 first.
  const auto nearest = std::ranges::min_element(ends, {}, &std::pair<Point, double>::second);
  if (nearest->second > tolerance) return {};
  return {CrossingKind::point, nearest->first, nearest->first};
}

}  // namespace zor
