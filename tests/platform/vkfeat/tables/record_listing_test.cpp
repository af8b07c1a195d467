/*
 * Checks the printed listing of a small four-item table by comparing captured standard output with
 * exact text. The fixture builds and opens the table afresh in a temporary workspace before a test
 * runs. The tests then mark record numbers in a bitmap, list through DABLST2 and compare both the
 * text and the returned status.
 */
#include "platform/vkfeat/tables/record_listing.h"

#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/paging.h"
#include "platform/vkfeat/tables/sample_tables.h"

namespace zor {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

constexpr auto character = ItemType::character;

class RecordListings : public testing::Test {
 protected:
  void SetUp() override {
    test::make_table("parcels",
                     {{"NAME", character, 6, 6},
                      {"AREA", ItemType::numeric, 8, 8, 2},
                      {"CODE", ItemType::binary, 4, 5},
                      {"SEEN", ItemType::date, 8, 10}},
                     {{"elm", "12.5", "7", "19991231"},
                      {"oak", "3", "-42", "20000101"},
                      {"ash", "100.25", "0", ""}});
    table_ = DABOPN(DABPTH("parcels"));
    ASSERT_TRUE(table_);
    // The captured text is compared as a whole, so paging is turned off before anything is listed.
    ASSERT_EQ(P23MOD(PagingMode::off), Status::ok);
  }

  // Declared before the table, so it is destroyed after it and the table is released while its
  // directory still exists.
  test::TempWorkspace workspace_;
  Table table_;
};

// The numbers and widths are worked out from the items: a column is as wide as the item's
// output width or its name, texts to the left, numbers to the right.
TEST_F(RecordListings, ShowTheChosenRecordsUnderTheirItemNames) {
  const Owned<Bitmap> chosen = BITCRE();
  static_cast<void>(BITSET(*chosen, 1, true));
  static_cast<void>(BITSET(*chosen, 3, true));
  CaptureStdout();
  // Names may be parted by commas or blanks, in either case, and the columns follow this list, not
  // the table. The bounds 0 and 0 set no limit here: records 1 and 3 both appear.
  EXPECT_EQ(DABLST2(*table_, {.items = "NAME, code AREA"}, 0, 0, *chosen), 0);
  EXPECT_EQ(GetCapturedStdout(),
            "RECORD NAME    CODE     AREA\n"
            "     1 elm        7    12.50\n"
            "     3 ash        0   100.25\n");

  CaptureStdout();
  // Record 2 is not in the bitmap yet, so the range 2 to 2 prints a heading alone and still counts
  // as success.
  EXPECT_EQ(DABLST2(*table_, {.items = "*"}, 2, 2, *chosen), 0);
  EXPECT_EQ(GetCapturedStdout(), "RECORD NAME       AREA  CODE SEEN\n");

  static_cast<void>(BITSET(*chosen, 2, true));
  CaptureStdout();
  EXPECT_EQ(DABLST2(*table_, {}, 2, 3, *chosen), 0);
  const std::string listed = GetCapturedStdout();
  EXPECT_THAT(listed, testing::HasSubstr("     2 oak        3.00   -42"));
  EXPECT_THAT(listed, testing::HasSubstr("     3 ash      100.25     0"));
}

TEST_F(RecordListings, RefuseItemsAndRecordsThatAreNotThere) {
  const Owned<Bitmap> chosen = BITCRE();
  static_cast<void>(BITSET(*chosen, 9, true));
  CaptureStdout();
  EXPECT_EQ(DABLST2(*table_, {.items = "NAME WIDTH"}, 0, 0, *chosen), -1);
  EXPECT_EQ(DABHDR(*table_, {.items = "WIDTH"}), Status::failed);
  EXPECT_EQ(DABLST2(*table_, {.items = "NAME"}, 0, 0, *chosen), -1);
  EXPECT_EQ(DABDSP(*table_, 9, {}), Status::failed);
  // The one heading comes from the third call: an unknown item is refused before printing, but the
  // missing record 9 is noticed only after the heading.
  EXPECT_EQ(GetCapturedStdout(), "RECORD NAME\n");
}

}  // namespace
}  // namespace zor
