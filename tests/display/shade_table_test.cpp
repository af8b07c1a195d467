// Copying, deleting and compacting shade symbols in a table filled row by row.
#include "display/maps/shade_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/symbol_calls.h"
#include "display/kernel_fixture.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/symbol_windows.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;

// Runs the shade copy, delete and compaction routines on the shared table behind cshcmn. The
// fixture resets the tables before and after a test, and add_symbol appends rows directly, so a
// test fixes its row layout before calling CSHCPY, CSHDEL or CSHFIX. Outcomes are read from the
// count, the rows and first_row, and from the redraw mark of the window in slot 0.
class ShadeTableTest : public ::testing::Test {
 protected:
  ShadeTableTest() {
    reset_symbol_tables();
    // A shade list window showing every symbol, whose mark tells that the windows were told.
    SYMRST();
    SymbolWindow& w = symcmn().slots[0];
    w = {.window = 3, .kind = 3};
    w.positions.fill(0.0);
  }
  ~ShadeTableTest() override {
    SYMRST();
    reset_symbol_tables();
  }

  /// Appends symbol n with `layers` rows, patterns n * 10 + layer.
  static void add_symbol(int n, int layers) {
    ShadeTable& t = cshcmn();
    t.first_row[n] = t.count + 1;
    for (int layer = 1; layer <= layers; ++layer)
      t.rows[++t.count] = ShadeRow{{.type = 1, .pattern = n * 10 + layer}, layer, n};
  }

  Recorder recorder;
};

TEST_F(ShadeTableTest, NothingToCopy) {
  add_symbol(5, 1);
  EXPECT_EQ(CSHCPY(5, 5), CopyStatus::done);
  EXPECT_EQ(CSHCPY(0, 5), CopyStatus::done);
  EXPECT_EQ(CSHCPY(6, 7), CopyStatus::undefined_source);
  EXPECT_EQ(cshcmn().count, 1);
  EXPECT_FALSE(CSHEXI(0));
  EXPECT_FALSE(CSHEXI(1061));
}

TEST_F(ShadeTableTest, CopyOverADefinedSymbolLeavesDeadRowsUntilCompacted) {
  add_symbol(1, 3);
  add_symbol(2, 2);
  add_symbol(3, 1);
  // Rows 1 to 3 hold symbol 1, rows 4 and 5 symbol 2 and row 6 symbol 3. The copy kills rows 4 and
  // 5 and appends three rows, so the count goes from 6 to 9.
  ASSERT_EQ(CSHCPY(1, 2), CopyStatus::done);
  const ShadeTable& t = cshcmn();
  EXPECT_EQ(t.count, 9);
  EXPECT_EQ(t.rows[4].type, 0);
  EXPECT_EQ(t.rows[5].type, 0);
  EXPECT_EQ(t.first_row[2], 7);
  EXPECT_EQ(t.rows[9].pattern, 13);
  EXPECT_EQ(t.rows[9].owner, 2);
  EXPECT_TRUE(std::exchange(symcmn().slots[0].redraw, false));

  CSHFIX();
  // Two dead rows go, 9 - 2 = 7, and the others slide down in order: symbol 3 from row 6 to 4,
  // symbol 2 from row 7 to 5.
  EXPECT_EQ(t.count, 7);
  EXPECT_EQ(t.first_row[1], 1);
  EXPECT_EQ(t.first_row[3], 4);
  EXPECT_EQ(t.first_row[2], 5);
  EXPECT_EQ(t.rows[7].pattern, 13);
  EXPECT_EQ(t.rows[8].pattern, 12);  // above the new count, as it was
}

TEST_F(ShadeTableTest, AFullTableDeletesThePartialCopy) {
  add_symbol(1, 3);
  add_symbol(2, 1055);
  ASSERT_EQ(cshcmn().count, 1058);
  EXPECT_EQ(CSHCPY(1, 9), CopyStatus::table_full);
  EXPECT_FALSE(CSHEXI(9));
  // Only rows 1059 and 1060 were left for three layers; both were filled, then killed, and dead
  // rows still count.
  EXPECT_EQ(cshcmn().count, 1060);
  EXPECT_EQ(cshcmn().rows[1059].type, 0);
}

TEST_F(ShadeTableTest, DeletingAnUndefinedSymbolFlagsNothing) {
  std::vector<int> tables;
  // The hook refers to a local vector, so it is emptied before the test returns.
  drawing::symbol_calls().patterns.allocate = [&tables](int count) { tables.push_back(count); };
  CSHDEL(40);
  EXPECT_FALSE(symcmn().slots[0].redraw);
  CSHTCL();
  EXPECT_EQ(tile_table().names[100], "NONE");
  EXPECT_EQ(tile_table().next_free, 2);
  EXPECT_THAT(tables, ::testing::ElementsAre(100));
  drawing::symbol_calls().patterns = {};
}

}  // namespace
}  // namespace zor::drawing::test
