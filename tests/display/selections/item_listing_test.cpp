// The attribute records of a layer's selected features, listed page by page through the
// feature-ID scan.
#include "display/annotation/item_listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/selections/expression_selection.h"
#include "platform/vkbase/paging.h"
#include "selection_fixture.h"

namespace zor::drawing::selections::test {
namespace {

using annotation::ANNILI;
using annotation::ItemListing;
using annotation::ListingStatus;
using testing::ElementsAre;

// Leaves exactly points 1 to 10 selected: the blank reselect empties the selection before the add.
// Paging is off because the tests compare the listed lines one for one.
class ItemListings : public SelectionTest {
 protected:
  void SetUp() override {
    import_points();
    ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::reselect, "").status, ExpressionStatus::ok);
    ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::add, "PTS-ID LE 10").status,
              ExpressionStatus::ok);
    ASSERT_EQ(P23MOD(PagingMode::off), Status::ok);
  }
};

TEST_F(ItemListings, TheThirdToFifthSelectedFeaturesUnderTheTablesHeading) {
  // The flag is passed by reference and comes back true once the listing has begun paging. The
  // caller then has to end it with P23END.
  bool paging = false;
  messages.clear();
  // The range counts selected features, not feature numbers; with 1 to 10 selected, the third to
  // fifth happen to be 3 to 5.
  const ListingStatus status = ANNILI(
      {.layer = "pts", .feature_class = 1, .listing = {.items = "PTS-ID"}, .first = 3, .last = 5},
      paging);
  if (paging) P23END();
  EXPECT_EQ(status, ListingStatus::done);
  EXPECT_TRUE(paging);
  EXPECT_THAT(messages.texts(),
              ElementsAre("RECORD PTS-ID", "     3      3", "     4      4", "     5      5"));
}

TEST_F(ItemListings, FromTheStartToTheEndAndNothingWithoutALayer) {
  bool paging = false;
  messages.clear();
  EXPECT_EQ(ANNILI({.layer = "pts", .feature_class = 1, .listing = {.items = "PTS-ID"}}, paging),
            ListingStatus::done);
  if (paging) P23END();
  const auto listed = messages.texts();
  // One heading and ten records; without first and last the whole selection is listed.
  ASSERT_EQ(listed.size(), 11U);
  EXPECT_EQ(listed.front(), "RECORD PTS-ID");
  EXPECT_EQ(listed.back(), "    10     10");

  paging = false;
  EXPECT_EQ(ANNILI({.layer = "nowhere", .feature_class = 1}, paging), ListingStatus::no_table);
  // A listing that fails for want of a table has not begun paging, so there is nothing to end.
  EXPECT_FALSE(paging);
}

}  // namespace
}  // namespace zor::drawing::selections::test
