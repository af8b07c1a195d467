// Zoom, pan and full views of canvas 1, whose class works in map units; values worked by hand
// from the 107.9844 by 34.8 inch page, limits 0..10 by 0..10 and the extent 0..100 by 0..50.
#include "display/maps/canvas_views.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/maps/maps.h"
#include "display/maps_fixture.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;

class CanvasViewTest : public MapsTest {
 protected:
  CanvasViewTest() {
    MAPLMT(0, 0, 10, 10);
    MAPEXT(0, 0, 100, 50);
    EXPECT_EQ(CUNITS(3), Status::ok);
    window_calls().redraw_canvas = [this](std::int32_t window) { repainted.push_back(window); };
  }

  /// The page extent is single precision: a box taken from it is good to about 1e-4.
  static void expect_extent(const Box4& want, double tolerance = 1e-9) {
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(VALMAP(37 + i), want[i], tolerance) << i;
  }

  std::vector<std::int32_t> repainted;
};

TEST_F(CanvasViewTest, ZoomsAroundTheCentre) {
  CANZM2(0, 4, 0, 0, 0, 0);
  expect_extent({25, 12.5, 75, 37.5});
  EXPECT_DOUBLE_EQ(VALMAP(1), 0.2);
  CANZM2(0, 5, 0, 0, 0, 0);
  expect_extent({0, 0, 100, 50});
  EXPECT_DOUBLE_EQ(VALMAP(1), 0.1);
  EXPECT_EQ(repainted, (std::vector<std::int32_t>{workstation_window, workstation_window}));
  CANZM2(0, 3, 80, 40, 20, 10);
  expect_extent({20, 10, 80, 40});
}

TEST_F(CanvasViewTest, PansTheCanvasBoxCentre) {
  const Box4 box = CANGBX();
  EXPECT_NEAR(box[2], 1079.844, 1e-3);
  EXPECT_NEAR(box[3], 348.0, 1e-4);
  CANPN2(0, 549.922, 179.0);
  expect_extent({10, 5, 110, 55}, 1e-3);
  CANPN2(0, 539.922, 174.0);
  expect_extent({0, 0, 100, 50}, 1e-3);
}

TEST_F(CanvasViewTest, DynamicPanKeepsTheMiddleThirdOffTheWorkstation) {
  window_calls().dynamic_pan = [] { return 1; };
  CANZM2(0, 5, 0, 0, 0, 0);
  expect_extent({-50, -25, 150, 75});
  window_calls().select_canvas = [](std::int32_t window) {
    (void)CANCUR(window);
    return 0;
  };
  const NewCanvas other = CANCIN(12, 1, nullptr);
  ASSERT_EQ(other.status, Status::ok);
  MAPEXT(0, 0, 90, 30);
  CANZM2(12, 5, 0, 0, 0, 0);
  // Twice (0..90, 0..30) is (-45..135, -15..45); its middle third (15..75, 5..25).
  expect_extent({15, 5, 75, 25});
}

TEST_F(CanvasViewTest, ScaleOneShowsTheWholePageAboutAPoint) {
  // A map unit is a page unit: the 107.9844 by 34.8 page of map units, centred on (50, 20).
  CANS12(0, 0, 50, 20);
  expect_extent({50 - 53.9922, 20 - 17.4, 50 + 53.9922, 20 + 17.4}, 1e-4);
  EXPECT_EQ(repainted, (std::vector<std::int32_t>{workstation_window}));
}

TEST_F(CanvasViewTest, ListsTheCanvas) {
  const MessageCapture capture;
  CANINW(0, "main");
  EXPECT_THAT(capture.texts(), ::testing::Contains("\nmain:"));
  EXPECT_THAT(capture.texts(), ::testing::Contains(" Map extent: 0.000 0.000 1079.844 348.000"));
}

TEST_F(CanvasViewTest, GivesTheExtentOfAWindowsCanvasAsALine) {
  const std::optional<CanvasExtent> current = CANEXW(0);
  ASSERT_TRUE(current);
  EXPECT_NEAR(current->box[2], 1079.844, 1e-3);
  EXPECT_EQ(current->text, "Map extent: 0.000 0.000 1079.844 348.000");
  const std::optional<CanvasExtent> workstation = CANEXW(workstation_window);
  ASSERT_TRUE(workstation);
  EXPECT_EQ(workstation->text, current->text);
  // A window that no canvas shows has no extent.
  EXPECT_FALSE(CANEXW(77));
}

}  // namespace
}  // namespace zor::drawing::test
