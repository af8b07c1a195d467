// The even-odd decomposition of polygon sets, judged by the area its pieces cover.
#include "cgm/core/polygon_sets.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace zor::cgm {
namespace {

struct Filled {
  double area = 0;
  std::size_t pieces = 0;
  std::size_t largest = 0;
};

Filled fill_set(const std::vector<Point>& points, const std::vector<int>& flags,
                std::size_t limit = 1024) {
  cgx_sweep sweep;
  Filled filled;
  const auto status =
      cgx_fill_polygon_set(sweep, points, flags, limit, [&filled](std::span<const Point> p) {
        double twice = 0;
        for (std::size_t k = 0; k + 1 < p.size(); ++k)
          twice +=
              static_cast<double>(p[k].x) * p[k + 1].y - static_cast<double>(p[k + 1].x) * p[k].y;
        filled.area += std::fabs(twice) / 2;
        ++filled.pieces;
        filled.largest = std::max(filled.largest, p.size());
        // Every piece is closed.
        EXPECT_EQ(p.front().x, p.back().x);
        EXPECT_EQ(p.front().y, p.back().y);
        return Status::ok;
      });
  EXPECT_EQ(status, Status::ok);
  return filled;
}

TEST(PolygonSets, TheEvenOddRuleDecidesWhatIsFilled) {
  struct Case {
    const char* what;
    std::vector<Point> points;
    std::vector<int> flags;
    double area;
  };
  const std::vector<Case> cases{
      {"a square with a square hole",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.3F, 0.3F}, {0.7F, 0.3F}, {0.7F, 0.7F}, {0.3F, 0.7F}},
       {1, 1, 1, 3, 1, 1, 1, 3},
       1 - 0.16},
      // Two triangles meeting where the edges cross.
      {"a bow-tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, {}, 0.5},
      // The overlap of 1 by 1 is left out of both.
      {"two overlapping squares",
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}, {3, 1}, {3, 3}, {1, 3}},
       {1, 1, 1, 3, 1, 1, 1, 3},
       6},
      {"only horizontal edges", {{0, 0}, {1, 0}, {2, 0}}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(fill_set(c.points, c.flags).area, c.area, 1e-5);
  }
}

TEST(PolygonSets, LongChainsAreCutAtThePointLimit) {
  // A circle of 2000 vertices fills as pieces of at most about 64 points when the limit is 64.
  std::vector<Point> circle;
  for (int k = 0; k < 2000; ++k) {
    const double a = 2 * M_PI * k / 2000;
    circle.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
  }
  const auto filled = fill_set(circle, {}, 64);
  EXPECT_GT(filled.pieces, 1U);
  EXPECT_LE(filled.largest, 64U + 3);
  EXPECT_NEAR(filled.area, 1000 * std::sin(2 * M_PI / 2000), 1e-3);
}

}  // namespace
}  // namespace zor::cgm
