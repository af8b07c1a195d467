/*
 * Builds indexes over one item of a table and asks them for the record numbers that hold a value.
 * MIXCRE reads the records that are there, MIXADD adds later ones by hand, and lookups give the
 * numbers in rising order. The returned ItemIndex owns the index, while the functions work on the
 * handle inside it, which stops working once the index is closed.
 */
#include "platform/vkfeat/tables/item_index.h"

#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkfeat/tables/sample_tables.h"

namespace zor::test {
namespace {

using enum ItemType;
using testing::ElementsAre;
using testing::IsEmpty;

const std::vector<ItemDefinition> number_and_code = {{"ROADS#", binary, 4, 5},
                                                     {"CODE", character, 6, 6}};

class ItemIndexes : public testing::Test {
 protected:
  void SetUp() override {
    // Number 2 and code `main` each occur twice, in different pairs of records, so an index over
    // the wrong item gives a different answer.
    make_table("ROADS.AAT", number_and_code, {{"1", "main"}, {"2", "lane"}, {"2", "main"}});
  }

  // As a member it is constructed before SetUp runs, so the table is made inside it.
  TempWorkspace workspace;
};

TEST_F(ItemIndexes, FindTheRecordsOfEachValue) {
  const ItemIndex numbers = MIXCRE(DABPTH("ROADS.AAT"), "roads#");
  ASSERT_TRUE(numbers);
  EXPECT_THAT(indexed_records(*numbers, 2), ElementsAre(2, 3));
  EXPECT_THAT(indexed_records(*numbers, 4), IsEmpty());
  const ItemIndex codes = MIXCRE(DABPTH("ROADS.AAT"), "CODE");
  ASSERT_TRUE(codes);
  EXPECT_NE(*codes, *numbers);
  EXPECT_THAT(indexed_records(*codes, "main"), ElementsAre(1, 3));
  // A number asked of an index over text finds nothing and is not a failure.
  EXPECT_THAT(indexed_records(*codes, 1), IsEmpty());
}

TEST_F(ItemIndexes, AreMadeOnlyForAnItemOfATableThatIsThere) {
  EXPECT_FALSE(MIXCRE(DABPTH("ROADS.AAT"), "ROADS-ID"));
  EXPECT_FALSE(MIXCRE(DABPTH("RIVERS.AAT"), "ROADS#"));
  make_table("EMPTY.AAT", number_and_code);
  // A table without records still gives a usable index, unlike an unknown item or table.
  const ItemIndex empty = MIXCRE(DABPTH("EMPTY.AAT"), "ROADS#");
  ASSERT_TRUE(empty);
  EXPECT_THAT(indexed_records(*empty, 0), IsEmpty());
}

TEST_F(ItemIndexes, SkipDeletedRecords) {
  {
    Table table = DABOPN(DABPTH("ROADS.AAT"), TableAccess::update);
    ASSERT_EQ(DABDEL(*table, 2), Status::ok);
    // The index is made from the path, so the deletion is closed into the table first.
    ASSERT_EQ(table.close(), Status::ok);
  }
  const ItemIndex numbers = MIXCRE(DABPTH("ROADS.AAT"), "ROADS#");
  // Record 3 keeps its number; the deleted one leaves a gap.
  EXPECT_THAT(indexed_records(*numbers, 2), ElementsAre(3));
}

TEST_F(ItemIndexes, TakeRecordsWrittenElsewhere) {
  const ItemIndex numbers = MIXCRE(DABPTH("ROADS.AAT"), "ROADS#");
  const Table table = DABOPN(DABPTH("ROADS.AAT"));
  const auto number = *DABEXI(*table, "ROADS#");
  Record row = DABIBF(*table);
  ASSERT_EQ(row.set(number, 2), EncodeStatus::ok);
  // Only the index learns of these rows; the table itself still has three records. The number
  // passed has to exceed all those taken before, whatever their value.
  ASSERT_EQ(MIXADD(*numbers, row, 7), Status::ok);
  ASSERT_EQ(row.set(number, 5), EncodeStatus::ok);
  ASSERT_EQ(MIXADD(*numbers, row, 8), Status::ok);
  ASSERT_EQ(row.set(number, 2), EncodeStatus::ok);
  ASSERT_EQ(MIXADD(*numbers, row, 9), Status::ok);
  EXPECT_THAT(indexed_records(*numbers, 2), ElementsAre(2, 3, 7, 9));
  EXPECT_THAT(indexed_records(*numbers, 5), ElementsAre(8));

  // Numbers that it holds, or below them, and records without a value are refused.
  EXPECT_EQ(MIXADD(*numbers, row, 9), Status::failed);
  // Number 4 was never added, but it lies below 9 and would break the rising order.
  EXPECT_EQ(MIXADD(*numbers, row, 4), Status::failed);
  // Two bytes cannot hold the four-byte item, so there is no value to index.
  EXPECT_EQ(MIXADD(*numbers, std::string_view(row).substr(0, 2), 10), Status::failed);
  EXPECT_THAT(indexed_records(*numbers, 2), ElementsAre(2, 3, 7, 9));
}

TEST_F(ItemIndexes, AreGoneOnceReleased) {
  ItemIndex numbers = MIXCRE(DABPTH("ROADS.AAT"), "ROADS#");
  // Copied while the index is open, because the checks below need the handle after its owner has
  // let go.
  const auto handle = *numbers;
  ASSERT_EQ(numbers.close(), Status::ok);
  EXPECT_EQ(MIXCLS(handle), Status::failed);
  EXPECT_EQ(MIXADD(handle, std::string(8, '\0'), 1), Status::failed);
  EXPECT_THAT(indexed_records(handle, 1), IsEmpty());
  // A default handle belongs to no index and is refused like a closed one.
  EXPECT_EQ(MIXCLS(ItemIndexHandle{}), Status::failed);
}

}  // namespace
}  // namespace zor::test
