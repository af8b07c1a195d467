#include "platform/vkfeat/features/line_editing.h"

#include <algorithm>
#include <cmath>

namespace zor {
namespace {

double distance_to_segment(Point point, Point from, Point to) {
  const Point run{to.x - from.x, to.y - from.y};
  const Point offset{point.x - from.x, point.y - from.y};
  const double length_squared = run.x * run.x + run.y * run.y;
  const double along =
      length_squared == 0
          ? 0
          : std::clamp((offset.x * run.x + offset.y * run.y) / length_squared, 0.0, 1.0);
  return std::hypot(offset.x - along * run.x, offset.y - along * run.y);
}

}  // namespace

std::vector<MeasuredPoint> ARCDEN(std::span<const MeasuredPoint> line, double spacing) {
  if (line.empty() || spacing <= 0) return {line.begin(), line.end()};
  std::vector<MeasuredPoint> dense{line.front()};
  for (const MeasuredPoint& to : line.subspan(1)) {
    const MeasuredPoint from = dense.back();
    const double length = std::hypot(to.point.x - from.point.x, to.point.y - from.point.y);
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
  std::vector<MeasuredPoint> kept{line.front()};
  std::size_t anchor = 0;
  std::vector<std::size_t> goals{line.size() - 1};
  while (!goals.empty()) {
    const std::size_t goal = goals.back();
    std::size_t farthest = goal;
    double widest = tolerance;
    for (std::size_t i = anchor + 1; i < goal; ++i) {
      const double gap = distance_to_segment(line[i].point, line[anchor].point, line[goal].point);
      if (gap > widest) {
        widest = gap;
        farthest = i;
      }
    }
    if (farthest != goal) {
      goals.push_back(farthest);
    } else {
      kept.push_back(line[goal]);
      anchor = goal;
      goals.pop_back();
    }
  }
  return kept;
}

}  // namespace zor
