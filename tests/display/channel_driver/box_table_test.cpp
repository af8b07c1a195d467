#include "display/channels/points/box_table.h"

#include <vector>

#include <gmock/gmock.h>

namespace zor::channels {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::int32_t> set_in(Bitmap bitmap) {
  std::vector<std::int32_t> bits;
  for (auto bit = BITNXT(bitmap, 1); bit >= 1; bit = BITNXT(bitmap, bit + 1))
    bits.push_back(bit);
  return bits;
}

std::vector<std::int32_t> walked(BoxTable& boxes) {
  std::vector<std::int32_t> features;
  while (const auto feature = BCTNXT(boxes))
    features.push_back(*feature);
  return features;
}

// An extent of no width at x = 100 widens by 5 % of 100 on each side: 95 to 105, so the grid
// value of x is (x - 95) * 409.5. The box of feature 7 lies at x 96 (409), that of 8 at 100 to
// 101 (2047 to 2457); y runs 0 to 10 at the same scale.
TEST(BoxTables, BoxesMeetingABoxAndWalksOfABitmap) {
  BoxTable boxes(Box{100, 0, 100, 10});
  BCTADD(boxes, {96, 1, 96, 2}, 7);
  BCTADD(boxes, {100, 5, 101, 6}, 8);
  auto bitmap = BITCRE();
  ASSERT_TRUE(bitmap);
  BCTGBM(boxes, {95, 0, 95.5, 10}, *bitmap);  // x 0 to 204
  EXPECT_THAT(set_in(*bitmap), IsEmpty());
  BCTGBM(boxes, {99, 4, 102, 7}, *bitmap);
  EXPECT_THAT(set_in(*bitmap), ElementsAre(8));
  BCTGBM(boxes, {-1e9, -1e9, 1e9, 1e9}, *bitmap);
  EXPECT_THAT(set_in(*bitmap), ElementsAre(7, 8));

  ASSERT_EQ(BITSET(*bitmap, 3, true), Status::ok);
  BCTSBM(boxes, *bitmap);
  ASSERT_EQ(BITCLR(*bitmap), Status::ok);  // the walk has its own copy
  EXPECT_THAT(walked(boxes), ElementsAre(3, 7, 8));
  EXPECT_THAT(walked(boxes), IsEmpty());
  BCTBOX(boxes, {99, 4, 102, 7}, BoxSearch::scan);
  EXPECT_THAT(walked(boxes), ElementsAre(8));
}

// The grid runs over 0 to 10 in x and y; features 5 and 2 lie in the lower left, 9 upper right.
TEST(BoxTables, ABitmapSearchWalksInNumberOrderAndTheWholeGridHoldsEveryNumber) {
  BoxTable boxes(Box{0, 0, 10, 10});
  BCTADD(boxes, {1, 1, 2, 2}, 5);
  BCTADD(boxes, {0, 0, 1, 1}, 2);
  BCTADD(boxes, {8, 8, 9, 9}, 9);
  BCTBOX(boxes, {0, 0, 3, 3}, BoxSearch::scan);
  EXPECT_THAT(walked(boxes), ElementsAre(5, 2));
  BCTBOX(boxes, {0, 0, 3, 3}, BoxSearch::bitmap);
  EXPECT_THAT(walked(boxes), ElementsAre(2, 5));
  // A query below and left of the extent still meets the boxes on its edge.
  BCTBOX(boxes, {-50, -50, -40, -40}, BoxSearch::scan);
  EXPECT_THAT(walked(boxes), ElementsAre(2));

  BCTBOX(boxes, {-1, -1, 11, 11}, BoxSearch::bitmap);
  std::vector<std::int32_t> first;
  for (int i = 0; i < 4; ++i)
    first.push_back(BCTNXT(boxes).value_or(0));
  EXPECT_THAT(first, ElementsAre(1, 2, 3, 4));  // numbers without boxes too

  // A finished scan takes up a box added after its end.
  BCTBOX(boxes, {7, 7, 10, 10}, BoxSearch::scan);
  EXPECT_THAT(walked(boxes), ElementsAre(9));
  BCTADD(boxes, {7, 9, 7, 9}, 4);
  EXPECT_THAT(walked(boxes), ElementsAre(4));
  EXPECT_TRUE(BCTCBX(boxes, {0, 0, 10, 10}));
  EXPECT_FALSE(BCTCBX(boxes, {0, 0, 10, 9.5}));
}

}  // namespace
}  // namespace zor::channels
