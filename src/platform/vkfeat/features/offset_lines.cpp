/*
 * Builds offset polylines and circular arcs. OFFGEN does the offsetting: it walks the line once,
 * lets `add_corner` settle each bend and records in the map where every vertex went. OFFLIN and
 * OFFPNT call it and read the result back through `OffsetLine::of`, so all three depend on the
 * same sign convention for map entries. A3PNT and genarcC derive the number of arc points from the
 * chord tolerance in the same way, but A3PNT gives up where genarcC settles for `most` points.
 */
#include "platform/vkfeat/features/offset_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace zor {
namespace {

/// The unit normal to the left of the direction from `a` to `b`.
Point left_normal(Point a, Point b) {
  // The points must differ, since the length is a divisor; OFFGEN ensures this by skipping runs of
  // equal points.
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  return {-dy / length, dx / length};
}

Point moved(Point p, Point normal, double distance) {
  return {p.x + distance * normal.x, p.y + distance * normal.y};
}

/// Adds the offset of a corner whose segments have the left normals `in` and `out`; the map entry
/// of the corner.
std::int32_t add_corner(std::vector<Point>& points, Point vertex, Point in, Point out,
                        double distance, double least_cosine_plus_one, double tolerance) {
  // The dot product of two unit normals is the cosine of the turn: 2 in all for straight on, 1 for
  // a right angle, 0 for a full reversal. The test for above 0 keeps the reversal out of the
  // division.
  const double cosine_plus_one = 1 + in.x * out.x + in.y * out.y;
  // The meeting point lies sqrt(2 / (1 + cos turn)) times the distance from the vertex.
  if (cosine_plus_one > 0 && cosine_plus_one >= least_cosine_plus_one) {
    // For a line going east and then north, the normals (0,1) and (-1,0) sum to (-1,1) over 1, so
    // the corner moves by `distance` both west and north.
    points.push_back({vertex.x + distance * (in.x + out.x) / cosine_plus_one,
                      vertex.y + distance * (in.y + out.y) / cosine_plus_one});
    return static_cast<std::int32_t>(points.size());
  }
  const Point a = moved(vertex, in, distance);
  const Point b = moved(vertex, out, distance);
  // The two ends nearly coincide, so one midpoint replaces them and the entry stays positive.
  if (std::hypot(a.x - b.x, a.y - b.y) < tolerance) {
    points.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
    return static_cast<std::int32_t>(points.size());
  }
  points.push_back(a);
  points.push_back(b);
  // The entry names the first point of the join edge. With four points already present, the edge
  // takes numbers 5 and 6 and the entry is -5.
  return -static_cast<std::int32_t>(points.size() - 1);
}

}  // namespace

// `vertex` is not checked and must be below `map.size()`. An entry of -5 gives index 4, and the
// result is the mean of points[4] and points[5].
Point OffsetLine::of(std::size_t vertex) const {
  const std::int32_t entry = map[vertex];
  if (entry > 0) return points[static_cast<std::size_t>(entry) - 1];
  const auto i = static_cast<std::size_t>(-entry) - 1;
  return {(points[i].x + points[i + 1].x) / 2, (points[i].y + points[i + 1].y) / 2};
}

OffsetLine OFFGEN(std::span<const Point> line, double join, double distance, double tolerance) {
  OffsetLine result;
  const std::size_t n = line.size();
  result.map.resize(n);
  // Handled apart because here repeated points stay in the output, while the walk below merges
  // each run into one corner.
  if (distance == 0) {
    result.points.assign(line.begin(), line.end());
    for (std::size_t i = 0; i < n; ++i)
      result.map[i] = static_cast<std::int32_t>(i + 1);
    return result;
  }
  if (n == 0) return result;
  const double limit = join > 1 ? join : 2;
  // Solves sqrt(2 / (1 + cos turn)) <= limit for 1 + cos turn. A limit of 2 gives 0.5, so corners
  // turning by up to 120 degrees keep their meeting point.
  const double least_cosine_plus_one = 2 / (limit * limit);
  result.points.reserve(n + n / 8 + 1);
  // Walks the runs of equal points: `at` starts the run in hand, `in` is the normal of the
  // segment that reached it, and every point of a run shares its map entry.
  std::size_t at = 0;
  std::optional<Point> in;
  while (at < n) {
    std::size_t next = at + 1;
    while (next < n && line[next] == line[at])
      ++next;
    const Point p = line[at];
    std::int32_t entry = 0;
    if (next == n) {
      // Without an incoming normal the whole line is one repeated position; it has no direction to
      // move across, so the point stays put.
      result.points.push_back(in ? moved(p, *in, distance) : p);
      entry = static_cast<std::int32_t>(result.points.size());
    } else {
      const Point out = left_normal(p, line[next]);
      if (in) {
        entry = add_corner(result.points, p, *in, out, distance, least_cosine_plus_one, tolerance);
      } else {
        result.points.push_back(moved(p, out, distance));
        entry = static_cast<std::int32_t>(result.points.size());
      }
      in = out;
    }
    // For A, A, B both copies of A get entry 1 and B gets 2.
    for (std::size_t i = at; i < next; ++i)
      result.map[i] = entry;
    at = next;
  }
  return result;
}

double SDIST(Point first, Point second, Point point) {
  const double dx = second.x - first.x;
  const double dy = second.y - first.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return std::hypot(point.x - first.x, point.y - first.y);
  // The cross product divided by the base length. With (0,0), (4,0) and the point (9,3) it is 12/4
  // = 3, although the point lies beyond the second one.
  return std::fabs(dx * (point.y - first.y) - dy * (point.x - first.x)) / length;
}

std::optional<std::vector<Point>> A3PNT(Point first, Point middle, Point last, double tolerance,
                                        std::size_t most) {
  // The centre, worked out relative to the first point for precision.
  const double bx = middle.x - first.x;
  const double by = middle.y - first.y;
  const double cx = last.x - first.x;
  const double cy = last.y - first.y;
  // The sign tells the way round: positive when the three points turn counter-clockwise. It is 0
  // when they are in line or two of them coincide, and it divides below.
  const double d = 2 * (bx * cy - by * cx);
  if (d == 0 || !std::isfinite(d) || most < 2) return std::nullopt;
  const double b2 = bx * bx + by * by;
  const double c2 = cx * cx + cy * cy;
  const Point centre{first.x + (cy * b2 - by * c2) / d, first.y + (bx * c2 - cx * b2) / d};
  const double radius = std::hypot(first.x - centre.x, first.y - centre.y);
  const double start = std::atan2(first.y - centre.y, first.x - centre.x);
  double sweep = std::atan2(last.y - centre.y, last.x - centre.x) - start;
  constexpr double turn = 2 * std::numbers::pi;
  // Brings the sweep to the side that passes `middle`. From 170 to -170 degrees the raw difference
  // is -340, which becomes 20 for a counter-clockwise arc. A NaN fails both loop conditions and is
  // caught by the check that follows.
  if (d > 0) {
    while (sweep <= 0)
      sweep += turn;
  } else {
    while (sweep >= 0)
      sweep -= turn;
  }
  if (!std::isfinite(radius) || !std::isfinite(sweep)) return std::nullopt;
  double count = static_cast<double>(most);
  if (tolerance > 0) {
    // A chord spanning `step` strays from the arc by radius * (1 - cos(step / 2)); this solves
    // that for the tolerance. Radius 1 and tolerance 0.5 give 120 degrees, so a half circle needs
    // 2 chords and 3 points.
    const double step =
        tolerance < radius ? 2 * std::acos(1 - tolerance / radius) : std::numbers::pi;
    count = std::max(1.0, std::ceil(std::fabs(sweep) / step)) + 1;
    // Tested as a double before the cast: a tolerance too small to change 1 gives a step of 0 and
    // an infinite count.
    if (!(count <= static_cast<double>(most))) return std::nullopt;
  }
  const auto points = static_cast<std::size_t>(count);
  std::vector<Point> arc;
  arc.reserve(points);
  // The ends are stored as given, not recomputed, so the arc joins its neighbours exactly.
  // `middle` only shapes the circle and need not be among the points.
  arc.push_back(first);
  for (std::size_t i = 1; i + 1 < points; ++i) {
    const double angle = start + sweep * static_cast<double>(i) / static_cast<double>(points - 1);
    arc.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
  arc.push_back(last);
  return arc;
}

std::vector<Point> OFFLIN(std::span<const Point> line, double distance, double join,
                          double tolerance) {
  // OFFGEN takes `join` before `distance`, the other way round from this function; both are
  // doubles, so a swap would compile.
  const OffsetLine side = OFFGEN(line, join, distance, tolerance);
  std::vector<Point> points;
  points.reserve(line.size());
  for (std::size_t v = 0; v < line.size(); ++v)
    points.push_back(side.of(v));
  return points;
}

OffsetPoint OFFPNT(Point before, Point middle, Point after, double distance, double tolerance) {
  const std::array<Point, 3> line{before, middle, after};
  const OffsetLine side = OFFGEN(line, 0, distance, tolerance);
  // The sum of the unit directions of the segments that have a length.
  Point sum{0, 0};
  for (const auto& [from, to] : {std::pair{before, middle}, std::pair{middle, after}}) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    if (length == 0) continue;
    // Unit directions weigh both segments alike whatever their lengths: east then north sums to
    // (1,1), which is 45 degrees.
    sum.x += (to.x - from.x) / length;
    sum.y += (to.y - from.y) / length;
  }
  const double direction = sum.x == 0 && sum.y == 0 ? 0 : std::atan2(sum.y, sum.x) * 57.29578;
  return {side.of(1), direction};
}

std::vector<Point> genarcC(Point centre, double radius, double from, double to, double tolerance,
                           std::size_t most) {
  if (most < 2 || !std::isfinite(radius) || !std::isfinite(from) || !std::isfinite(to)) return {};
  std::size_t count = most;
  const double sweep = std::abs(to - from);
  if (tolerance > 0 && tolerance < std::abs(radius)) {
    const double step = 2.0 * std::acos(1.0 - tolerance / std::abs(radius));
    const double needed = std::ceil(sweep / step) + 1.0;
    // An infinite or NaN `needed` fails this comparison and leaves `count` at `most`. The floor of
    // 2 covers equal angles, where `needed` is 1 and `count - 1` would divide by 0.
    if (needed < static_cast<double>(most))
      count = std::max<std::size_t>(2, static_cast<std::size_t>(needed));
  }
  std::vector<Point> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double angle =
        from + (to - from) * static_cast<double>(i) / static_cast<double>(count - 1);
    points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
  return points;
}

}  // namespace zor
