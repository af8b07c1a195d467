/*
 * Measures boxes and lines given as points: it bounds and compares boxes, takes lengths, cuts out
 * portions by percent and finds how far a point lies from a line. `APORTN` gets the total from
 * `line_length` and lets `cut` walk the same segments again, so both must add the lengths alike.
 * `QPLINE` and `PLDIST` share one squared segment distance and put off or avoid the square root.
 * Nothing is kept between calls.
 */
#include "platform/vkfeat/features/geometry.h"

#include <emmintrin.h>

#include <cmath>
#include <limits>

#include "platform/vkfeat/features/box_lanes.h"

namespace zor {
namespace {

double distance(Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

/// The point at `share` of the way from `a` to `b`; the ends come back exactly.
Point between(Point a, Point b, double share) {
  return {std::lerp(a.x, b.x, share), std::lerp(a.y, b.y, share)};
}

/// The points of `line` from the distance `start` to the distance `end`, which is not smaller.
std::vector<Point> cut(std::span<const Point> line, double start, double end) {
  std::vector<Point> part;
  double walked = 0.0;
  // On the line (0,0), (4,0), (10,0) from 2 to 7, the first segment gives (2,0) and its end (4,0),
  // the second gives (7,0) and returns.
  for (std::size_t i = 1; i < line.size(); ++i) {
    const double step = distance(line[i - 1], line[i]);
    const double reached = walked + step;
    const auto at = [&](double place) {
      // A place at or past the segment's end gives the stored point exactly. This also catches
      // segments of length 0, so the division never meets a `step` of 0.
      return place >= reached ? line[i] : between(line[i - 1], line[i], (place - walked) / step);
    };
    // A start right on a point waits for the next segment, or that point would come twice. When
    // the portion ends there too, it is taken now.
    if (part.empty() && (start < reached || end <= reached)) part.push_back(at(start));
    if (!part.empty()) {
      part.push_back(at(end));
      if (end <= reached) return part;
    }
    walked = reached;
  }
  // Reached by a line of one point, which has no segments; its point comes back twice, as a
  // portion has at least two points. The line must not be empty.
  return {line.back(), line.back()};
}

}  // namespace

Box BOXFD2(std::span<const Point> points) {
  BoxLanes box{Box{}};
  for (const Point point : points)
    box.add(point);
  return box.box();
}

Box BOXFND(std::span<const double> x, std::span<const double> y) {
  Box box;
  // Coordinates without a partner in the other span are ignored.
  for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i)
    box.add(Point{x[i], y[i]});
  return box;
}

// The order of the arguments matters: `within` means that `other` lies in `box`, and the reverse
// case is `overlapping`. Boxes that only touch are not apart, and equal boxes are `within`.
BoxRelation BOXCMP(const Box& box, const Box& other) {
  if (box.empty() || other.empty() || other.xmin > box.xmax || other.xmax < box.xmin ||
      other.ymin > box.ymax || other.ymax < box.ymin) {
    return BoxRelation::apart;
  }
  const bool within = other.xmin >= box.xmin && other.xmax <= box.xmax && other.ymin >= box.ymin &&
                      other.ymax <= box.ymax;
  return within ? BoxRelation::within : BoxRelation::overlapping;
}

double line_length(std::span<const Point> points) {
  // Two segments at a time, each in a lane of its own, as `distance` takes each: the square roots
  // of both are taken at once, and their lengths are added in the segments' order.
  double length = 0.0;
  std::size_t i = 1;
  for (; i + 1 < points.size(); i += 2) {
    // `_mm_set_pd` takes the high lane first, so the earlier segment is in the low lane.
    const __m128d from_x = _mm_set_pd(points[i].x, points[i - 1].x);
    const __m128d to_x = _mm_set_pd(points[i + 1].x, points[i].x);
    const __m128d from_y = _mm_set_pd(points[i].y, points[i - 1].y);
    const __m128d to_y = _mm_set_pd(points[i + 1].y, points[i].y);
    const __m128d dx = _mm_sub_pd(to_x, from_x);
    const __m128d dy = _mm_sub_pd(to_y, from_y);
    const __m128d steps = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
    // Low lane first, one addition at a time, as `cut` adds them. Adding the lanes together first
    // could round differently, and an end at 100 percent might then lie beyond the last point
    // `cut` reaches.
    length += _mm_cvtsd_f64(steps);
    length += _mm_cvtsd_f64(_mm_unpackhi_pd(steps, steps));
  }
  // An odd segment is left over: 4 points make 3 segments, two from the loop and this one. Fewer
  // than 2 points give 0.
  if (i < points.size()) length += distance(points[i - 1], points[i]);
  return length;
}

LinePortion APORTN(std::span<const Point> line, double from, double to) {
  if (line.empty()) return {};
  const double total = line_length(line);
  const auto along = [total](double percent) {
    // Percents outside 0 to 100 are moved to the nearer end of the line.
    return std::clamp(percent / 100, 0.0, 1.0) * total;
  };
  const double start = along(std::min(from, to));
  const double end = along(std::max(from, to));

  LinePortion portion{cut(line, start, end), end - start};
  // `cut` needs its distances in rising order, so a backward portion is cut forward and turned
  // round. From 75 to 25 on a line of length 8 cuts from 2 to 6, and the points then run from 6
  // back to 2.
  if (to < from) std::ranges::reverse(portion.points);
  return portion;
}

namespace {

/// The squared distance from `p` to the segment from `a` to `b`.
double squared_segment_distance(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  // `length` is the squared length here, which makes `t` a share of the segment. A segment of two
  // equal points takes `t` as 0 and measures to `a`.
  double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
  // Beyond the ends the nearest point is the end itself: for (6,0) and a segment from (0,0) to
  // (4,0), `t` falls from 1.5 to 1 and the result is 4.
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const double ex = a.x + t * dx - p.x;
  const double ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

}  // namespace

// Compares squares, so the caller must square the tolerance. A point exactly at the tolerance
// counts as on the line.
bool QPLINE(std::span<const Point> line, Point point, double squared_tolerance) {
  if (line.empty()) return false;
  if (line.size() == 1)
    return squared_segment_distance(point, line[0], line[0]) <= squared_tolerance;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (squared_segment_distance(point, line[i - 1], line[i]) <= squared_tolerance) return true;
  }
  return false;
}

LineDistance PLDIST(std::span<const Point> line, Point point) {
  if (line.empty()) return {};
  if (line.size() == 1) return {std::sqrt(squared_segment_distance(point, line[0], line[0])), 0};
  LineDistance nearest{std::numeric_limits<double>::infinity(), 0};
  for (std::size_t i = 1; i < line.size(); ++i) {
    const auto squared = squared_segment_distance(point, line[i - 1], line[i]);
    // `distance` holds a square until the loop is done. Segments count from 1, and of equally near
    // ones the first is kept; 0 is left for a line of one point.
    if (squared < nearest.distance) nearest = {squared, static_cast<std::int32_t>(i)};
  }
  nearest.distance = std::sqrt(nearest.distance);
  return nearest;
}

}  // namespace zor
