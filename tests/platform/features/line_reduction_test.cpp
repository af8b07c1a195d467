// Reducing lines by point and band reduction, against points worked out by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/vkfeat/features/line_editing.h"

namespace zor {
namespace {

using ::testing::ElementsAre;

TEST(LineReduction, PointReductionKeepsWhatLeavesTheChord) {
  // (2, 3) is 3 off the chord; (1, 1.6) and (3, 1.6) lie 0.055 off the chords through it.
  const std::vector<Point> line{{0, 0}, {1, 1.6}, {2, 3}, {3, 1.6}, {4, 0}};
  EXPECT_THAT(REDUCE(line, 0.5), ElementsAre(0, 2, 4));
  EXPECT_THAT(REDUCE(line, 5), ElementsAre(0, 4));
  EXPECT_THAT(REDUCE(line, 0), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_THAT(REDUCE(std::vector<Point>{{0, 0}, {9, 9}}, 100), ElementsAre(0, 1));
}

TEST(LineReduction, BandReductionWalksACorridor) {
  // From (0, 0) through (1, 0): (2, 0.1) and (3, -0.1) lie inside a band of 0.2, (4, 1) does not,
  // so (3, -0.1) is kept; from there through (4, 1) the band reaches the end.
  std::vector<Point> line{{0, 0}, {1, 0}, {2, 0.1}, {3, -0.1}, {4, 1}};
  const std::size_t m = REDBND(line, 0.2);
  ASSERT_EQ(m, 3U);
  EXPECT_THAT(std::vector<Point>(line.begin(), line.begin() + 3),
              ElementsAre(Point{0, 0}, Point{3, -0.1}, Point{4, 1}));
  std::vector<Point> two{{0, 0}, {1, 1}};
  EXPECT_EQ(REDBND(two, 5), 2U);
}

}  // namespace
}  // namespace zor
