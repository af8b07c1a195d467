// Selection by the values of a key table, and by the feature numbers it holds.
#include "display/selections/key_selection.h"

#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/selections/expression_selection.h"
#include "platform/vkfeat/tables/table.h"
#include "selection_fixture.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections::test {
namespace {

using ::testing::ElementsAre;

// Starts each test with the points imported and none selected, so that an add leaves just the
// features its keys name.
class Keys : public SelectionTest {
 protected:
  void SetUp() override {
    import_points();
    ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::reselect, "").counts.selected, 0);
  }

  /// A key table whose items ID (I) and NID (N) both hold `values`.
  static Table key_table(const std::vector<int>& values) {
    const std::vector<ItemDefinition> items{
        {.name = "ID", .type = ItemType::integer, .width = 5, .output_width = 5},
        {.name = "NID", .type = ItemType::numeric, .width = 8, .output_width = 8, .decimals = 1}};
    // The counter gives each table a name of its own, KEYS1, KEYS2 and so on, however many tables
    // one run makes.
    static int tables = 0;
    auto table = DABDEF(DABPTH(fmt::format("KEYS{}", ++tables)), items);
    EXPECT_TRUE(table);
    const auto id = DABEXI(*table, "ID");
    const auto nid = DABEXI(*table, "NID");
    for (std::size_t n = 0; n < values.size(); ++n) {
      Record row = DABIBF(*table);
      EXPECT_EQ(row.set(*id, values[n]), EncodeStatus::ok);
      EXPECT_EQ(row.set(*nid, values[n]), EncodeStatus::ok);
      EXPECT_EQ(DABPUT(*table, static_cast<int>(n + 1), std::as_const(row).bytes()), Status::ok);
    }
    return table;
  }

  // Reads the selection bitmap from bit 1 upward. BITNXT gives 0 when no set bit is left, and the
  // limit of 300 leaves out bits past the last point.
  static std::vector<std::int32_t> selected_ids() {
    std::vector<std::int32_t> ids;
    for (auto n = BITNXT(SELBIT(), 1); n != 0 && n <= 300; n = BITNXT(SELBIT(), n + 1))
      ids.push_back(n);
    return ids;
  }
};

TEST_F(Keys, ByValueAndByFeatureNumber) {
  // The repeated 7 makes four key records but three features, and 300 tests the last point.
  const auto keys = key_table({3, 7, 7, 300});
  const auto all = BITCRE();
  // A new bitmap is empty; inverting it chooses every key record.
  static_cast<void>(BITNOT(*all));
  // PTS-ID is matched by attribute value, while PTS# takes the keys as feature numbers. The two
  // agree for these points, so both must select the same features.
  for (const std::string_view item : {"PTS-ID", "PTS#"}) {
    // Emptied again in each round, or the second item could pass on what the first one selected.
    ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::reselect, "").counts.selected, 0);
    const auto outcome = SELKEY("pts", 1, "", item, KeyOperator::add, *keys, "ID", *all);
    EXPECT_EQ(outcome.status, KeyStatus::ok) << item;
    EXPECT_EQ(outcome.counts.selected, 3) << item;
    EXPECT_EQ(outcome.counts.total, 300);
    EXPECT_THAT(selected_ids(), ElementsAre(3, 7, 300)) << item;
  }
  // Unselect by the key records that are not chosen: the fourth, 300.
  const auto first_three = BITCRE();
  // Bits stand for key record numbers. Records 1 to 3 hold 3, 7 and 7, so these two features
  // survive and only 300 is unselected.
  for (const int bit : {1, 2, 3})
    static_cast<void>(BITSET(*first_three, bit, true));
  const auto outcome =
      SELKEY("pts", 1, "", "PTS-ID", KeyOperator::unselect_unchosen, *keys, "ID", *first_three);
  EXPECT_EQ(outcome.counts.selected, 2);
  EXPECT_THAT(selected_ids(), ElementsAre(3, 7));
  EXPECT_EQ(SELSEK("pts", FeatureClass::point, "", 0)->selected, 2);
}

TEST_F(Keys, NothingToDoReturnsAtOnce) {
  const auto keys = key_table({3});
  const auto all = BITCRE();
  static_cast<void>(BITNOT(*all));
  // With all 300 points selected an add can change nothing, yet the outcome must still carry the
  // right counts.
  ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::add, "").counts.selected, 300);
  const auto outcome = SELKEY("pts", 1, "", "PTS-ID", KeyOperator::add, *keys, "ID", *all);
  EXPECT_EQ(outcome.status, KeyStatus::ok);
  EXPECT_EQ(outcome.counts.selected, 300);
  EXPECT_EQ(outcome.counts.total, 300);
}

TEST_F(Keys, BadInternalIds) {
  // The second record holds 0, which is no feature number.
  const auto zero = key_table({3, 0});
  const auto all = BITCRE();
  static_cast<void>(BITNOT(*all));
  ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::add, "PTS-ID EQ 9").counts.selected, 1);
  EXPECT_EQ(SELKEY("pts", 1, "", "PTS#", KeyOperator::add, *zero, "ID", *all).status,
            KeyStatus::failed);
  // The valid key 3 comes before the bad 0, but it must not be selected either: the failed call
  // leaves the earlier selection as it was.
  EXPECT_THAT(selected_ids(), ElementsAre(9));
  // NID holds the same values in a numeric item, whose type is not accepted for feature numbers.
  EXPECT_EQ(SELKEY("pts", 1, "", "PTS#", KeyOperator::add, *zero, "NID", *all).status,
            KeyStatus::failed);
  EXPECT_EQ(SELKEY("pts", 1, "", "NOPE", KeyOperator::add, *zero, "ID", *all).status,
            KeyStatus::no_item);
  EXPECT_EQ(SELKEY("nowhere", 1, "", "PTS#", KeyOperator::add, *zero, "ID", *all).status,
            KeyStatus::no_attribute_table);
  const auto texts = messages.texts(MessageKind::nonftl);
  // The first two calls report two messages each, the cause and then the general failure; the last
  // two report one each. That puts the missing item at position 4 and the missing table at
  // position 5.
  ASSERT_EQ(texts.size(), 6U);
  EXPECT_EQ(texts[0], "Invalid internal ID (0) in key file");
  EXPECT_EQ(texts[1], "Error performing selection");
  EXPECT_EQ(texts[2], "Internal ID format must be B or I");
  EXPECT_THAT(texts[4],
              ::testing::StartsWith("Item NOPE does not exist in PAT file for coverage "));
  EXPECT_THAT(texts[5], ::testing::StartsWith("Cannot open PAT file for cover "));
}

}  // namespace
}  // namespace zor::drawing::selections::test
