// The canvas table with a recording window layer whose windows select without a client area.
#include "display/maps/canvases.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/device_table.h"
#include "display/kernel/output_dispatch.h"
#include "display/maps/graphs.h"
#include "display/maps/maps.h"
#include "display/maps/overflow_text.h"
#include "display/maps/pages.h"
#include "display/maps/tables.h"
#include "display/maps_fixture.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;
using ::testing::Contains;

// The fixture stands in for the window layer. Each window that the canvas table asks to select is
// noted in order and passed back through CANCUR, so the table's current canvas moves as it would
// with real windows. The tests then read the table through VALCAN or tables().
class CanvasTest : public MapsTest {
 protected:
  CanvasTest() {
    window_calls().select_canvas = [this](std::int32_t window) {
      selected.push_back(window);
      (void)CANCUR(window);
      return 0;
    };
  }
  std::vector<std::int32_t> selected;
};

TEST_F(CanvasTest, FindsTheWorkstationCanvas) {
  EXPECT_EQ(CANWIN(0), Status::ok);
  EXPECT_EQ(CANCUR(0), Status::failed);
  EXPECT_EQ(VALCAN(2), 1);
  EXPECT_EQ(VALCAN(5), workstation_window);
  EXPECT_EQ(VALCAN(7), 2);
  EXPECT_EQ(CANGUI(2), 1);  // symbol windows draw in page units
  EXPECT_EQ(CANGUI(11), 0);
  // Ending the plot empties the table: item 4, the number of open canvases, drops to 0 with the
  // workstation canvas gone as well.
  end_plot();
  EXPECT_EQ(VALCAN(4), 0);
}

TEST_F(CanvasTest, RegistersAndFreesCanvases) {
  const NewCanvas second = CANCIN(7, 3, nullptr);
  ASSERT_EQ(second.canvas, 2);
  EXPECT_EQ(VALCAN(2), 2);
  EXPECT_EQ(VALCAN(4), 2);
  // Registering a canvas makes it current by itself, through a single selection of its window 7.
  EXPECT_EQ(selected, (std::vector<std::int32_t>{7}));
  EXPECT_EQ(CANKUR(2), Status::ok);  // already current: nothing selected
  EXPECT_EQ(selected.size(), 1U);
  // Canvas 2 is current when it is closed, so the table has to fall back to canvas 1. Its slot
  // then answers free_slot, while 21, past the end of the table, answers failed.
  EXPECT_EQ(CANCOT(2), Status::ok);
  EXPECT_EQ(VALCAN(2), 1);
  EXPECT_EQ(CANKUR(2), Status::free_slot);
  EXPECT_EQ(CANKUR(21), Status::failed);
}

TEST_F(CanvasTest, ANewPageSizeReachesCanvasesOfItsClassWhileThePageSizeFlagIsUp) {
  CANUNI(3, 1);  // canvases of a class in page units share their page
  ASSERT_EQ(CANCIN(7, 3, nullptr).canvas, 2);
  ASSERT_EQ(CANCIN(8, 3, nullptr).canvas, 3);
  std::vector<std::int32_t> flags;
  // Installed after both registrations, so their own selections are not in the list. It replaces
  // the fixture's callback and must still call CANCUR, or the current canvas would not follow the
  // visits.
  window_calls().select_canvas = [&](std::int32_t window) {
    flags.push_back(page_size_flag());
    (void)CANCUR(window);
    return 0;
  };
  PGESIZ(5, 4);
  EXPECT_EQ(flags, (std::vector<std::int32_t>{1, 1})) << "canvas 2, then 3 again";
  EXPECT_EQ(page_size_flag(), 0);
  // The last flag noted so far was 1. A 0 at the back therefore shows that PGEEXT selected
  // canvases too, with the flag down.
  PGEEXT(0, 0, 1, 1);
  EXPECT_EQ(flags.back(), 0) << "only a new page size raises it";
}

TEST_F(CanvasTest, RefusesAClassOutsideTheClassWords) {
  for (const int bad : {0, 11}) {
    const MessageCapture capture;
    const NewCanvas refused = CANCIN(7, bad, nullptr);
    EXPECT_EQ(refused.status, Status::free_slot);
    EXPECT_EQ(refused.canvas, 0);
    EXPECT_THAT(capture.texts(), Contains("CLASS must be between 1 & 10"));
    // The count is still 1: a refused class takes no slot.
    EXPECT_EQ(VALCAN(4), 1);
  }
}

TEST_F(CanvasTest, AtMostTwentyCanvases) {
  // Slot 1 belongs to the workstation canvas, so filling starts at 2 and each new canvas gets the
  // lowest number not yet in use.
  for (int i = 2; i <= slot_count; ++i)
    ASSERT_EQ(CANCIN(100 + i, 3, nullptr).canvas, i);
  const MessageCapture capture;
  EXPECT_EQ(CANCIN(200, 3, nullptr).status, Status::failed);
  EXPECT_THAT(capture.texts(), Contains("Maximum number of windows opened"));
}

TEST_F(CanvasTest, CreatesOnlyOnAWorkstation) {
  const MessageCapture capture;
  const NewCanvas refused = CANCRE("map", {}, {}, 0, 1, nullptr);
  EXPECT_EQ(refused.status, Status::failed);
  EXPECT_THAT(capture.texts(), Contains("DISPLAY not set to a workstation"));
}

TEST_F(CanvasTest, GraphsAndUnitsReachTheCanvasesOfTheClassButMapsStayTheirOwn) {
  ASSERT_EQ(CANCIN(7, 1, nullptr).canvas, 2);
  ASSERT_EQ(CANCIN(8, 3, nullptr).canvas, 3);
  // Registration left canvas 3 current. The changes have to start from canvas 1 to spread through
  // class 1, which holds canvases 1 and 2 but not 3.
  ASSERT_EQ(CANKUR(1), Status::ok);
  MAPEXT(0, 0, 100, 50);
  GRAXTN(0, 0, 1000, 10);
  ASSERT_EQ(CUNITS(4), Status::ok);
  const Tables& t = tables();
  EXPECT_EQ(t.graphs[2].extent.x2, 1000.0);
  EXPECT_EQ(t.graphs[3].extent.x2, empty_high);
  EXPECT_EQ(t.maps[2].units, Units::graph);
  EXPECT_EQ(t.maps[3].units, Units::page);
  EXPECT_EQ(t.maps[2].extent.x2, empty_high);  // class 1 works in map units: no map copy
  // With drawing switched off the change stays on the current canvas: canvas 2 keeps 1000 while
  // canvas 1 is given 500.
  CANDRW(0);
  GRAXTN(0, 0, 500, 10);
  EXPECT_EQ(t.graphs[2].extent.x2, 1000.0);
  EXPECT_EQ(VALCAN(2), 1);
}

TEST_F(CanvasTest, ACanvasWhoseCopiedMapCannotBeSetUpKeepsWhatItComputedBefore) {
  ASSERT_EQ(CANCIN(7, 2, nullptr).canvas, 2);
  ASSERT_EQ(CANCIN(8, 2, nullptr).canvas, 3);
  ASSERT_EQ(CANKUR(3), Status::ok);
  MAPEXT(0, 0, 100, 50);
  ASSERT_EQ(MAPSET(), Status::ok);
  Tables& t = tables();
  // A copy, not a reference: t is the live table, and the map in slot 3 is changed below.
  const MapSlot before = t.maps[3];
  ASSERT_EQ(t.maps[2].extent.x2, 100.0);  // class 2 copies its maps
  t.pages[3].extent_kind = Kind::fixed;   // canvas 3's page cannot be set up any more
  t.pages[3].extent = {0, 0, 0, 0};
  ASSERT_EQ(CANKUR(2), Status::ok);
  MAPEXT(0, 0, 400, 200);
  // Canvas 3 takes the new extent, 400 wide, but its page of no size gives no scale. Its factor
  // and offset stay those worked out for 100 by 50, while canvas 2 gets new ones.
  EXPECT_EQ(t.maps[3].extent.x2, 400.0);
  EXPECT_EQ(t.maps[3].scale_factor, before.scale_factor);
  EXPECT_EQ(t.maps[3].offset, before.offset);
  EXPECT_NE(t.maps[2].scale_factor, before.scale_factor);
}

/// The drawing loop as a layer drawer runs it; the canvases drawn on, in order.
std::vector<std::int32_t> loop_draws() {
  // A true answer from the begin phase means that this canvas is not to be drawn on. The next
  // phase then overwrites it, so only the answer of next ends the loop. The canvas is noted
  // between the two phases, before next can move on.
  std::vector<std::int32_t> drawn;
  bool more = false;
  do {
    more = CANLOP(LoopPhase::begin);
    if (!more) drawn.push_back(VALCAN(2));
    more = CANLOP(LoopPhase::next);
  } while (more);
  return drawn;
}

TEST_F(CanvasTest, TheDrawingLoopVisitsEveryMapCanvasWithOverflowOn) {
  ASSERT_EQ(CANCIN(7, 1, nullptr).canvas, 2);
  ASSERT_EQ(CANCIN(8, 3, nullptr).canvas, 3);
  ASSERT_EQ(CANCIN(9, 1, nullptr).canvas, 4);
  ASSERT_EQ(CANKUR(1), Status::ok);
  EXPECT_EQ(loop_draws(), (std::vector<std::int32_t>{1}));  // overflow mode 0: no loop

  ovfcmn().mode = 1;
  // Canvas 3 is open but of class 3, so it is left out. Afterwards canvas 1 is current again and
  // the drawing flag is back at 1.
  EXPECT_EQ(loop_draws(), (std::vector<std::int32_t>{1, 2, 4}));
  ovfcmn() = {};
  EXPECT_EQ(VALCAN(2), 1);
  EXPECT_EQ(VALCAN(3), 1);
  ASSERT_EQ(CANCOT(2), Status::ok);
  ASSERT_EQ(CANCOT(3), Status::ok);
  ASSERT_EQ(CANCOT(4), Status::ok);
  EXPECT_EQ(loop_draws(), (std::vector<std::int32_t>{1}));
}

TEST_F(CanvasTest, DamagedItemEndsTheProgram) {
  const MessageCapture capture;
  EXPECT_THROW((void)VALCAN(8), CommandAborted);
  EXPECT_THAT(capture.texts(), Contains("BAD KINFO (VALCAN)"));
}

}  // namespace
}  // namespace zor::drawing::test
