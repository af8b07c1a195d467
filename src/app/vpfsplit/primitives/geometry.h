// Plane and spherical geometry of the VPF table library. All routines are pure.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace zor::vpf {

struct Point {
  double x = 0;
  double y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

struct Segment {
  Point from;
  Point to;
};

struct Extent {
  double xmin = 0;
  double ymin = 0;
  double xmax = 0;
  double ymax = 0;

  friend bool operator==(const Extent&, const Extent&) = default;
};

/// The smallest extent that holds the segment.
[[nodiscard]] inline Extent extent_of(const Segment& s) {
  return {std::min(s.from.x, s.to.x), std::min(s.from.y, s.to.y), std::max(s.from.x, s.to.x),
          std::max(s.from.y, s.to.y)};
}
/// Boundaries count as inside, here and in `boxes_overlap`.
[[nodiscard]] inline bool contains(const Extent& box, Point point) {
  return point.x >= box.xmin && point.x <= box.xmax && point.y >= box.ymin && point.y <= box.ymax;
}
[[nodiscard]] bool boxes_overlap(const Extent& a, const Extent& b);

/// Chooses the radius of the sphere. Any other number acts as `miles`.
enum class DistanceUnits { miles, metres, seconds, radians, unit_sphere, kilometres };

/// The distance between two places given in degrees. A latitude above 90 has 180 subtracted.
[[nodiscard]] double great_circle_distance(double lat1, double lon1, double lat2, double lon2,
                                           DistanceUnits units);

/// A common point of two segments, found through their slopes, so that a crossing with a line
/// parallel to an axis lies exactly on that line. Overlapping segments give an end point.
[[nodiscard]] std::optional<Point> segment_crossing(const Segment& a, const Segment& b);

/// The point where two segments cross, ends included; none for parallel or collinear ones.
[[nodiscard]] std::optional<Point> segment_intersection(const Segment& a, const Segment& b);

struct Foot {
  Point point;
  bool on_segment = false;
};

/// The foot of the perpendicular from `point` to the line through `segment`.
[[nodiscard]] Foot perpendicular_foot(const Segment& segment, Point point);

/// The sign is on the degrees, or on the minutes when there are no whole degrees.
struct Dms {
  std::int32_t degrees = 0;
  std::int32_t minutes = 0;
  float seconds = 0;
};

/// `degrees` must lie within the range of the result's whole degrees.
[[nodiscard]] Dms degrees_to_dms(double degrees);
[[nodiscard]] double dms_to_degrees(const Dms& angle);

}  // namespace zor::vpf
