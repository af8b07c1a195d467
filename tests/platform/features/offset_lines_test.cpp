#include "platform/vkfeat/features/offset_lines.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>

#include <gmock/gmock.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

using testing::ElementsAre;

/// A line whose segments are longer than 4|d| and turn by less than 60°, heading within 60° of
/// the x axis so that it never comes back near itself.
std::vector<Point> random_line(std::mt19937& random, double d) {
  std::uniform_real_distribution<double> length(4.01 * std::fabs(d), 12 * std::fabs(d));
  std::uniform_real_distribution<double> turn(-59.9, 59.9);
  std::uniform_int_distribution<int> count(2, 40);
  std::vector<Point> line{{0, 0}};
  double heading = 0;
  for (int i = count(random); i > 1; --i) {
    heading = std::clamp(heading + turn(random), -60.0, 60.0);
    const double radians = heading * std::numbers::pi / 180;
    const double step = length(random);
    line.push_back(
        {line.back().x + step * std::cos(radians), line.back().y + step * std::sin(radians)});
  }
  return line;
}

TEST(OffsetLines, EverySegmentKeepsItsDistanceOnItsSideAndVerticesStayNear) {
  const TempWorkspace workspace;
  std::mt19937 random(20261229);
  std::uniform_real_distribution<double> size(0.05, 2);
  std::ofstream cases("offsets.txt");
  cases.precision(17);
  for (int c = 0; c < 1000; ++c) {
    const double d = (c % 2 == 0 ? 1 : -1) * size(random);
    const std::vector<Point> line = random_line(random, d);
    const OffsetLine offset = OFFGEN(line, 0, d, 0.001);
    ASSERT_EQ(offset.map.size(), line.size());
    cases << d;
    for (const Point& p : line)
      cases << ' ' << p.x << ' ' << p.y;
    cases << '\n';
    for (const Point& p : offset.points)
      cases << p.x << ' ' << p.y << ' ';
    cases << '\n';
    for (std::size_t v = 0; v < line.size(); ++v)
      cases << offset.of(v).x << ' ' << offset.of(v).y << ' ';
    cases << '\n';
  }
  cases.close();
  const auto judged =
      run_program({"/usr/bin/python3",
                   source_path("tests/platform/features/offset_judge.py").string(), "offsets.txt"});
  ASSERT_EQ(judged.status, 0) << judged;
  EXPECT_EQ(judged.out, "ok 1000\n");
}

TEST(OffsetLines, NoDistanceGivesTheLineAndSharpCornersBecomeJoinEdges) {
  const std::vector<Point> line{{0, 0}, {1, 0}, {1, 0}, {1, 1}};
  const OffsetLine same = OFFGEN(line, 0, 0, 0.01);
  EXPECT_EQ(same.points, line);
  EXPECT_THAT(same.map, ElementsAre(1, 2, 3, 4));

  // A hairpin: the meeting point would be endless, so the corner is an edge whose midpoint stands
  // for the vertex; the repeated point shares its entry.
  const std::vector<Point> hairpin{{0, 0}, {2, 0}, {2, 0}, {0, 0.001}};
  const OffsetLine side = OFFGEN(hairpin, 0, 0.5, 0.01);
  ASSERT_EQ(side.map.size(), 4U);
  EXPECT_LT(side.map[1], 0);
  EXPECT_EQ(side.map[1], side.map[2]);
  EXPECT_NEAR(side.of(1).x, 2, 1e-3);
  EXPECT_NEAR(side.of(1).y, 0, 1e-3);
  EXPECT_EQ(side.points.size(), 4U);
  // A right angle within the default limit meets at (1 - d, d) on the inside.
  const std::vector<Point> corner{{0, 0}, {1, 0}, {1, 1}};
  const OffsetLine inner = OFFGEN(corner, 0, 0.25, 0.01);
  EXPECT_THAT(inner.map, ElementsAre(1, 2, 3));
  EXPECT_NEAR(inner.points[1].x, 0.75, 1e-12);
  EXPECT_NEAR(inner.points[1].y, 0.25, 1e-12);
}

TEST(OffsetLines, DistanceFromALineAndArcsThroughThreePoints) {
  EXPECT_DOUBLE_EQ(SDIST({0, 0}, {2, 0}, {5, -3}), 3);
  EXPECT_DOUBLE_EQ(SDIST({1, 1}, {1, 1}, {4, 5}), 5);

  const auto arc = A3PNT({1, 0}, {0, 1}, {-1, 0}, 0.01, 370);
  ASSERT_TRUE(arc);
  EXPECT_EQ(arc->front(), (Point{1, 0}));
  EXPECT_EQ(arc->back(), (Point{-1, 0}));
  for (const Point& p : *arc) {
    EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-12);
    EXPECT_GE(p.y, -1e-12);
  }
  // Every chord within the tolerance: the sagitta 1 - cos(step / 2).
  const double step = std::numbers::pi / static_cast<double>(arc->size() - 1);
  EXPECT_LE(1 - std::cos(step / 2), 0.01);
  EXPECT_GT(1 - std::cos(std::numbers::pi / static_cast<double>(arc->size() - 2) / 2), 0.01);
  // Clockwise through the lower half.
  const auto below = A3PNT({-1, 0}, {0, -1}, {1, 0}, 0, 9);
  ASSERT_TRUE(below);
  EXPECT_EQ(below->size(), 9U);
  EXPECT_NEAR((*below)[4].y, -1, 1e-12);

  EXPECT_FALSE(A3PNT({0, 0}, {1, 1}, {2, 2}, 0.01, 370));
  EXPECT_FALSE(A3PNT({0, 0}, {0, 0}, {1, 0}, 0, 370));
  EXPECT_FALSE(A3PNT({0, 0}, {1e-9, 1}, {0, 2}, 1e-12, 10));
  EXPECT_FALSE(A3PNT({0, 0}, {std::nan(""), 1}, {0, 2}, 0.1, 10));
}

TEST(OffsetPoints, AnOffsetLineHasOnePointForEachPointGiven) {
  // A right-angled corner whose meeting point lies within the join limit, and a hairpin whose
  // corner becomes a join edge, stood for by its midpoint.
  const std::vector<Point> corner{{0, 0}, {10, 0}, {10, 10}};
  EXPECT_THAT(OFFLIN(corner, 1, 0, 0), ElementsAre(Point{0, 1}, Point{9, 1}, Point{9, 10}));
  const std::vector<Point> hairpin{{0, 0}, {10, 0}, {0, 0.5}};
  const auto side = OFFLIN(hairpin, 1, 0, 0);
  ASSERT_EQ(side.size(), 3U);
  EXPECT_NEAR(side[1].x, 10, 1.5);
  EXPECT_EQ(OFFLIN(corner, 0, 0, 0), corner);
}

TEST(OffsetPoints, APointBesideALineTakesTheMeanDirectionOfItsTwoSegments) {
  const auto beside = OFFPNT({0, 0}, {10, 0}, {10, 10}, 1, 0);
  EXPECT_NEAR(beside.direction, 45, 1e-4);
  EXPECT_NEAR(beside.point.x, 9, 1e-9);
  EXPECT_NEAR(beside.point.y, 1, 1e-9);
  // A segment of no length leaves the other's direction.
  EXPECT_NEAR(OFFPNT({0, 0}, {0, 0}, {0, -5}, 1, 0).direction, -90, 1e-4);
  EXPECT_EQ(OFFPNT({1, 1}, {1, 1}, {1, 1}, 1, 0).direction, 0);
}

}  // namespace
}  // namespace zor::test
