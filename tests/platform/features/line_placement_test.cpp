// Points along lines, directions, reading order and the smoothing of lines, against values by hand.
#include "platform/vkfeat/features/line_placement.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace zor {
namespace {

// The segments are 3 and 4 long, 7 in all.
const std::vector<Point> bend{{0, 0}, {3, 0}, {3, 4}};

TEST(LinePlacement, PointsAlongALineFromEitherEnd) {
  struct Case {
    double distance;
    Point point;
    // Index of the vertex that the point lies before or on, or 0 when the distance runs off the
    // line.
    std::size_t before;
  } const cases[] = {
      {0, {0, 0}, 1},  {2, {2, 0}, 1}, {3, {3, 0}, 1},  {5, {3, 2}, 2},
      {-1, {3, 3}, 2}, {8, {3, 4}, 0}, {-8, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    const PointAlong at = ALONG(bend, c.distance);
    EXPECT_NEAR(at.point.x, c.point.x, 1e-12) << c.distance;
    EXPECT_NEAR(at.point.y, c.point.y, 1e-12) << c.distance;
    EXPECT_EQ(at.before, c.before) << c.distance;
  }
  EXPECT_EQ(ALONG({}, 1).before, 0U);
}

TEST(LinePlacement, DirectionsAndReadingOrder) {
  EXPECT_DOUBLE_EQ(AZMUTH({0, 0}, {1, 1}), 45);
  EXPECT_DOUBLE_EQ(AZMUTH({1, 0}, {0, 0}), 180);
  const std::vector<Point> leftwards{{5, 0}, {5, 0}, {2, 1}, {0, 0}};
  // The line is turned to read from left to right, and its repeated point is dropped on the way.
  EXPECT_EQ(ANNFLP(leftwards), (std::vector<Point>{{0, 0}, {2, 1}, {5, 0}}));
  const std::vector<Point> down{{0, 5}, {0, 0}};
  EXPECT_EQ(ANNFLP(down), (std::vector<Point>{{0, 0}, {0, 5}}));
  EXPECT_EQ(ANNFLP(bend), bend);
  // A short text on a line of many bends takes the chord.
  EXPECT_EQ(ANNPLA(bend, "A"), (std::vector<Point>{{0, 0}, {3, 4}}));
  EXPECT_EQ(ANNPLA(bend, "ABC"), bend);
}

TEST(LinePlacement, SmoothingPassesThroughThePointsWithinTheTolerance) {
  const auto smooth = SPLINE(bend, 0.01, 500);
  ASSERT_TRUE(smooth);
  EXPECT_GT(smooth->size(), bend.size());
  EXPECT_EQ(smooth->front(), bend.front());
  EXPECT_EQ(smooth->back(), bend.back());
  bool through_corner = false;
  // The corner need not sit at a known index in the smoothed line, so all points are searched.
  for (const Point& p : *smooth)
    through_corner = through_corner || (std::fabs(p.x - 3) < 1e-12 && std::fabs(p.y) < 1e-12);
  EXPECT_TRUE(through_corner);
  // A straight line stays on itself.
  const std::vector<Point> straight{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  const auto along = SPLINE(straight, 0.01, 500);
  ASSERT_TRUE(along);
  for (const Point& p : *along)
    EXPECT_NEAR(p.x, p.y, 1e-12);
  // A limit of 10 is too small for so fine a tolerance. Two points or a zero tolerance are refused
  // as well.
  EXPECT_FALSE(SPLINE(bend, 1e-9, 10));
  EXPECT_FALSE(SPLINE(std::vector<Point>{{0, 0}, {1, 0}}, 0.01, 500));
  EXPECT_FALSE(SPLINE(bend, 0, 500));
}

}  // namespace
}  // namespace zor
