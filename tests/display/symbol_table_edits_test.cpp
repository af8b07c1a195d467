// Copying, deleting and compacting text and line symbols on tables filled as a symbol set fills
// them; every expectation is a symbol's own attributes found again under its number.
#include "display/maps/symbol_table_edits.h"

#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/maps/symbol_windows.h"
#include "display/maps_fixture.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;

class SymbolTableEdits : public MapsTest {
 protected:
  SymbolTableEdits() { reset_symbol_tables(); }
  ~SymbolTableEdits() override { reset_symbol_tables(); }

  /// Text symbols 1 to `count`, each in its own slot, its font and size telling it apart.
  static void text_symbols(int count) {
    TextTable& t = ctxcmn();
    for (int n = 1; n <= count; ++n) {
      t.slots[n] = TextSlot{.font = n % 7, .owner = n, .size = {0.01F * n, 0.02F * n}};
      t.slot_map[n] = n;
    }
    t.slot_count = count;
  }
  /// Line symbol n with `layers` rows behind those in use.
  static void line_symbol(int n, int layers) {
    LineTable& t = clncmn();
    t.first_row[n] = t.count + 1;
    for (int layer = 1; layer <= layers; ++layer)
      t.rows[++t.count] =
          LineRow{.type = 8, .pattern = 100 * n + layer, .layer = layer, .owner = n};
  }
  [[nodiscard]] static float size_of(int n) { return ctxcmn().slots[ctxcmn().slot_map[n]].size[1]; }
  /// What tells the rows of line symbol n apart (the pattern each was made with), in order.
  [[nodiscard]] static std::vector<int> rows_of(int n) {
    std::vector<int> widths;
    const LineTable& t = clncmn();
    for (int i = t.first_row[n]; i > 0 && i <= t.count && t.rows[i].owner == n; ++i)
      widths.push_back(t.rows[i].pattern);
    return widths;
  }

  Recorder recorder;
};

TEST_F(SymbolTableEdits, AFullTextTableMakesRoomForACopyOntoADefinedNumber) {
  text_symbols(1060);
  // The copy deletes the old 7, finds 1060 slots in use, compacts and appends.
  EXPECT_EQ(CTXCPY(3, 7), 0);
  EXPECT_EQ(ctxcmn().slot_count, 1060);
  EXPECT_FLOAT_EQ(size_of(7), size_of(3));
  EXPECT_EQ(ctxcmn().slots[ctxcmn().slot_map[7]].owner, 7);
  for (const int n : {1, 6, 8, 1060})
    EXPECT_FLOAT_EQ(size_of(n), 0.02F * static_cast<float>(n)) << n;

  // After a deletion a copy onto the freed number compacts first.
  CTXDEL(20);
  EXPECT_FALSE(CTXEXI(20));
  EXPECT_EQ(CTXCPY(5, 20), 0);
  EXPECT_FLOAT_EQ(size_of(20), size_of(5));
  EXPECT_FLOAT_EQ(size_of(1059), 0.02F * 1059);
  EXPECT_TRUE(ctxcmn().changed);
}

TEST_F(SymbolTableEdits, TextCopiesThatCannotBeMadeAnswerAsTheTableSays) {
  text_symbols(4);
  EXPECT_EQ(CTXCPY(9, 2), -1);  // undefined source: the target stays
  EXPECT_FLOAT_EQ(size_of(2), 0.04F);
  // A text list window showing every symbol: its mark tells that the windows of `to` were told.
  SYMRST();
  SymbolWindow& w = symcmn().slots[0];
  w = {.window = 3, .kind = 4};
  w.positions.fill(0.0);
  for (const auto& [from, to] : {std::pair{2, 2}, {0, 3}}) {
    EXPECT_EQ(CTXCPY(from, to), 0);
    EXPECT_TRUE(std::exchange(w.redraw, false)) << to;
  }
  EXPECT_EQ(CTXCPY(2, 1061), 0);  // beyond every window's symbols: nothing to mark
  EXPECT_FALSE(w.redraw);
  SYMRST();
  EXPECT_EQ(ctxcmn().slot_count, 4);
}

TEST_F(SymbolTableEdits, TheCurrentTextSymbolTakesATrueColour) {
  text_symbols(3);
  EXPECT_EQ(CTXSYM(2), 2);
  CTXTRU({1, 2, 3});
  EXPECT_EQ(ctxcmn().slots[2].colour, (ColorRecord{1, 2, 3}));
  EXPECT_EQ(CTXSYM(1061), 0);
  CTXTRU({9, 9, 9});  // no symbol current: nothing changes
  EXPECT_EQ(ctxcmn().slots[1].colour, (ColorRecord{}));
}

TEST_F(SymbolTableEdits, ACopyOntoADefinedLineSymbolReplacesItAndCompactionKeepsEveryOther) {
  line_symbol(4, 2);
  line_symbol(9, 3);
  line_symbol(12, 1);
  clncmn().cached_symbol = 9;
  ASSERT_EQ(CLNCPY(4, 9), 0);
  EXPECT_EQ(clncmn().cached_symbol, 0);
  EXPECT_THAT(rows_of(9), ::testing::ElementsAre(401, 402));
  EXPECT_EQ(clncmn().count, 8);  // the old rows of 9 are dead, not gone

  EXPECT_EQ(CLNFIX(), 5);
  EXPECT_THAT(rows_of(4), ::testing::ElementsAre(401, 402));
  EXPECT_THAT(rows_of(12), ::testing::ElementsAre(1201));
  EXPECT_THAT(rows_of(9), ::testing::ElementsAre(401, 402));
  EXPECT_EQ(clncmn().rows[clncmn().first_row[9]].owner, 9);

  CLNSYM(12);
  CLNTRU({7, 8, 9});
  EXPECT_EQ(clncmn().rows[clncmn().first_row[12]].colour, (ColorRecord{7, 8, 9}));
  CLNDEL(12);
  EXPECT_FALSE(CLNEXI(12));
  EXPECT_EQ(CLNCPY(12, 3), -1);
}

TEST_F(SymbolTableEdits, ALineSymbolThatDoesNotFitIsNotCopied) {
  line_symbol(1, 1000);
  line_symbol(2, 59);
  EXPECT_EQ(CLNCPY(2, 3), -1);  // 1059 + 59 rows exceed the table even after compaction
  EXPECT_FALSE(CLNEXI(3));
  CLNDEL(1);
  EXPECT_EQ(CLNCPY(2, 3), 0);  // compaction frees the 1000 rows of 1
  EXPECT_EQ(rows_of(3).size(), 59U);
  EXPECT_EQ(clncmn().count, 118);
}

}  // namespace
}  // namespace zor::drawing::test
