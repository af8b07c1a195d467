// Points, boxes and the plane geometry of point lists, in map units.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace zor {

struct Point {
  double x = 0.0;
  double y = 0.0;

  friend bool operator==(const Point&, const Point&) = default;
};

/// A rectangle along the axes, edges included. It starts empty, with its minima above its maxima,
/// so that the first thing added sets it.
struct Box {
  static constexpr double far = 9.999e35;

  double xmin = far;
  double ymin = far;
  double xmax = -far;
  double ymax = -far;

  [[nodiscard]] bool empty() const { return xmin > xmax || ymin > ymax; }

  void add(const Box& other) {
    xmin = std::min(xmin, other.xmin);
    ymin = std::min(ymin, other.ymin);
    xmax = std::max(xmax, other.xmax);
    ymax = std::max(ymax, other.ymax);
  }
  void add(Point point) { add(Box{point.x, point.y, point.x, point.y}); }

  friend bool operator==(const Box&, const Box&) = default;
};

[[nodiscard]] inline Box BOXEMP() { return {}; }

/// Widens `box` until it holds `addition`.
inline void BOXMAX(const Box& addition, Box& box) { box.add(addition); }

/// The smallest box around `points`; empty when there are none.
[[nodiscard]] Box BOXFD2(std::span<const Point> points);

/// As `BOXFD2`, for coordinates held in two arrays of one length.
[[nodiscard]] Box BOXFND(std::span<const double> x, std::span<const double> y);

enum class BoxRelation { within = 0, overlapping = 1, apart = 2 };

/// How `other` lies to `box`. Boxes that only touch overlap; an empty box is apart from all.
[[nodiscard]] BoxRelation BOXCMP(const Box& box, const Box& other);

struct BoxIntersection {
  Box box;
  std::int32_t status = 1;  ///< 0 when the boxes meet, edges included; 1 when they are apart
};
/// The part that two boxes share.
[[nodiscard]] inline BoxIntersection BOXINT(const Box& a, const Box& b) {
  const Box common{std::max(a.xmin, b.xmin), std::max(a.ymin, b.ymin), std::min(a.xmax, b.xmax),
                   std::min(a.ymax, b.ymax)};
  return {common, common.empty() ? 1 : 0};
}

/// Whether `point` lies in `box` or on its edge.
[[nodiscard]] inline bool INBOX(const Box& box, Point point) {
  return point.x >= box.xmin && point.x <= box.xmax && point.y >= box.ymin && point.y <= box.ymax;
}

/// Whether the line passes within the distance whose square is `squared_tolerance` of `point`.
/// A line of one point is that point.
[[nodiscard]] bool QPLINE(std::span<const Point> line, Point point, double squared_tolerance);

struct LineDistance {
  double distance = 0.0;
  std::int32_t segment = 0;  ///< from 1: the segment from point k to point k + 1; 0 for none
};
/// The distance of `point` from the line and the first of its segments that comes that near. A
/// line of one point is that point, with segment 0.
[[nodiscard]] LineDistance PLDIST(std::span<const Point> line, Point point);

/// The sum of the distances between consecutive points.
[[nodiscard]] double line_length(std::span<const Point> points);

struct LinePortion {
  std::vector<Point> points;
  double length = 0.0;
};

/// The part of `line` between two positions, each a percentage of its length and held to 0..100.
/// The part runs from `from` to `to`, so against the line when `to` is the smaller. It has at least
/// two points, which coincide when its length is 0, unless `line` is empty.
[[nodiscard]] LinePortion APORTN(std::span<const Point> line, double from, double to);

[[nodiscard]] inline Box boxempC() { return BOXEMP(); }
inline void boxmaxC(const Box& addition, Box& box) { BOXMAX(addition, box); }
[[nodiscard]] inline Box boxfndC(std::span<const double> x, std::span<const double> y) {
  return BOXFND(x, y);
}

}  // namespace zor
