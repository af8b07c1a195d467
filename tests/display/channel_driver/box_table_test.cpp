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
  while (const auto feature = boxes.next())
    features.push_back(*feature);
  return features;
}

// An extent of no width at x = 100 widens by 5 % of 100 on each side: 95 to 105, so the grid
// value of x is (x - 95) * 409.5. The box of feature 7 lies at x 96 (409), that of 8 at 100 to
// 101 (2047 to 2457); y runs 0 to 10 at the same scale.
TEST(BoxTables, BoxesMeetingABoxAndWalksOfABitmap) {
  BoxTable boxes(Box{100, 0, 100, 10});
  boxes.add({96, 1, 96, 2}, 7);
  boxes.add({100, 5, 101, 6}, 8);
  auto bitmap = BITCRE();
  ASSERT_TRUE(bitmap);
  boxes.select_meeting({95, 0, 95.5, 10}, *bitmap);  // x 0 to 204
  EXPECT_THAT(set_in(*bitmap), IsEmpty());
  boxes.select_meeting({99, 4, 102, 7}, *bitmap);
  EXPECT_THAT(set_in(*bitmap), ElementsAre(8));
  boxes.select_meeting({-1e9, -1e9, 1e9, 1e9}, *bitmap);
  EXPECT_THAT(set_in(*bitmap), ElementsAre(7, 8));

  ASSERT_EQ(BITSET(*bitmap, 3, true), Status::ok);
  boxes.walk(*bitmap);
  ASSERT_EQ(BITCLR(*bitmap), Status::ok);  // the walk has its own copy
  EXPECT_THAT(walked(boxes), ElementsAre(3, 7, 8));
  EXPECT_THAT(walked(boxes), IsEmpty());
  boxes.start({99, 4, 102, 7});
  EXPECT_THAT(walked(boxes), ElementsAre(8));
}

}  // namespace
}  // namespace zor::channels
