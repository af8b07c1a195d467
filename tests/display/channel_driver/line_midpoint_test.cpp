#include "display/channels/points/line_midpoint.h"

#include <vector>

#include <gmock/gmock.h>

namespace zor::channels {
namespace {

TEST(Midpoints, HalfTheLengthAlongTheLine) {
  // Lengths 200 and 150: half is 175, on the first segment at 175 / 200.
  const std::vector<Point> bend{{100, 100}, {300, 100}, {300, 250}};
  const auto middle = AMIDPT(bend);
  EXPECT_EQ(middle.segment, 1);
  EXPECT_EQ(middle.point, (Point{275, 100}));
  // Half exactly at a vertex belongs to the segment after it.
  const std::vector<Point> even{{0, 0}, {3, 4}, {6, 8}};
  EXPECT_EQ(AMIDPT(even).segment, 2);
  EXPECT_EQ(AMIDPT(even).point, (Point{3, 4}));
  const std::vector<Point> still{{5, 5}, {5, 5}};
  EXPECT_EQ(AMIDPT(still).segment, 0);
  EXPECT_EQ(AMIDPT(still).point, (Point{5, 5}));
}

TEST(Midpoints, LinesLongerThanFiveHundredPoints) {
  std::vector<Point> staircase;
  for (int i = 0; i <= 1200; ++i)
    staircase.push_back({static_cast<double>(i), 0});
  const auto middle = AMIDPT(staircase);
  EXPECT_EQ(middle.segment, 601);
  EXPECT_EQ(middle.point, (Point{600, 0}));
}

}  // namespace
}  // namespace zor::channels
