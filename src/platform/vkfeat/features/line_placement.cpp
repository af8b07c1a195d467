/*
 * Finds positions and directions on polylines and prepares the line that a text follows. ANNPLA
 * builds on ANNFLP, which removes repeats and settles the reading direction, and SPLINE asks
 * `divisions` how finely to cut each span before sampling it with `cubic`. The functions keep no
 * state; ANNGLN alone returns a view instead of new values.
 */
#include "platform/vkfeat/features/line_placement.h"

#include <algorithm>
#include <cmath>

namespace zor {
namespace {

constexpr double degrees_per_radian = 57.29577951308232;
constexpr std::size_t most_divisions = 64;

[[nodiscard]] double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

[[nodiscard]] Point between(Point a, Point b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

/// The uniform cubic through p1 and p2 with p0 and p3 as their neighbours, at t in 0..1.
[[nodiscard]] Point cubic(Point p0, Point p1, Point p2, Point p3, double t) {
  // At t = 0 the terms reduce to p1 and at t = 1 to p2, so neighbouring spans meet at the line's
  // own vertices.
  const double t2 = t * t;
  const double t3 = t2 * t;
  const auto axis = [&](double a, double b, double c, double d) {
    return 0.5 *
           (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

/// How many equal steps keep the chords of the span within the tolerance of the curve.
[[nodiscard]] std::size_t divisions(Point p0, Point p1, Point p2, Point p3, double tolerance) {
  // Tries 1, 2, 4 and so on up to 32 steps, comparing each chord's midpoint with the curve at the
  // middle parameter. If none passes, 64 is returned without a test.
  for (std::size_t n = 1; n < most_divisions; n *= 2) {
    bool close = true;
    for (std::size_t i = 0; i < n && close; ++i) {
      const double t0 = static_cast<double>(i) / static_cast<double>(n);
      const double t1 = static_cast<double>(i + 1) / static_cast<double>(n);
      const Point mid = cubic(p0, p1, p2, p3, (t0 + t1) / 2);
      const Point chord = between(cubic(p0, p1, p2, p3, t0), cubic(p0, p1, p2, p3, t1), 0.5);
      close = distance(mid, chord) <= tolerance;
    }
    if (close) return n;
  }
  return most_divisions;
}

}  // namespace

PointAlong ALONG(std::span<const Point> line, double distance_along) {
  if (line.empty()) return {};
  const double total = line_length(line);
  // On a line of length 10, -3 becomes 7, while -12 becomes -2 and yields the first point.
  double d = distance_along < 0 ? total + distance_along : distance_along;
  if (!(d >= 0)) return {line.front(), 0};
  for (std::size_t i = 1; i < line.size(); ++i) {
    const double segment = distance(line[i - 1], line[i]);
    // A distance that ends exactly on a vertex belongs to the segment arriving there. On (0,0),
    // (4,0), (4,6), distance 4 gives (4,0) with `before` 1, and 5 gives (4,1) with `before` 2.
    if (d <= segment) {
      // Repeated points make a segment of length 0, where d / segment would be 0/0.
      return {segment > 0 ? between(line[i - 1], line[i], d / segment) : line[i - 1], i};
    }
    d -= segment;
  }
  return {line.back(), 0};
}

double AZMUTH(Point from, Point to) {
  return std::atan2(to.y - from.y, to.x - from.x) * degrees_per_radian;
}

std::vector<Point> ANNFLP(std::span<const Point> line) {
  std::vector<Point> out;
  out.reserve(line.size());
  for (const Point& p : line)
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  if (out.size() < 2) return out;
  const Point a = out.front();
  const Point b = out.back();
  // A closed line has equal ends, meets neither condition and keeps its direction.
  const bool backwards = b.x < a.x || (b.x == a.x && b.y < a.y);
  if (backwards) std::reverse(out.begin(), out.end());
  return out;
}

std::vector<Point> ANNPLA(std::span<const Point> line, std::string_view text) {
  std::vector<Point> out = ANNFLP(line);
  // Compares the text's size with the number of segments: five points make four segments, so three
  // characters give the chord and four keep the bends.
  if (out.size() > 2 && text.size() < out.size() - 1) return {out.front(), out.back()};
  return out;
}

std::optional<std::vector<Point>> SPLINE(std::span<const Point> line, double tolerance,
                                         std::size_t most) {
  const std::size_t n = line.size();
  if (n < 3 || !(tolerance > 0)) return std::nullopt;
  std::vector<Point> out{line.front()};
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // The end spans lack an outer neighbour, so the end vertex stands in for it.
    const Point p0 = i == 0 ? line[0] : line[i - 1];
    const Point p3 = i + 2 < n ? line[i + 2] : line[n - 1];
    const std::size_t steps = divisions(p0, line[i], line[i + 1], p3, tolerance);
    // Starts at 1 because the previous span, or the first point, has already supplied the position
    // at step 0.
    for (std::size_t s = 1; s <= steps; ++s) {
      out.push_back(
          cubic(p0, line[i], line[i + 1], p3, static_cast<double>(s) / static_cast<double>(steps)));
      if (out.size() > most) return std::nullopt;
    }
  }
  return out;
}

// The result refers to the storage behind `note.points` and must not outlive it.
std::span<const Point> ANNGLN(const Annotation& note) {
  constexpr std::size_t most = 1000;
  return std::span<const Point>(note.points).first(std::min(note.points.size(), most));
}

}  // namespace zor
