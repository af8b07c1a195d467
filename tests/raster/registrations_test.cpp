/*
 * Exercises the table of named worlds, which lives outside the fixture and so carries over from
 * one test to the next. Entries are stored with IMGEPA, hidden with IMGEPD, removed with IMGEPR
 * and looked up with IMGEPH, and the count shows which of these give a place back.
 */
#include "raster/world/registrations.h"

#include <string>

#include <gtest/gtest.h>

namespace zor::raster {
namespace {

constexpr World first = {2, 0, 0, -2, 0, 400};
constexpr World second = {1, 0, 0, -1, 5, 5};

/// Every test starts and ends with an empty table.
class Registrations : public testing::Test {
 protected:
  void TearDown() override {
    // Only the names listed here are cleared, so a test that registers another name must add it.
    // The 40 passes bound the loop.
    for (int i = 0; i < 40 && registration_count() > 0; ++i) {
      for (const auto* name : {"a", "b", "c", "pic.tif", "Pic.tif"})
        IMGEPR(name);
      for (int n = 0; n < 31; ++n)
        IMGEPR("image" + std::to_string(n));
    }
  }
};

TEST_F(Registrations, DroppedEntriesHideAndComeBack) {
  ASSERT_EQ(IMGEPA("pic.tif", first), Registration::stored);
  EXPECT_EQ(IMGEPH("pic.tif   "), first);
  EXPECT_FALSE(IMGEPH("Pic.tif"));
  IMGEPD("pic.tif");
  EXPECT_FALSE(IMGEPH("pic.tif"));
  // Trailing blanks do not count in a name, so this takes over the dropped entry and the count
  // stays 1.
  ASSERT_EQ(IMGEPA("pic.tif ", second), Registration::stored);
  EXPECT_EQ(IMGEPH("pic.tif"), second);
  EXPECT_EQ(registration_count(), 1u);
  IMGEPD("unknown");
  IMGEPR("unknown");
  EXPECT_EQ(registration_count(), 1u);
}

TEST_F(Registrations, HoldThirtyNames) {
  for (int n = 0; n < 30; ++n) {
    ASSERT_EQ(IMGEPA("image" + std::to_string(n), first), Registration::stored);
  }
  EXPECT_EQ(IMGEPA("image30", first), Registration::full);
  // A full table still accepts a new world for a name it holds.
  EXPECT_EQ(IMGEPA("image7", second), Registration::stored);
  EXPECT_EQ(registration_count(), 30u);
  EXPECT_FALSE(IMGEPH("image30"));
  // Length is judged before space: 129 characters are too long, 128 merely find no room.
  EXPECT_EQ(IMGEPA(std::string(129, 'x'), first), Registration::too_long);
  EXPECT_EQ(IMGEPA(std::string(128, 'x'), first), Registration::full);
}

TEST_F(Registrations, RemovingMovesLaterEntriesDown) {
  ASSERT_EQ(IMGEPA("a", first), Registration::stored);
  ASSERT_EQ(IMGEPA("b", first), Registration::stored);
  ASSERT_EQ(IMGEPA("c", second), Registration::stored);
  IMGEPD("c");
  IMGEPR("b");
  EXPECT_EQ(registration_count(), 2u);
  EXPECT_FALSE(IMGEPH("b"));
  EXPECT_FALSE(IMGEPH("c"));
  // The dropped "c" still counted after "b" went, so storing it again keeps the count at 2.
  ASSERT_EQ(IMGEPA("c", first), Registration::stored);
  EXPECT_EQ(registration_count(), 2u);
  EXPECT_EQ(IMGEPH("c"), first);
}

}  // namespace
}  // namespace zor::raster
