/*
 * Thickens and thins polylines. DWEED and REDUCE share one stack-driven search that returns
 * indices, so DWEED can copy whole vertices and their measures stay with them. ARCDEN builds a new
 * line by interpolation, while REDBND compacts the caller's points in place and measures with
 * SDIST.
 */
#include "platform/vkfeat/features/line_editing.h"

#include <algorithm>
#include <cmath>

#include "platform/vkfeat/features/offset_lines.h"

namespace zor {
namespace {

double distance_to_segment(Point point, Point from, Point to) {
  const Point run{to.x - from.x, to.y - from.y};
  const Point offset{point.x - from.x, point.y - from.y};
  const double length_squared = run.x * run.x + run.y * run.y;
  // A point past an end is measured from that end: for (0,0) to (10,0) and the point (13,4),
  // 130/100 is held to 1 and the distance is 5.
  const double along =
      length_squared == 0
          ? 0
          : std::clamp((offset.x * run.x + offset.y * run.y) / length_squared, 0.0, 1.0);
  return std::hypot(offset.x - along * run.x, offset.y - along * run.y);
}

/// The indices, ascending, that the method of Douglas and Peucker keeps of `count` points.
template <class PointAt>
std::vector<std::size_t> weeded(std::size_t count, PointAt point_at, double tolerance) {
  std::vector<std::size_t> kept{0};
  std::size_t anchor = 0;
  // A stack of indices still to be reached, the nearest on top; everything up to `anchor` is
  // settled. `count` must be at least 1, or `count - 1` wraps.
  std::vector<std::size_t> goals{count - 1};
  while (!goals.empty()) {
    const std::size_t goal = goals.back();
    std::size_t farthest = goal;
    double widest = tolerance;
    for (std::size_t i = anchor + 1; i < goal; ++i) {
      const double gap = distance_to_segment(point_at(i), point_at(anchor), point_at(goal));
      // A gap equal to the tolerance does not split the stretch, so at tolerance 0 DWEED still
      // drops vertices lying exactly on the chord.
      if (gap > widest) {
        widest = gap;
        farthest = i;
      }
    }
    if (farthest != goal) {
      goals.push_back(farthest);
    } else {
      kept.push_back(goal);
      anchor = goal;
      goals.pop_back();
    }
  }
  return kept;
}

}  // namespace

std::vector<MeasuredPoint> ARCDEN(std::span<const MeasuredPoint> line, double spacing) {
  if (line.empty() || spacing <= 0) return {line.begin(), line.end()};
  std::vector<MeasuredPoint> dense{line.front()};
  for (const MeasuredPoint& to : line.subspan(1)) {
    // A copy, because the pushes below may reallocate `dense` and would leave a reference
    // dangling.
    const MeasuredPoint from = dense.back();
    const double length = std::hypot(to.point.x - from.point.x, to.point.y - from.point.y);
    // Length 10 at spacing 4 gives ceil(2.5) = 3 pieces, so two new vertices. The cap is applied
    // before the cast to keep the value within int.
    const auto pieces =
        static_cast<int>(std::fmin(std::ceil(length / spacing), double{most_pieces_of_segment}));
    for (int piece = 1; piece < pieces; ++piece) {
      const double t = static_cast<double>(piece) / pieces;
      dense.push_back(
          {{std::lerp(from.point.x, to.point.x, t), std::lerp(from.point.y, to.point.y, t)},
           std::lerp(from.measure, to.measure, t)});
    }
    dense.push_back(to);
  }
  return dense;
}

std::vector<MeasuredPoint> DWEED(std::span<const MeasuredPoint> line, double tolerance) {
  if (line.size() < 3) return {line.begin(), line.end()};
  std::vector<MeasuredPoint> kept;
  for (const std::size_t i : weeded(
           line.size(), [line](std::size_t i) { return line[i].point; }, tolerance))
    kept.push_back(line[i]);
  return kept;
}

std::vector<std::size_t> REDUCE(std::span<const Point> points, double tolerance) {
  if (points.size() < 3 || !(tolerance > 0)) {
    std::vector<std::size_t> every(points.size());
    for (std::size_t i = 0; i < every.size(); ++i)
      every[i] = i;
    return every;
  }
  return weeded(
      points.size(), [points](std::size_t i) { return points[i]; }, tolerance);
}

std::size_t REDBND(std::span<Point> points, double tolerance) {
  const std::size_t n = points.size();
  if (n <= 2 || !(tolerance > 0)) return n;
  std::size_t kept = 1;
  std::size_t key = 0;
  while (key + 1 < n) {
    // The corridor runs from the kept point through the next one.
    const std::size_t direction = key + 1;
    // Starting past `direction` makes `key` advance by at least one each round, even when the next
    // point is already outside.
    std::size_t next = direction + 1;
    while (next < n && SDIST(points[key], points[direction], points[next]) <= tolerance)
      ++next;
    key = next - 1;
    // `kept` never exceeds `key` here, so the write cannot overwrite a point still to be read.
    points[kept++] = points[key];
  }
  return kept;
}

}  // namespace zor
