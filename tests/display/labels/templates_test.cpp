// The overposting templates, judged against cells and grids worked out by hand.
#include "display/labels/templates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace zor::drawing::labels {
namespace {

using Cells = std::vector<Cell>;

// A closed ring in the form the template calls take, x and y apart.
struct Square {
  std::array<float, 5> x;
  std::array<float, 5> y;
};

// Five points with the first corner repeated; tests break the closure on purpose to see it
// refused.
Square square(float x0, float y0, float x1, float y1) {
  return {{x0, x1, x1, x0, x0}, {y0, y0, y1, y1, y0}};
}

// Templates and the mask option are shared by the whole process, so both are reset before and
// after each test. "G" has 10 by 10 cells of size 1, which makes a coordinate's whole part its
// column or row.
class TemplatesTest : public ::testing::Test {
 protected:
  TemplatesTest() {
    OVPINT();
    OVPFLG(0);
    EXPECT_EQ(OVPDEF("G", 0, 0, 10, 10, 1), 0);
  }
  ~TemplatesTest() override {
    OVPINT();
    OVPFLG(0);
  }
};

TEST_F(TemplatesTest, GridsFollowTheCellBudget) {
  EXPECT_EQ(template_grid("G")->columns, 10);
  EXPECT_EQ(template_grid("G")->rows, 10);
  ASSERT_EQ(OVPDEF("H2", 0, 0, 100, 100, 2), 0);
  EXPECT_EQ(template_grid("H2")->columns, 50);
  ASSERT_EQ(OVPDEF("H3", 0, 0, 100, 100, 3), 0);
  const TemplateGrid g = *template_grid("H3");
  // Cells of 3 do not divide 100 evenly; the grid gets 16 cells of 6.25, which cover the extent
  // exactly: 16 × 6.25 = 100.
  EXPECT_EQ(g.columns, 16);
  EXPECT_EQ(g.rows, 16);
  EXPECT_FLOAT_EQ(g.cell_width, 6.25F);
  // A huge extent keeps its cells within 32-bit counts.
  ASSERT_EQ(OVPDEF("HUGE", 0, 0, 1e9F, 1e9F, 1e-3F), 0);
  const TemplateGrid huge = *template_grid("HUGE");
  // The product is taken in 64 bits so that the check can't overflow itself. Taken literally, this
  // extent would need 1e12 columns.
  EXPECT_LE(static_cast<std::int64_t>(huge.columns) * huge.rows,
            std::int64_t{std::numeric_limits<std::int32_t>::max()});
  EXPECT_GT(huge.columns, 0);
}

// Each row breaks one rule, and the status tells which: 1 for an empty name, 2 for one of 31
// characters, 3 for a name already matched, 4 for a cell size that is zero or not a number, 5 and
// 6 for an extent without width or height.
TEST_F(TemplatesTest, DefinitionsAreRefusedInOrder) {
  struct Case {
    const char* name;
    float xlo, ylo, xhi, yhi, cell;
    std::int32_t status;
  } const cases[] = {
      {"", 0, 0, 1, 1, 1, 1},
      {"N234567890123456789012345678901", 0, 0, 1, 1, 1, 2},
      {"G", 0, 0, 1, 1, 1, 3},
      {"X", 0, 0, 1, 1, 0, 4},
      {"X", 1, 0, 1, 1, 1, 5},
      {"X", 0, 1, 1, 1, 1, 6},
      {"X", 0, 0, 1, 1, std::nanf(""), 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OVPDEF(c.name, c.xlo, c.ylo, c.xhi, c.yhi, c.cell), c.status) << c.name;
  // A name matches every stored name that begins with it.
  ASSERT_EQ(OVPDEF("ABCD", 0, 0, 1, 1, 1), 0);
  EXPECT_EQ(OVPDEF("ABC", 0, 0, 1, 1, 1), 3);
  // Trailing blanks don't count, so this is "AB", which "ABCD" begins with.
  ASSERT_EQ(OVPDEF("AB   ", 0, 0, 1, 1, 1), 3);
}

TEST_F(TemplatesTest, MarkingTakesTheVerticesAndTheCoveredCentres) {
  const Square s = square(2, 2, 4, 4);
  ASSERT_EQ(OVPPUT("G", s.x, s.y), 0);
  // Cells are row, then column. The centres at 2.5 and 3.5 give rows and columns 2 and 3, four
  // cells; the vertices add (2, 4), (4, 2) and (4, 4), seven in all.
  EXPECT_EQ(occupied_cells("G"), (Cells{{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}, {4, 2}, {4, 4}}));
  // Moved by -2 both ways the square covers 0 to 2, and its corner (2, 2) falls in a marked cell.
  EXPECT_EQ(OVPPTR("G", s.x, s.y, -2, -2), 5);
  const Square corner = square(0, 0, 1, 1);
  EXPECT_EQ(OVPPTR("G", corner.x, corner.y, 0, 0), 0);
  // Clearing gives the cells back.
  ASSERT_EQ(OVPCLR("G", s.x, s.y), 0);
  EXPECT_TRUE(occupied_cells("G").empty());
}

// OVPFIT only reports a shift, while OVPFTM also marks the shifted shape. Shifts of 1 and 2 still
// meet marked cells, the second through the vertex cell (2, 4), so 3 is the first free one and a
// search distance of 2 ends with status 7.
TEST_F(TemplatesTest, SearchFindsTheNearestFreeRing) {
  const Square s = square(2, 2, 4, 4);
  ASSERT_EQ(OVPPUT("G", s.x, s.y), 0);
  const maps::TemplateFit fit = OVPFIT("G", 3, 1, s.x, s.y);
  EXPECT_EQ(fit.status, 0);
  EXPECT_NEAR(fit.dx, 3, 1e-6);
  EXPECT_NEAR(fit.dy, 0, 1e-6);
  EXPECT_EQ(OVPFIT("G", 2, 1, s.x, s.y).status, 7);
  const maps::TemplateFit put = OVPFTM("G", 3, 1, s.x, s.y);
  EXPECT_EQ(put.status, 0);
  EXPECT_NEAR(put.dx, 3, 1e-6);
  // Seven cells from the first square and seven from its copy three columns on, with none shared.
  EXPECT_EQ(occupied_cells("G").size(), 14U);
  const Cells marked = occupied_cells("G");
  for (const Cell c :
       {Cell{2, 5}, Cell{2, 6}, Cell{3, 5}, Cell{3, 6}, Cell{2, 7}, Cell{4, 5}, Cell{4, 7}})
    EXPECT_NE(std::ranges::find(marked, c), marked.end()) << c.row << " " << c.column;
  // A shape that fits where it is is given back unshifted.
  const Square free = square(7, 7, 8, 8);
  const maps::TemplateFit here = OVPFIT("G", 3, 1, free.x, free.y);
  EXPECT_EQ(here.status, 0);
  EXPECT_EQ(here.dx, 0);
}

TEST_F(TemplatesTest, ShapesAndSearchesAreRefused) {
  const Square s = square(2, 2, 4, 4);
  const std::array<float, 3> three{1, 2, 1};
  std::array<float, 5> open = s.x;
  // The last x no longer equals the first, 2, so the ring is open.
  open[4] = 3;
  EXPECT_EQ(OVPPUT("G", three, three), 1);
  EXPECT_EQ(OVPPTR("G", open, s.y, 0, 0), 2);
  EXPECT_EQ(OVPFIT("G", 3, 1, open, s.y).status, 2);
  EXPECT_EQ(OVPPUT("NONE", s.x, s.y), 3);
  const Square outside = square(20, 20, 22, 22);
  // Marking a shape wholly outside succeeds without touching a cell, whereas testing it gives 4.
  // The search reports that same answer with 100 added, 104, which keeps it apart from its own
  // status 4 for a bad distance.
  EXPECT_EQ(OVPPUT("G", outside.x, outside.y), 0);
  EXPECT_TRUE(occupied_cells("G").empty());
  EXPECT_EQ(OVPPTR("G", outside.x, outside.y, 0, 0), 4);
  EXPECT_EQ(OVPFIT("G", 3, 1, outside.x, outside.y).status, 104);
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(OVPFIT("G", 0, 1, s.x, s.y).status, 4);
  EXPECT_EQ(OVPFIT("G", inf, 1, s.x, s.y).status, 4);
  // The step may not exceed the distance; a step of zero or not a number gets 6 instead.
  EXPECT_EQ(OVPFIT("G", 1, 2, s.x, s.y).status, 5);
  EXPECT_EQ(OVPFIT("G", 3, nan, s.x, s.y).status, 6);
  EXPECT_EQ(OVPFIT("G", 3, 0, s.x, s.y).status, 6);
  // Nowhere free on a full template.
  const Square all = square(0, 0, 10, 10);
  ASSERT_EQ(OVPPUT("G", all.x, all.y), 0);
  EXPECT_EQ(OVPFIT("G", 30, 0.5, s.x, s.y).status, 7);
  // Emptying "G" first makes sure the answers below come from the absent mask template and not
  // from occupied cells.
  ASSERT_EQ(OVPRSE("G"), 0);
  // The mask template is asked for while the option is on.
  OVPFLG(1);
  const Square free = square(7, 7, 8, 8);
  EXPECT_EQ(OVPPTR("G", free.x, free.y, 0, 0), 3);
  EXPECT_EQ(OVPFIT("G", 3, 1, free.x, free.y).status, 103);
}

TEST_F(TemplatesTest, EdgesAndNarrowTemplates) {
  // Touching the extent from outside is no longer apart: the cells next to it are reached.
  const Square touching = square(-2, 2, 0, 4);
  // Nothing is marked on "G", so the 5 comes from reaching cells beyond the grid's edge.
  EXPECT_EQ(OVPPTR("G", touching.x, touching.y, 0, 0), 5);
  // A vertex one and a half cells below the low edge falls in column 0.
  const Square low = square(-1.5F, 5, 0.2F, 5.2F);
  ASSERT_EQ(OVPPUT("G", low.x, low.y), 0);
  // The shape ends at 0.2 and 5.2, short of the cell centre (0.5, 5.5), so this cell comes from
  // the vertices alone.
  EXPECT_EQ(occupied_cells("G"), (Cells{{5, 0}}));
  // An extent narrower than a cell has no columns: nothing fits in it.
  ASSERT_EQ(OVPDEF("THIN", 0, 0, 0.5, 10, 1), 0);
  EXPECT_EQ(template_grid("THIN")->columns, 0);
  const Square inside = square(0.1F, 1, 0.4F, 2);
  // Marking succeeds although there is no column to mark, while the test below refuses the same
  // shape.
  EXPECT_EQ(OVPPUT("THIN", inside.x, inside.y), 0);
  EXPECT_EQ(OVPPTR("THIN", inside.x, inside.y, 0, 0), 5);
}

// A reset empties the cells and keeps the grid; a deletion removes the template itself. An unknown
// name gives 1 in both, but the calls for all templates still return 0 when none are left.
TEST_F(TemplatesTest, ResetsAndDeletions) {
  const Square s = square(2, 2, 4, 4);
  ASSERT_EQ(OVPPUT("G", s.x, s.y), 0);
  EXPECT_EQ(OVPRSE("NONE"), 1);
  EXPECT_EQ(OVPRSA(), 0);
  EXPECT_TRUE(occupied_cells("G").empty());
  EXPECT_TRUE(template_grid("G").has_value());
  EXPECT_EQ(OVPDEL("NONE"), 1);
  EXPECT_EQ(OVPDEL("G"), 0);
  EXPECT_FALSE(template_grid("G").has_value());
  EXPECT_EQ(OVPDLA(), 0);
  EXPECT_EQ(OVPRSA(), 0);
}

}  // namespace
}  // namespace zor::drawing::labels
