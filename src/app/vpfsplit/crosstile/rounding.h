// Comparing places to a number of decimal places, the "significant digits". Whether two
// coordinates are the same is always decided on the rounded values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/vpfsplit/primitives/geometry.h"
#include "support/coordinate_hash.h"

namespace zor::vpf {

/// `x` to `digits` decimal places; `x` itself when there are too many for a double.
[[nodiscard]] double round_to_digits(double x, int digits);
[[nodiscard]] Point round_to_digits(Point point, int digits);

[[nodiscard]] inline bool coords_equal(double a, double b, int digits) {
  return round_to_digits(a, digits) == round_to_digits(b, digits);
}

/// For tables of places that compare equal.
struct PointHash {
  std::size_t operator()(Point point) const {
    return static_cast<std::size_t>(hash_of_coordinates(point.x, point.y));
  }
};

/// A point that is rounded once for all its comparisons.
struct RoundedPoint {
  RoundedPoint(Point point, int digits) : raw(point), rounded(round_to_digits(point, digits)) {}
  /// `rounded` is what `round_to_digits` gives for `raw`.
  RoundedPoint(Point raw, Point rounded) : raw(raw), rounded(rounded) {}

  Point raw;
  Point rounded;
};

/// The points of an edge, at least one, with its two ends rounded once for all their comparisons.
struct RoundedEdge {
  RoundedEdge(std::span<const Point> points, int digits)
      : points(points), start(points.front(), digits), end(points.back(), digits) {}
  RoundedEdge(std::span<const Point> points, Point rounded_start, Point rounded_end)
      : points(points), start(points.front(), rounded_start), end(points.back(), rounded_end) {}

  std::span<const Point> points;
  RoundedPoint start;
  RoundedPoint end;
};

/// A line of segments that is rounded once for all the points tested against it.
using RoundedLine = std::vector<RoundedPoint>;

[[nodiscard]] RoundedLine rounded_line(std::span<const Point> points, int digits);

/// Whether the segment holds the point, to `digits` places; every point is rounded to that many.
[[nodiscard]] bool point_on_segment(const RoundedPoint& from, const RoundedPoint& to,
                                    const RoundedPoint& point, int digits);

/// Whether one of the edge's segments holds the point.
[[nodiscard]] bool point_on_tileref_edge(const RoundedPoint& point, const RoundedLine& edge,
                                         int digits);

/// Some of the two ends of an edge.
struct EdgeEnds {
  bool start = false;
  bool end = false;

  [[nodiscard]] bool any() const { return start || end; }
};

/// Which ends of the edge are at the point.
[[nodiscard]] EdgeEnds edge_end_at_point(Point point, std::span<const Point> edge, int digits);

}  // namespace zor::vpf
