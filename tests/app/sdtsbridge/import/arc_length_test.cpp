#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gmock/gmock.h>

#include "app/sdtsbridge/import/line_import.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::sdts {
namespace {

/// The sum that the AAT's LENGTH has always held, one `std::hypot` a segment.
double hypot_sum(const std::vector<Point>& points) {
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  }
  return length;
}

TEST(ArcLength, HasTheBitsOfHypotOnEverySegment) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double tiny = std::numeric_limits<double>::denorm_min();
  constexpr double huge = std::numeric_limits<double>::max();
  // Segments along an axis in both directions, through zeros of both signs, of the least and the
  // greatest sizes, with infinite and NaN ends, and the diagonals that the call still takes.
  const std::vector<std::vector<Point>> lines{
      {{0, 0}, {3, 0}, {3, -4}, {-2, -4}, {-2, 7.5}},
      {{-0.0, 5}, {0.0, 5}, {0.0, -0.0}, {-0.0, 0.0}},
      {{tiny, 0}, {0, 0}, {0, tiny}, {1e-300, 1e-300}},
      {{-huge, 1}, {huge, 1}},
      {{1, -huge}, {1, huge}},
      {{infinity, 2}, {1, 2}, {1, -infinity}},
      {{nan, 0}, {1, 0}},
      {{1, 0}, {-nan, 0}},
      {{0, -nan}, {0, 1}},
      {{nan, nan}, {nan, 3}},
      {{0, 0}, {3, 4}, {1e15, 1e-15}, {-7.25, 1e200}},
      {{12.5, 12.5}},
      {},
  };
  for (const std::vector<Point>& line : lines) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(arc_length(line)),
              std::bit_cast<std::uint64_t>(hypot_sum(line)))
        << "line of " << line.size() << " points from " << (line.empty() ? 0 : line[0].x);
  }
}

}  // namespace
}  // namespace zor::sdts
