// Edits of the marker-symbol table: sizes in proportion, copies, deletions and compaction.

#include "display/maps/marker_edits.h"

#include <gmock/gmock.h>

#include "display/maps/symbol_tables.h"
#include "display/maps/symbol_windows.h"
#include "display/maps_fixture.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;
using ::testing::ElementsAre;

// The tests lay out rows of the shared marker table by hand with `add`, run an edit on them and
// read the sizes back with `sizes`. `CMKSYM` picks the symbol that the sizing works on, while
// copies and deletions name theirs. The table outlives a test, so it is reset on both sides of
// each one.
class MarkerEdits : public MapsTest {
 protected:
  MarkerEdits() { reset_symbol_tables(); }
  ~MarkerEdits() override { reset_symbol_tables(); }

  /// Appends symbol `symbol` with one layer of each size.
  static void add(std::int32_t symbol, std::initializer_list<float> sizes) {
    // Rows count from 1: on an empty table two layers take rows 1 and 2, which leaves 0 in
    // `first_row` to mean a symbol without rows.
    MarkerTable& t = cmkcmn();
    t.first_row[static_cast<std::size_t>(symbol)] = t.count + 1;
    std::int32_t layer = 0;
    for (const float size : sizes) {
      MarkerRow& r = t.rows[static_cast<std::size_t>(++t.count)];
      r = MarkerRow{.size = {size, size}, .font = 1, .layer = ++layer, .owner = symbol};
    }
  }
  static std::vector<float> sizes(std::int32_t symbol) {
    const MarkerTable& t = cmkcmn();
    std::vector<float> found;
    for (auto i = static_cast<std::size_t>(t.first_row[static_cast<std::size_t>(symbol)]);
         i > 0 && i <= static_cast<std::size_t>(t.count) && t.rows[i].owner == symbol; ++i)
      found.push_back(t.rows[i].size[0]);
    return found;
  }
  Recorder recorder;
};

TEST_F(MarkerEdits, SizingKeepsTheLayersInProportion) {
  add(4, {2, 0, 4});
  // A marker list window showing symbol 4, whose mark each change sets.
  SYMRST();
  SymbolWindow& shown = symcmn().slots[0];
  shown = {.window = 5, .kind = 2};
  shown.positions.fill(-10.0);
  shown.positions[4] = 0.0;
  CMKSYM(4);
  // The first layer sets the factor, 3 / 2, so 4 becomes 6; a layer of size 0 has no proportion to
  // keep and takes 3 itself.
  CMKSIZ(3);
  // Taking the mark down here lets the later check show that the next change set it again.
  EXPECT_TRUE(std::exchange(shown.redraw, false));
  EXPECT_THAT(sizes(4), ElementsAre(3, 3, 6));
  // With a layer selected the size goes to that layer alone.
  cmkcmn().selector = 3;
  CMKSIZ(12);
  EXPECT_THAT(sizes(4), ElementsAre(3, 3, 12));
  EXPECT_TRUE(std::exchange(shown.redraw, false));
  CMKROT(30);
  EXPECT_FLOAT_EQ(cmkcmn().rotation, 30);
  EXPECT_TRUE(shown.redraw);
  SYMRST();
}

TEST_F(MarkerEdits, CopiesReplaceAndCompactionReclaimsTheRows) {
  add(1, {1, 2});
  add(2, {5});
  // Symbol 5 has no rows either, yet copying a symbol onto itself succeeds.
  EXPECT_EQ(CMKCPY(5, 5), CopyStatus::copied);
  EXPECT_EQ(CMKCPY(7, 3), CopyStatus::undefined);
  EXPECT_EQ(CMKCPY(1, 2), CopyStatus::copied);
  EXPECT_THAT(sizes(2), ElementsAre(1, 2));
  // The replaced row of symbol 2 still counts: 3 rows and 2 appended ones make 5.
  EXPECT_EQ(cmkcmn().count, 5);
  CMKDEL(1061);  // beyond the table: ignored
  CMKDEL(1);
  EXPECT_EQ(cmkcmn().first_row[1], 0);
  CMKFIX();
  EXPECT_EQ(cmkcmn().count, 2);
  EXPECT_EQ(cmkcmn().first_row[2], 1);
  EXPECT_THAT(sizes(2), ElementsAre(1, 2));
}

TEST_F(MarkerEdits, ACopyWithoutRoomLeavesTheTargetUndefined) {
  // 529 symbols of two rows and one of a single row fill 1059 rows; two more would make 1061.
  for (std::int32_t s = 1; s <= 529; ++s)
    add(s, {1, 1});
  add(530, {1});
  EXPECT_EQ(cmkcmn().count, 1059);
  EXPECT_EQ(CMKCPY(1, 600), CopyStatus::no_room);
  EXPECT_EQ(cmkcmn().first_row[600], 0);
  // Deleting makes room again, through the compaction the copy runs.
  CMKDEL(2);
  EXPECT_EQ(CMKCPY(1, 600), CopyStatus::copied);
  EXPECT_THAT(sizes(600), ElementsAre(1, 1));
}

}  // namespace
}  // namespace zor::drawing::test
