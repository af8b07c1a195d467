// The page templates at a new page and the overposting test of text outlines, on the set-up's
// map of page units.
#include "display/labels/page_overposting.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "display/labels/labels_fixture.h"
#include "display/labels/templates.h"
#include "display/maps/maps.h"
#include "display/maps/overposting.h"
#include "display/maps/pages.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::labels {
namespace {

using test::LabelsTest;

// A closed ring, with x and y in separate arrays as the template calls take them.
struct Outline {
  std::array<float, 5> x;
  std::array<float, 5> y;
};

// The first corner is repeated as the fifth point, because a ring left open is refused.
Outline box(float x0, float y0, float x1, float y1) {
  return {{x0, x1, x1, x0, x0}, {y0, y0, y1, y1, y0}};
}

// Sets up the shared overposting state for one page template. The name is padded to 30 characters
// (9 + 21), and the box starts at zero so that a test can see the new page fill it. The destructor
// resets the state and turns the mask option off for later tests.
class PageTemplates : public LabelsTest {
 protected:
  PageTemplates() {
    maps::OverpostState& o = maps::ovpcmn();
    o.name = "OVERPOST1" + std::string(21, ' ');
    o.box = {0, 0, 0, 0};
    o.cell_size = 0.1F;
    o.active = {1};
  }
  ~PageTemplates() override {
    maps::OVPINI();
    OVPFLG(0);
  }
};

TEST_F(PageTemplates, ANewPageBuildsThePageAndMaskTemplates) {
  maps::PGESIZ(11, 8.5);
  maps::MAPLMT(1, 1, 10, 7.5);
  maps::MAPEXT(1, 1, 10, 7.5);
  maps::NEWPAG();
  EXPECT_FLOAT_EQ(maps::ovpcmn().box[2], 11);
  EXPECT_FLOAT_EQ(maps::ovpcmn().box[3], 8.5);
  ASSERT_TRUE(template_grid("OVERPOST1").has_value());
  ASSERT_TRUE(template_grid("TEMPLATE1").has_value());
  OVPFLG(1);
  const Outline inside = box(2, 2, 3, 3);
  const Outline margin = box(0.2F, 0.2F, 0.8F, 0.8F);
  EXPECT_EQ(OVPPTR("OVERPOST1", inside.x, inside.y, 0, 0), 0);
  // Nothing has been put on OVERPOST1 yet, so this refusal comes from the mask: the square lies in
  // the margin of width 1 between the page edge and the map.
  EXPECT_EQ(OVPPTR("OVERPOST1", margin.x, margin.y, 0, 0), 5);
  ASSERT_EQ(OVPPUT("OVERPOST1", inside.x, inside.y), 0);
  const auto mask_cells = occupied_cells("TEMPLATE1").size();
  EXPECT_GT(mask_cells, 0U);
  // A new page of the same size frees the page template and keeps the mask.
  maps::NEWPAG();
  EXPECT_TRUE(occupied_cells("OVERPOST1").empty());
  EXPECT_EQ(occupied_cells("TEMPLATE1").size(), mask_cells);
}

// Option 1 works on the name held in the state and gives no value while that name is blank. Option
// 0 works on the name passed in, ignoring trailing blanks, and gives -1 for an unknown one.
// Another option, here 2, aborts with a message.
TEST_F(PageTemplates, ResetsByNameOrSlot) {
  maps::ovpcmn().name = std::string(30, ' ');
  EXPECT_FALSE(OVPRST(1, "").has_value());
  maps::ovpcmn().name = "OVERPOST1" + std::string(21, ' ');
  ASSERT_TRUE(OVPRST(1, "").has_value());
  EXPECT_EQ(OVPRST(0, "OTHER"), -1);
  EXPECT_EQ(OVPRST(0, "OVERPOST1   "), 0);
  MessageCapture messages;
  EXPECT_THROW((void)OVPRST(2, ""), CommandAborted);
  EXPECT_NE(messages.text().find("Bad option code."), std::string::npos);
}

// Runs after the PageTemplates constructor, so the template takes the name set there. The square
// from 2 to 4 is occupied before each test.
class TextOverposting : public PageTemplates {
 protected:
  TextOverposting() {
    maps::ovpcmn().box = {0, 0, 10, 10};
    EXPECT_EQ(OVPDEF("OVERPOST1", 0, 0, 10, 10, 0.5), 0);
    const Outline taken = box(2, 2, 4, 4);
    EXPECT_EQ(OVPPUT("OVERPOST1", taken.x, taken.y), 0);
  }
};

TEST_F(TextOverposting, TestFirstRefusesWithoutMarking) {
  maps::OverpostState& o = maps::ovpcmn();
  o.text_search = 0;
  o.text_test_first = 1;
  std::array<double, 5> x{3, 5, 5, 3, 3};
  std::array<double, 5> y{3, 3, 5, 5, 3};
  const auto before = occupied_cells("OVERPOST1").size();
  // The outline shares the area from 3 to 4 with the occupied square. With the search off, it is
  // refused and the cells stay as they were.
  EXPECT_EQ(OVPTXT(x, y), 5);
  EXPECT_EQ(occupied_cells("OVERPOST1").size(), before);
  std::array<double, 5> fx{6, 7, 7, 6, 6};
  std::array<double, 5> fy{6, 6, 7, 7, 6};
  EXPECT_EQ(OVPTXT(fx, fy), 0);
  EXPECT_GT(occupied_cells("OVERPOST1").size(), before);
}

TEST_F(TextOverposting, SearchMovesTheOutlineToAFreePlace) {
  maps::OverpostState& o = maps::ovpcmn();
  o.distance = 4;
  o.step = 1;
  std::array<double, 5> x{3, 4, 4, 3, 3};
  std::array<double, 5> y{3, 3, 4, 4, 3};
  EXPECT_EQ(OVPTXT(x, y), 0);
  // A shift of 1 is not enough, since the corner (4, 4) is itself marked. At a shift of 2 the
  // outline is free, and the new coordinates are written back into the caller's arrays.
  EXPECT_NEAR(x[0], 5, 1e-5);
  EXPECT_NEAR(y[0], 3, 1e-5);
  EXPECT_NEAR(x[2], 6, 1e-5);
  // Nowhere free and no test first: marked where it is, and drawn.
  o.distance = 0.5;
  o.step = 0.5;
  std::array<double, 5> cx{2.5, 3.5, 3.5, 2.5, 2.5};
  std::array<double, 5> cy{2.5, 2.5, 3.5, 3.5, 2.5};
  EXPECT_EQ(OVPTXT(cx, cy), 0);
  EXPECT_EQ(cx[0], 2.5);
  o.text_test_first = 1;
  // The same outline with the test first now returns the search's status for no free place,
  // instead of being marked where it is.
  EXPECT_EQ(OVPTXT(cx, cy), 7);
  // Overposting off: nothing is asked.
  o.active.clear();
  EXPECT_EQ(OVPTXT(cx, cy), 0);
}

}  // namespace
}  // namespace zor::drawing::labels
