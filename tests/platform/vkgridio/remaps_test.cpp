// Equal-area remaps of layers written by gridmake, and range remaps.
#include "platform/vkgridio/remaps/remaps.h"

#include <array>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "platform/vkgridio/cells/cell_layers.h"

namespace zor::gridio {
namespace {

// The whole life of a channel is walked here: gridmake writes layer g, RMPEqualInit builds a table
// over the cells of that layer, and the handle is asked for its kind, table, bounds and single
// values before it is freed.
TEST(Remaps, EqualAreaClassesFollowTheCells) {
  test::TempWorkspace workspace;
  // Sixteen cells of 1, eight of 2, eight of 3 (one of them no-data).
  std::string cells;
  for (int i = 0; i < 32; ++i)
    cells += i < 16 ? "1 " : i < 24 ? "2 " : i == 31 ? "nodata " : "3 ";
  test::write_file("cells.txt", cells);
  const auto made =
      test::run_program({"sh", "-c",
                         fmt::format("{} layer g INTEGER RUNS 8 4 4 4 1 0 0 < cells.txt",
                                     (test::program_directory() / "gridmake").string())});
  ASSERT_EQ(made.status, 0) << made;
  const std::int32_t r = RMPEqualInit("g", 0, 3, 0, 1, 3);
  ASSERT_GE(r, 0);
  EXPECT_EQ(RMPAccessType(r), remap_by_table);
  // Of 31 cells: 1 has its middle at 8/31, 2 at 20/31, 3 at 27.5/31.
  const auto table = RMPLookupTable(r);
  // With three classes, the middle of a value's cells picks its class: 8/31 of 3 is 0.77, in the
  // first class; 20/31 gives 1.94, in the second; 27.5/31 gives 2.66, in the third. Counting the
  // no-data cell would make the total 32.
  EXPECT_EQ(std::vector<std::int32_t>(table.begin(), table.end()),
            (std::vector<std::int32_t>{1, 2, 3}));
  RemapInformation info;
  ASSERT_EQ(RMPInformation(r, info), 0);
  EXPECT_EQ(info.minimum, 1);
  EXPECT_EQ(info.maximum, 3);
  // A half does not round up: 2.5 reads the entry of 2. The value 4 lies past the maximum of 3 and
  // has no entry.
  EXPECT_EQ(RMPValueGet(r, 2.5), 2);
  EXPECT_EQ(RMPValueGet(r, 4), missing_integer);
  RMPChannelFree(r);
  // A freed handle is no longer known, so asking for its kind gives -1.
  EXPECT_EQ(RMPAccessType(r), -1);
  // What cannot be had: a missing layer, a range too wide.
  EXPECT_EQ(RMPEqualInit("none", 0, 3, 0, 1, 3), -1);
  // The table has one entry for each whole value, so a range of 0 to 1e9 would need over a billion
  // of them. It is refused at the start.
  EXPECT_EQ(RMPEqualInit("g", 0, 3, 0, 0, 1e9), -1);
}

// Both ends of a range belong to it, so 10 still gives 1. The value 25 lies past the last range,
// and a NaN compares false with both bounds, so neither falls in a class.
TEST(Remaps, RangesInMemory) {
  const std::vector<double> from{0, 10.5}, to{10, 20};
  const std::vector<std::int32_t> value{1, 2};
  const std::int32_t r = RMPMemoInit(from, to, value);
  ASSERT_GE(r, 0);
  EXPECT_EQ(RMPAccessType(r), remap_by_value);
  EXPECT_EQ(RMPValueGet(r, 3), 1);
  EXPECT_EQ(RMPValueGet(r, 10), 1);
  EXPECT_EQ(RMPValueGet(r, 15), 2);
  EXPECT_EQ(RMPValueGet(r, 25), missing_integer);
  EXPECT_EQ(RMPValueGet(r, std::nan("")), missing_integer);
  RMPChannelFree(r);
  // The three lists run in parallel; one upper bound for two lower ones is refused.
  EXPECT_EQ(RMPMemoInit(from, std::vector<double>{1}, value), -1);
}

/// A table of two numeric items holding `rows`.
void write_table(std::string_view name, std::string_view from, std::string_view to,
                 std::vector<std::pair<double, double>> rows) {
  // The input item is floating so that a row such as 0.5 can be stored.
  const std::array items{ItemDefinition{std::string(from), ItemType::floating, 8, 12, 3},
                         ItemDefinition{std::string(to), ItemType::binary, 4, 8}};
  Table table = DABDEF(DABPTH(name), items);
  // ASSERT macros leave only this helper, not the test that calls it; a failure here still marks
  // the test as failed.
  ASSERT_TRUE(table);
  Record row = DABIBF(*table);
  int number = 0;
  for (const auto& [in, out] : rows) {
    ASSERT_EQ(row.set(*DABEXI(*table, from), in), EncodeStatus::ok);
    ASSERT_EQ(row.set(*DABEXI(*table, to), out), EncodeStatus::ok);
    // Rows are numbered from 1, so the counter is raised before it is used.
    ASSERT_EQ(DABPUT(*table, ++number, std::as_const(row).bytes()), Status::ok);
  }
  ASSERT_EQ(table.close(), Status::ok);
}

TEST(Remaps, TablesOfValueToSymbol) {
  test::TempWorkspace workspace;
  write_table("COLOURS", "VALUE", "SYMBOL", {{3, 30}, {1, 10}, {3, 99}, {6, 60}});
  // The table was written as COLOURS and is found by its lower-case name.
  const std::int32_t r = RMPTableinInit("g", 0, 1, "colours", "VALUE", "SYMBOL");
  ASSERT_GE(r, 0);
  EXPECT_EQ(RMPAccessType(r), remap_by_table);
  // From 1 to 6; the first row of 3 counts; 2, 4 and 5 have no class.
  const auto table = RMPLookupTable(r);
  // The entry of value v is at v - 1, so 3 lands at index 2 and holds 30, not the 99 of the later
  // row.
  EXPECT_EQ(
      std::vector<std::int32_t>(table.begin(), table.end()),
      (std::vector<std::int32_t>{10, missing_integer, 30, missing_integer, missing_integer, 60}));
  EXPECT_EQ(RMPValueGet(r, 6.5), 60);
  RMPChannelFree(r);
  // Inputs that are not whole are matched exactly.
  write_table("HALVES", "VALUE", "SYMBOL", {{0.5, 1}, {2, 2}});
  const std::int32_t halves = RMPTableinInit("g", 0, 1, "halves", "VALUE", "SYMBOL");
  // The input 0.5 cannot index a table of whole values, so the channel matches by value. Nothing
  // is filled in between 0.5 and 2, which leaves 1 without a symbol.
  EXPECT_EQ(RMPAccessType(halves), remap_by_value);
  EXPECT_EQ(RMPValueGet(halves, 0.5), 1);
  EXPECT_EQ(RMPValueGet(halves, 1), missing_integer);
  RMPChannelFree(halves);
  // No table, no such item, no rows.
  write_table("EMPTY", "VALUE", "SYMBOL", {});
  for (const auto& [name, item] :
       {std::pair{"none", "SYMBOL"}, std::pair{"colours", "CODE"}, std::pair{"empty", "SYMBOL"}})
    EXPECT_EQ(RMPTableinInit("g", 0, 1, name, "VALUE", item), -1) << name;
}

// The output of the first table is the key into the second: 1 gives 7, and 7 gives 70. The row of
// -1 in USES is a trap: it has symbol 1, yet -1 is passed as the missing value, so 3 must not
// reach it.
TEST(Remaps, ChainedTablesLookUpTwice) {
  test::TempWorkspace workspace;
  write_table("G.VAT", "VALUE", "LANDUSE", {{1, 7}, {2, 8}, {3, -1}, {4, 5}});
  write_table("USES", "LANDUSE", "SYMBOL", {{7, 70}, {8, 80}, {-1, 1}});
  const std::int32_t r =
      RMPChainInit("g.vat", "VALUE", "LANDUSE", "uses", "LANDUSE", "SYMBOL", -1, 0, 1, 1);
  ASSERT_GE(r, 0);
  // 3 names the missing value and 4 a land use without a symbol.
  for (const auto& [value, symbol] : {std::pair{1, 70}, std::pair{2, 80},
                                      std::pair{3, missing_integer}, std::pair{4, missing_integer}})
    EXPECT_EQ(RMPValueGet(r, value), symbol) << value;
  RMPChannelFree(r);
  EXPECT_EQ(RMPChainInit("g.vat", "VALUE", "LANDUSE", "none", "LANDUSE", "SYMBOL", -1, 0, 1, 1),
            -1);
}

}  // namespace
}  // namespace zor::gridio
