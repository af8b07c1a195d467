// Symbol windows without a display: the layout of a list of line symbols, picking by height, the
// marks of changed symbols and the refusals, worked out from the layout's constants in inches.

#include "display/maps/symbol_windows.h"

#include <gmock/gmock.h>

#include "display/kernel/colours.h"
#include "display/maps/canvases.h"
#include "display/maps/pages.h"
#include "display/maps/symbol_tables.h"
#include "display/maps_fixture.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;

// Stands in for the window system: the hooks record what the symbol code sends, so layout can be
// checked with plain numbers. The symbol tables outlive a single test, so they are reset both
// before use and on the way out.
class SymbolWindowsTest : public MapsTest {
 protected:
  SymbolWindowsTest() {
    reset_symbol_tables();
    SYMRST();
    window_calls().set_canvas_height = [this](std::int32_t, float h) { heights.push_back(h); };
    // Both hooks append to the same vector, so an expectation of exactly one height also shows
    // that only one of the two was called.
    window_calls().set_window_height = window_calls().set_canvas_height;
    // The huge range takes in any layout height, so the first draw leaves out no symbol for lying
    // outside the visible part.
    window_calls().scroll_first_draw = [](std::int32_t window) { SYMRDW(-1.0e30, 1.0e30, window); };
    window_calls().set_symbol_box = [this](std::int32_t on, std::int32_t,
                                           const std::array<float, 4>& box) {
      if (on == 1) boxes.push_back(box);
    };
    for (const int n : {1, 2, 3, 7})
      line_symbol(n, n);
  }
  ~SymbolWindowsTest() override {
    SYMRST();
    reset_symbol_tables();
  }

  /// A plain line symbol of no width, so of vertical extent 0.
  static void line_symbol(int n, int row) {
    LineTable& t = clncmn();
    t.first_row[n] = row;
    t.rows[row] = LineRow{.type = 8, .layer = 1, .owner = n, .colour = HDWCLR(2)};
    // The maximum keeps the count from shrinking when a lower row is written after a higher one.
    t.count = std::max(t.count, row);
  }

  std::vector<float> heights;
  std::vector<std::array<float, 4>> boxes;
};

constexpr int window = 40;

TEST_F(SymbolWindowsTest, AListIsStackedFromTheBottomUpAndPickedByHeight) {
  ASSERT_EQ(SYMOPN(1, "1-3,7", 1, 1, window), 0);
  ASSERT_FLOAT_EQ(VALPGE(4), 1.0F);
  SYMDRW(window);
  // From 0.04 up, each symbol in a gap of 0.25 with its line in the middle.
  const SymbolWindow& w = symcmn().slots[0];
  EXPECT_NEAR(w.height, 1.04, 1e-9);
  EXPECT_THAT(heights, testing::ElementsAre(testing::FloatNear(1.04F, 1e-6F)));
  EXPECT_NEAR(w.positions[7], 0.165, 1e-9);
  EXPECT_NEAR(w.positions[3], 0.415, 1e-9);
  EXPECT_NEAR(w.positions[2], 0.665, 1e-9);
  EXPECT_NEAR(w.positions[1], 0.915, 1e-9);
  // The gap of symbol 7 runs from 0.04 to 0.29, so 0.28 still picks it and 0.3 falls to symbol 3.
  // A height of 1.2 is above the 1.04 in use and picks nothing.
  EXPECT_EQ(SYMPCK(window, 0, 0.28), 7);
  EXPECT_EQ(SYMWIN(window), 7);
  EXPECT_EQ(SYMPCK(window, 0, 0.3), 3);
  EXPECT_EQ(SYMPCK(window, 0, 1.2), -1);
  ASSERT_FALSE(boxes.empty());
  EXPECT_NEAR(boxes.back()[1], 0.415 - 0.125, 1e-6);
  EXPECT_NEAR(boxes.back()[3], 0.415 + 0.125, 1e-6);
}

TEST_F(SymbolWindowsTest, ListTextsShowRangesAndRefuseBadNumbers) {
  ASSERT_EQ(SYMOPN(1, "1 3", 1, 0, window), 0);
  const SymbolWindow& w = symcmn().slots[0];
  EXPECT_EQ(w.positions[2], 0.0);
  ASSERT_EQ(SYMCLS(window), 0);
  ASSERT_EQ(SYMOPN(1, "5-3", 1, 0, window), 0);
  // A backward range leaves no position at 0, whereas the list "1 3" left the unlisted symbol 2
  // there.
  EXPECT_EQ(std::ranges::count(symcmn().slots[0].positions, 0.0), 0);
  EXPECT_EQ(SYMOPN(1, "2000", 1, 0, window + 1), -1);
  EXPECT_EQ(SYMLST(1, "x", 1, 0, window), -1);
  EXPECT_EQ(SYMCLS(window + 5), -1);
}

TEST_F(SymbolWindowsTest, ChangedSymbolsMarkOnlyTheWindowsShowingThem) {
  ASSERT_EQ(SYMOPN(1, "1-3,7", 1, 1, window), 0);
  ASSERT_EQ(SYMOPN(2, "5", 1, 1, window + 1), 0);
  SYMFLS(0);
  SYMUPD(1, 7);
  EXPECT_TRUE(symcmn().slots[0].redraw);
  EXPECT_FALSE(symcmn().slots[1].redraw);
  SYMFLS(1);
  EXPECT_FALSE(symcmn().slots[0].redraw);
  // Kind and number must both match: the first window shows kind 1 but not symbol 5, and the
  // second shows symbol 5 but of kind 2. A number past the tables marks neither.
  SYMUPD(1, 5);
  SYMUPD(2, 2000);
  EXPECT_FALSE(symcmn().slots[0].redraw);
  EXPECT_FALSE(symcmn().slots[1].redraw);
  SYMUPD(2, 5);
  EXPECT_TRUE(symcmn().slots[1].redraw);
  // Kind 0 marks every slot, even those with no window open, and the number is not checked against
  // the tables.
  SYMUPD(0, 2000);
  for (const SymbolWindow& w : symcmn().slots)
    EXPECT_TRUE(w.redraw);
}

TEST_F(SymbolWindowsTest, ASelectionWindowRefusesPicksAndNumbersPastItsTables) {
  ASSERT_EQ(SYMOPN(1, "2", 2, 0, window), 0);
  EXPECT_EQ(SYMWIN(window), 2);
  EXPECT_EQ(SYMPCK(window, 0, 0.1), -1);
  EXPECT_EQ(SYMSEL(window, 1050), -1);
  EXPECT_EQ(SYMWIN(window), 2);
  // Symbol 9 has no line in the fixture, so it is accepted as a selection but gets position -1 and
  // the window reports no symbol.
  EXPECT_EQ(SYMSEL(window, 9), 0);
  EXPECT_EQ(SYMWIN(window), -1);
  EXPECT_EQ(symcmn().slots[0].positions[9], -1.0);
  EXPECT_EQ(SYMPOS(window, 3), -1);
  EXPECT_EQ(VALCAN(3), 1);
}

TEST_F(SymbolWindowsTest, ATwentyFirstWindowIsRefused) {
  for (int n = 0; n < 19; ++n)
    ASSERT_EQ(SYMOPN(1, "1", 1, 0, window + n), 0);
  // Canvas 1 is the workstation's, so the twentieth finds no canvas; its slot stays taken.
  EXPECT_NE(SYMOPN(1, "1", 1, 0, window + 19), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(SYMOPN(1, "1", 1, 0, window + 20), -1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::HasSubstr("Maximum number of symbol windows opened"));
}

}  // namespace
}  // namespace zor::drawing::test
