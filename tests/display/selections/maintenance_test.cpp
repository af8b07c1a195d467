// Dropping, copying, installing and handing out recorded sets.
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/selections/set_maintenance.h"
#include "selection_fixture.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections::test {
namespace {

using ::testing::ElementsAre;

using Maintenance = SelectionTest;

/// Records the set of `name`'s class with exactly `bits` selected of `total`.
void record(std::string_view name, std::int32_t selection_class, std::vector<std::int32_t> bits,
            std::int32_t total) {
  auto chosen = BITCRE();
  for (const auto bit : bits)
    ASSERT_EQ(BITSET(*chosen, bit, true), Status::ok);
  SELUBM(name, selection_class, "", *chosen, {static_cast<std::int32_t>(bits.size()), total});
}

std::vector<std::int32_t> bits_of(Bitmap bitmap, std::int32_t last) {
  std::vector<std::int32_t> bits;
  for (auto bit = BITNXT(bitmap, 1); bit != 0 && bit <= last; bit = BITNXT(bitmap, bit + 1))
    bits.push_back(bit);
  return bits;
}

bool is_recorded(std::string_view name, std::int32_t selection_class, std::int32_t set_number) {
  return SELSEK(name, FeatureClass{selection_class}, "", set_number).has_value();
}

TEST_F(Maintenance, AnInstalledBitmapIsTheRecordedSelection) {
  record("pts", 1, {2, 5}, 6);
  EXPECT_EQ(VALSEL(SelectionItem::last_operator), 6);
  ASSERT_EQ(SELRD2("roads", 2, "", 3), SelectStatus::ok);
  const auto counts = SELMEM("pts", 1, "");
  EXPECT_EQ(counts.selected, 2);
  EXPECT_EQ(counts.total, 6);
  EXPECT_THAT(bits_of(SELBIT(), 6), ElementsAre(2, 5));
}

TEST_F(Maintenance, ClearingAllLeavesTheSelectionActiveAndEmpty) {
  record("pts", 1, {2}, 6);
  SELCLR();
  EXPECT_FALSE(selcmn().scratch);
  EXPECT_TRUE(selcmn().active);
  EXPECT_TRUE(QSELCT(1));
  EXPECT_TRUE(QSELCT(99));
  EXPECT_EQ(SELNXT(), 0);
  // The next set made current starts a new scratch file.
  ASSERT_EQ(SELRD2("pts", 1, "", 6), SelectStatus::ok);
  EXPECT_EQ(selcmn().current.counts.selected, 6);
  EXPECT_EQ(selcmn().slot_count, 1);
}

TEST_F(Maintenance, DroppingOneSet) {
  record("pts", 1, {2}, 6);
  record("roads", 2, {1}, 4);
  EXPECT_EQ(SELCL1("pts", 1, ""), DropStatus::ok);
  EXPECT_FALSE(is_recorded("pts", 1, 0));
  EXPECT_TRUE(is_recorded("roads", 2, 0));
  EXPECT_TRUE(selcmn().active);  // the current set is another one

  // The current set, not recorded under this number: cleared all the same.
  ASSERT_EQ(SELRD2("roads", 2, "", -1), SelectStatus::ok);
  SELSTA(3);
  EXPECT_EQ(SELCL1("roads", 2, ""), DropStatus::not_recorded);
  EXPECT_FALSE(selcmn().active);
  EXPECT_TRUE(selcmn().current.key.empty());
  EXPECT_TRUE(is_recorded("roads", 2, 0));
  EXPECT_EQ(SELCL1("roads", 120, ""), DropStatus::ok);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Invalid feature class code (SELCL1)"));
}

TEST_F(Maintenance, DroppingByCoverageAndBySetNumber) {
  record("pts", 1, {2}, 6);
  record("pts", 2, {2}, 6);
  SELSTA(2);
  record("pts", 1, {3}, 6);
  record("roads", 1, {3}, 6);
  SELSTA(0);
  record("roads", 2, {1}, 4);
  SELCLC("pts");
  EXPECT_TRUE(selcmn().current.key.empty());
  EXPECT_FALSE(is_recorded("pts", 1, 0));
  EXPECT_FALSE(is_recorded("pts", 2, 0));
  EXPECT_FALSE(is_recorded("pts", 1, 2));
  EXPECT_TRUE(is_recorded("roads", 1, 2));
  EXPECT_TRUE(is_recorded("roads", 2, 0));
  // A path longer than a header holds is matched on the part the header keeps.
  const auto deep = std::string(140, 'd') + "/pts";
  record(deep, 1, {2}, 6);
  ASSERT_TRUE(is_recorded(deep, 1, 0));
  SELCLC(deep);
  EXPECT_FALSE(is_recorded(deep, 1, 0));
  SELCLS(2);
  EXPECT_FALSE(is_recorded("roads", 1, 2));
  EXPECT_TRUE(is_recorded("roads", 2, 0));
  EXPECT_EQ(selcmn().slot_count, 6);
}

TEST_F(Maintenance, CopyingBetweenSetNumbers) {
  record("pts", 1, {2, 4}, 6);
  SELCPY("pts", 1, "", 0, 7);
  EXPECT_EQ(selcmn().set_number, 0);
  ASSERT_TRUE(SELSEK("pts", FeatureClass::point, "", 7));
  SELSTA(7);
  EXPECT_EQ(SELMEM("pts", 1, "").selected, 2);
  EXPECT_THAT(bits_of(SELBIT(), 6), ElementsAre(2, 4));
  SELSTA(0);

  // From a number that has no set: the target's set goes.
  SELCPY("pts", 1, "", 5, 7);
  EXPECT_FALSE(is_recorded("pts", 1, 7));

  // An empty source onto an empty target of the same total records nothing new.
  record("wells", 1, {}, 6);
  SELSTA(4);
  record("wells", 1, {}, 6);
  SELSTA(0);
  const auto slots = selcmn().slot_count;
  SELCPY("wells", 1, "", 0, 4);
  EXPECT_EQ(selcmn().slot_count, slots);
}

TEST_F(Maintenance, AHandedOutBitmapIsTheCallers) {
  record("pts", 1, {1, 3}, 6);
  auto copy = RBMLM0("pts", 1, "");
  ASSERT_EQ(copy.status, SelectStatus::ok);
  record("pts", 1, {5}, 6);
  EXPECT_THAT(bits_of(*copy.bitmap, 6), ElementsAre(1, 3));

  // Another set comes from the scratch file, leaving the current set alone.
  record("roads", 2, {2}, 4);
  const auto slot = selcmn().current_slot;
  copy = RBMLM0("pts", 1, "");
  EXPECT_THAT(bits_of(*copy.bitmap, 6), ElementsAre(5));
  EXPECT_EQ(selcmn().current_slot, slot);
  // One never recorded is all set.
  copy = RBMLM0("wells", 1, "");
  EXPECT_THAT(bits_of(*copy.bitmap, 3), ElementsAre(1, 2, 3));
  EXPECT_EQ(RBMLM0("pts", 100, "").status, SelectStatus::failed);

  // The current set as it stands, changed since it was recorded, whatever blanks pad the
  // sub-name; narrowed to the map window, the recorded set.
  record("anno", 6, {1, 3}, 6);
  ASSERT_EQ(BITSET(*selcmn().bitmap, 5, true), Status::ok);
  EXPECT_THAT(bits_of(*RBMLM0("anno", 6, "    ").bitmap, 6), ElementsAre(1, 3, 5));
  selcmn().window = Box{0, 0, 1, 1};
  EXPECT_THAT(bits_of(*RBMLM0("anno", 6, "").bitmap, 6), ElementsAre(1, 3));
}

TEST_F(Maintenance, RestoringADeletedSetRecordsItAgain) {
  ASSERT_EQ(SELRD2("pts", 1, "", 40), SelectStatus::ok);
  selcmn().current.counts.selected = 12;
  const auto saved = SELSAV();
  EXPECT_EQ(SELCL1("pts", 1, ""), DropStatus::ok);
  SELRST(saved);
  EXPECT_TRUE(selcmn().active);
  EXPECT_EQ(selcmn().current.counts.selected, 12);
  EXPECT_EQ(selcmn().current.counts.total, 40);
  const auto recorded = SELSEK("pts", FeatureClass::point, "", 0);
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->selected, 40);
  EXPECT_EQ(recorded->total, 40);
}

}  // namespace
}  // namespace zor::drawing::selections::test
