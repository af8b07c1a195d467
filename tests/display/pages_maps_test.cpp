// Pages, maps and graphs on the plot-file device, judged by values worked out by hand.
#include <algorithm>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/state.h"
#include "display/maps/composition.h"
#include "display/maps/conversions.h"
#include "display/maps/graphs.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "display/maps_fixture.h"
#include "platform/vkbase/messages.h"
#include "zorlib/display/display_services.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;
using ::testing::Contains;

constexpr double inch_tolerance = 1e-5;
constexpr float page_width = 107.9844F;
constexpr float page_height = 34.8F;

class MapTest : public MapsTest {
 protected:
  // Limits of 10 by 10 inches and an extent of 100 by 50 units give one scale for both axes, the
  // smaller of 10/100 and 10/50, or 0.1 inch a unit. The map is then 10 by 5 inches, which leaves
  // 5 inches of play in height for the positioning tests.
  MapTest() {
    MAPLMT(0, 0, 10, 10);
    MAPEXT(0, 0, 100, 50);
    EXPECT_EQ(CUNITS(3), Status::ok);
  }

  /// Where the line from (0, 0) to (100, 50) lands on the page.
  static std::array<double, 4> line_on_page() {
    const PagePoint a = TRNPGE(0, 0, 0);
    const PagePoint b = TRNPGE(100, 50, 0);
    return {a.x, a.y, b.x, b.y};
  }
};

void expect_near(const std::array<double, 4>& got, const std::array<double, 4>& want) {
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(got[i], want[i], inch_tolerance) << i;
}

TEST_F(MapTest, PlacesTheLineByAngleAndPositioningFlags) {
  EXPECT_DOUBLE_EQ(VALMAP(1), 0.1);
  EXPECT_DOUBLE_EQ(VALMAP(13), 10.0);
  struct Case {
    double angle;
    int flag;
    std::array<double, 4> line;
  };
  // A turn keeps the scale, so at 30 degrees the line's vector (10, 5) becomes (10 cos 30 - 5 sin
  // 30, 10 sin 30 + 5 cos 30) = (6.16025, 9.33013). Flag 1 centres it on (5, 5), so x starts at 5
  // - 3.08013 = 1.91987; flag 2 starts from the lower left. Without a turn the width fills the
  // limits, and the flags differ in height alone.
  const Case cases[] = {
      {0, 2, {0, 0, 10, 5}},      {30, 1, {1.91987, 0.33494, 8.08013, 9.66506}},
      {90, 1, {7.5, 0, 2.5, 10}}, {30, 2, {0, 0, 6.16025, 9.33013}},
      {0, 1, {0, 2.5, 10, 7.5}},  {0, 3, {0, 5, 10, 10}},
      {0, 4, {0, 5, 10, 10}},     {0, 5, {0, 0, 10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " flags " << c.flag);
    MAPANG(c.angle);
    MAPPOS(c.flag, 0, 0, c.flag, 0, 0);
    expect_near(line_on_page(), c.line);
  }
  MAPANG(0);
  // Flag 0 pins a given map coordinate to a given page coordinate: (50, 25) goes to (5, 5), so (0,
  // 0) falls at (5 - 50 × 0.1, 5 - 25 × 0.1) = (0, 2.5).
  MAPPOS(0, 50, 25, 0, 5, 5);
  expect_near(line_on_page(), {0, 2.5, 10, 7.5});
}

TEST_F(MapTest, MapUnitsUndoPageUnits) {
  std::mt19937_64 random(23);
  std::uniform_real_distribution<double> coordinate(-500, 500);
  for (const double angle : {0.0, 30.0, 90.0, 217.5}) {
    MAPANG(angle);
    for (int i = 0; i < 1000; ++i) {
      const double x = coordinate(random);
      const double y = coordinate(random);
      const PagePoint p = TRNPGE(x, y, 2);
      // Kind 1 says that the input is in page units, so TRNMAP has to undo the scale, offset and
      // turn that TRNPGE applied.
      const PagePoint m = TRNMAP(p.x, p.y, 1);
      ASSERT_NEAR(m.x, x, 1e-12);
      ASSERT_NEAR(m.y, y, 1e-12);
    }
  }
}

TEST_F(MapTest, WidensZeroExtentsAndRefusesBadSettings) {
  // An axis of zero width is widened by 5 % of its magnitude on each side: 0.05 × 40 = 2, so -40
  // becomes -42 to -38.
  MAPEXT(-40, 0, -40, 50);
  EXPECT_DOUBLE_EQ(VALMAP(37), -42.0);
  EXPECT_DOUBLE_EQ(VALMAP(39), -38.0);
  MAPEXT(0, 0, 100, 50);

  const MessageCapture capture;
  MAPLMT(3, 3, 3, 3);
  MAPPOS(6, 0, 0, 2, 0, 0);
  MAPSHT(3, 1, 1);
  EXPECT_THAT(capture.texts(), Contains(" Zero area for MAPLIMITS"));
  EXPECT_THAT(capture.texts(), Contains("Illegal positioning flag"));
  EXPECT_THAT(capture.texts(), Contains("Illegal shift type"));
  // Item 19 still reads the limit from the constructor, so limits with no area are refused without
  // touching those in force.
  EXPECT_DOUBLE_EQ(VALMAP(19), 10.0);
  EXPECT_DOUBLE_EQ(VALMAP(30), 2.0);

  MAPLMT(-5, 5, 0, 0);  // sums to 0: the whole page again
  EXPECT_DOUBLE_EQ(VALMAP(36), 1.0);
  EXPECT_NEAR(VALMAP(19), page_width, inch_tolerance);
}

TEST_F(MapTest, ShiftsAccumulateAndClear) {
  // Shift type 1 adds to the offset that is already there, so two shifts of 1 read as 2; type 0
  // clears the sum.
  MAPSHT(1, 1.0, 0);
  MAPSHT(1, 1.0, 0);
  EXPECT_DOUBLE_EQ(VALMAP(7), 2.0);
  EXPECT_DOUBLE_EQ(VALMAP(41), 2.0);
  MAPSHT(0, 0, 0);
  EXPECT_DOUBLE_EQ(VALMAP(7), 0.0);
}

TEST_F(MapTest, ClipExtentWithClippingOffIsTheMapLimitsInMapUnits) {
  MAPPOS(1, 0, 0, 1, 0, 0);  // offset (0, 2.5): the limits reach below and above the extent
  EXPECT_DOUBLE_EQ(VALMAP(10), 0.0);
  // With clipping off the limits take the extent's place: y = 0 on the page is (0 - 2.5) / 0.1 =
  // -25 in map units, and y = 10 is (10 - 2.5) / 0.1 = 75.
  MAPCLP(0);
  EXPECT_NEAR(VALMAP(9), 0.0, 1e-12);
  EXPECT_NEAR(VALMAP(10), -25.0, 1e-12);
  EXPECT_NEAR(VALMAP(12), 75.0, 1e-12);
  EXPECT_DOUBLE_EQ(VALMAP(16), 0.0);
}

TEST_F(MapTest, UnitsZeroReturnsToThePreviousUnits) {
  GRAXTN(0, 0, 1, 1);
  ASSERT_EQ(CUNITS(2), Status::ok);
  ASSERT_EQ(CUNITS(4), Status::ok);
  EXPECT_DOUBLE_EQ(VALMAP(5), 4.0);
  ASSERT_EQ(CUNITS(0), Status::ok);
  EXPECT_DOUBLE_EQ(VALMAP(5), 2.0);
}

TEST_F(MapTest, RefusedUnitsFailOnceAndGiveThePreviousUnitsBack) {
  ASSERT_EQ(CUNITS(2), Status::ok);
  current_map().previous_units = Units::map;
  // The state is written straight into the slot, after CUNITS has run. The next CUNITS(1) uses up
  // the refusal: it does not select units 1 but puts previous_units back, which item 5 shows as 3,
  // and the call after it goes through.
  current_map().units = Units::refused;
  EXPECT_EQ(CUNITS(1), Status::failed);
  EXPECT_DOUBLE_EQ(VALMAP(5), 3.0);
  EXPECT_EQ(CUNITS(1), Status::ok);
}

TEST_F(MapTest, AWarpKeepsTheExtentCentreAndSetsUp) {
  // A reference, not a copy: MAPSET must see the warp, and the test reads back the translation it
  // stores. For a centre at 50 that is 50 - 2 × 50 = -50, which keeps (50, 25) in place.
  MapSlot& map = current_map();
  map.warp_on = true;
  map.warp = {2, 0, 0, 2, 0, 0};
  ASSERT_EQ(MAPSET(), Status::ok);
  // The warp doubles about the centre (50, 25): (0, 0) goes to (-50, -25) in map units.
  const PagePoint p = TRNPGE(0, 0, 0);
  EXPECT_NEAR(p.x, -5.0, inch_tolerance);
  EXPECT_NEAR(p.y, -2.5, inch_tolerance);
  EXPECT_DOUBLE_EQ(map.warp[4], -50.0);
}

TEST_F(MapTest, DistancesAreInMapUnits) {
  EXPECT_DOUBLE_EQ(TRNDIS(1.0), 10.0);
  EXPECT_TRUE(CVIS({10, 10, 20, 20}));
  EXPECT_FALSE(CVIS({1000, 1000, 1100, 1100}));
  ASSERT_EQ(CUNITS(1), Status::ok);
  EXPECT_DOUBLE_EQ(TRNDIS(1.0), 1.0);
  // Page units pass unchanged, map units with kind 3 given explicitly too.
  EXPECT_DOUBLE_EQ(TRNPGE(100, 50, 3).x, 100.0);
}

TEST_F(MapTest, ExtentsOfTheWholeSurfaceAndOfTheClippedMap) {
  // The surface is the page, 107.9844 by 34.8 inches, at ten map units an inch.
  const auto surface = VGKMAPEXT();
  EXPECT_NEAR(surface[2], 1079.844, 1e-3);
  EXPECT_NEAR(surface[3], 348.0, 1e-3);
  MAPCLP(0);
  // GETMAPE answers with the extent even while clipping is off, when items 9 to 12 give the limits
  // instead; item 16 shows that asking does not turn clipping on.
  EXPECT_EQ(GETMAPE(), (std::array<double, 4>{0, 0, 100, 50}));
  EXPECT_DOUBLE_EQ(VALMAP(16), 0.0);
  const MessageCapture capture;
  MAPIMG(1);
  EXPECT_THAT(capture.texts(), Contains("Display is not set to image processor"));
  EXPECT_DOUBLE_EQ(VALMAP(22), 0.0);
}

TEST_F(MapTest, ATurnBelowTheThresholdKeepsTheClippedMapWindow) {
  // The map limits are ten inches square, a hundred map units; the extent is half as high.
  MAPCLP(1);
  const struct {
    double angle;
    double top;
  } cases[] = {{4e-8, 50}, {1e-7, 100}};
  // At 4e-8 degrees the map counts as unturned and its window ends at the extent's 50; at 1e-7 it
  // counts as turned and the window reaches the limits, 10 / 0.1 = 100. The threshold lies between
  // the two.
  for (const auto& c : cases) {
    MAPANG(c.angle);
    EXPECT_NEAR(current_map().window.y2, c.top, 1e-3) << c.angle;
  }
}

TEST_F(MapTest, OnTheImageProcessorWithoutAnImageTheMapStaysAsItWas) {
  // The image processor's inquiries answer nothing: there is no image to set the map up from.
  drawing::kernel().model = 400;
  const auto before = GETMAPE();
  const MessageCapture capture;
  MAPIMG(1);
  EXPECT_THAT(capture.texts(), Contains("No image on image processor"));
  EXPECT_EQ(GETMAPE(), before);
}

TEST_F(MapTest, ANewCanvasTakesTheSlotsOfTheHighestOfItsClass) {
  Tables& t = tables();
  t.canvases.canvas_class[3] = t.canvases.canvas_class[7] = t.canvases.canvas_class[5] = 2;
  t.maps[3].scale = 300;
  t.maps[7].scale = 700;
  t.pages[7].size_kind = Kind::follows;
  // Canvases 3 and 7 share the class of canvas 5; the slots are taken from 7, the higher number,
  // so the scale is 700 and not 300.
  TRNCPY(5);
  EXPECT_DOUBLE_EQ(t.maps[5].scale, 700.0);
  EXPECT_EQ(t.pages[5].size_kind, Kind::fixed);  // class 2 works in page units
  t.canvases.canvas_class[9] = 4;
  t.maps[9].scale = 900;
  TRNCPY(9);  // the only canvas of its class
  EXPECT_DOUBLE_EQ(t.maps[9].scale, 900.0);
  t.canvases.canvas_class[11] = 4;
  t.pages[9].size_kind = Kind::follows;
  TRNCPY(11);  // class 4 works in map units: the size kind is copied as it is
  EXPECT_EQ(t.pages[11].size_kind, Kind::follows);
  EXPECT_DOUBLE_EQ(t.maps[11].scale, 900.0);
  PGEKUR(0);
  PGEKUR(21);
  EXPECT_EQ(t.page_slot, 1);
}

using PageTest = MapsTest;

TEST_F(PageTest, FollowsTheDevice) {
  ASSERT_EQ(PGECHK(), Status::ok);
  EXPECT_NEAR(VALPGE(2), page_width, inch_tolerance);
  EXPECT_NEAR(VALPGE(3), page_height, inch_tolerance);
  EXPECT_FLOAT_EQ(VALPGE(1), 1.0F);
  EXPECT_FLOAT_EQ(VALPGE(21), VALPGE(15));
  EXPECT_FLOAT_EQ(display().VALPGE(PageItem::units_factor), 1.0F);
  EXPECT_FLOAT_EQ(display().VALPGE(PageItem::units_kind), 1.0F);
  // The field is set in the slot alone; PGECHK carries it to the display services, where the
  // factor becomes the 2.54 centimetres of an inch.
  current_page().units_kind = 2;
  ASSERT_EQ(PGECHK(), Status::ok);
  EXPECT_FLOAT_EQ(display().VALPGE(PageItem::units_factor), 2.54F);
  EXPECT_FLOAT_EQ(display().VALPGE(PageItem::units_kind), 2.0F);
}

TEST_F(PageTest, WidensAZeroWidthExtent) {
  // The widening has a floor of 1 inch on each side: 5 % of 10 is 0.5, so 10 becomes 9 to 11,
  // while 5 % of 100 gives 95 to 105.
  PGEEXT(10, 0, 10, 5);
  EXPECT_FLOAT_EQ(VALPGE(9), 9.0F);
  EXPECT_FLOAT_EQ(VALPGE(11), 11.0F);
  PGEEXT(100, 0, 100, 5);
  EXPECT_FLOAT_EQ(VALPGE(9), 95.0F);
  EXPECT_FLOAT_EQ(VALPGE(11), 105.0F);
  PGEEXT(-5, -5, -1, -1);
  EXPECT_FLOAT_EQ(VALPGE(20), 1.0F);
  EXPECT_FLOAT_EQ(VALPGE(9), 0.0F);
  EXPECT_NEAR(VALPGE(11), page_width, inch_tolerance);
}

TEST_F(PageTest, EnlargesOnlyAnExplicitExtent) {
  // A smaller page alone leaves the factor at 1. An extent given explicitly is enlarged: 107.9844
  // / 53.9922 = 2.
  PGESIZ(page_width / 2, page_height / 2);
  EXPECT_FLOAT_EQ(VALPGE(1), 1.0F);
  PGEEXT(0, 0, page_width / 2, page_height / 2);
  EXPECT_NEAR(VALPGE(1), 2.0, 1e-6);
  PGESIZ(0, 0);
  EXPECT_FLOAT_EQ(VALPGE(15), 1.0F);

  const MessageCapture capture;
  PGESIZ(-1, 5);
  PGESIZ(page_width * 2, page_height);
  EXPECT_THAT(capture.texts(), Contains("Page dimensions must be greater than zero."));
  EXPECT_THAT(capture.texts(), Contains("Warning: Pagesize exceeds device limits, scaling down"));
}

TEST_F(PageTest, PageLimits) {
  const MessageCapture capture;
  PGELMT(1, 1, 1, 5);
  EXPECT_FLOAT_EQ(VALPGE(16), 2.0F);
  // Unlike MAPLMT, limits with no area do not leave the earlier ones in force: item 16 falls from
  // 2 back to 1, as it does for four zeros.
  PGELMT(2, 2, 2, 2);
  EXPECT_THAT(capture.texts(), Contains(" Zero area for PAGELIMITS"));
  EXPECT_FLOAT_EQ(VALPGE(16), 1.0F);
  PGELMT(-1, -1, 1, 1);
  EXPECT_FLOAT_EQ(VALPGE(16), 1.0F);
  PGELMT(5, 5, 1, 1);
  const RectF& l = current_page().limits;
  EXPECT_EQ((std::array{l.x1, l.y1, l.x2, l.y2}), (std::array{1.0F, 1.0F, 5.0F, 5.0F}));
  PGELMT(0, 0, 0, 0);
  EXPECT_FLOAT_EQ(VALPGE(16), 1.0F);
}

TEST_F(PageTest, WarnsOnceWhenNoDevice) {
  end_plot();
  const MessageCapture capture;
  EXPECT_EQ(PGECHK(), Status::failed);
  EXPECT_EQ(MAPSET(), Status::failed);
  EXPECT_THAT(capture.texts(), Contains("WARNING The display device is not defined."));
}

class GraphTest : public MapsTest {
 protected:
  GraphTest() { GRALMT(1, 1, 9, 5); }
};

TEST_F(GraphTest, ScalesAndOffset) {
  GRAXTN(0, 0, 1000, 10);
  // Each axis has its own scale: 8 / 1000 = 0.008 and 4 / 10 = 0.4. The point (500, 5) then lies
  // at 1 + 500 × 0.008 = 5 and 1 + 5 × 0.4 = 3.
  EXPECT_DOUBLE_EQ(VALGRA(1), 0.008);
  EXPECT_DOUBLE_EQ(VALGRA(2), 0.4);
  EXPECT_DOUBLE_EQ(current_graph().offset[0], 1.0);
  EXPECT_DOUBLE_EQ(current_graph().offset[1], 1.0);
  const PagePoint p = TRNPGE(500, 5, 4);
  EXPECT_NEAR(p.x, 5.0, 1e-12);
  EXPECT_NEAR(p.y, 3.0, 1e-12);
  const PagePoint g = TRNGPH(5, 3, 1);
  EXPECT_NEAR(g.x, 500.0, 1e-9);
}

TEST_F(GraphTest, ReversedAndZeroAxes) {
  // A reversed axis has a negative scale, 8 / (0 - 10) = -0.8, and its larger value sits at the
  // left-hand limit.
  GRAXTN(10, 0, 0, 10);
  EXPECT_DOUBLE_EQ(VALGRA(1), -0.8);
  EXPECT_NEAR(TRNPGE(10, 0, 4).x, 1.0, 1e-12);
  EXPECT_NEAR(TRNPGE(0, 0, 4).x, 9.0, 1e-12);
  GRAXTN(40, 0, 40, 10);
  EXPECT_DOUBLE_EQ(VALGRA(3), 38.0);
  EXPECT_DOUBLE_EQ(VALGRA(5), 42.0);
}

TEST_F(GraphTest, RefusalsAndClipSwitch) {
  const MessageCapture capture;
  GRALMT(2, 2, 2, 2);
  EXPECT_THAT(capture.texts(), Contains(" Zero area for GRAPHLIMITS"));
  EXPECT_FLOAT_EQ(static_cast<float>(VALGRA(9)), 9.0F);
  // The fixture's limits already warned of the missing extent; an empty extent given again
  // clears the flag, and the warning comes once more, however often the graph is set up.
  EXPECT_EQ(GRASET(), Status::failed);
  GRAXTN(9.99e35, 9.99e35, -9.99e35, -9.99e35);
  EXPECT_EQ(GRASET(), Status::failed);
  const auto texts = capture.texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "WARNING the Graph extent is not defined"), 1);
  GRACLP(5);
  EXPECT_DOUBLE_EQ(VALGRA(11), 1.0);
}

TEST(AffineTest, ForwardAndBack) {
  double x = 0;
  double y = 0;
  EXPECT_EQ(AFFINE({2, 0, 0, 3, 10, 20}, 4, 5, x, y), 0);
  EXPECT_DOUBLE_EQ(x, 18.0);
  EXPECT_DOUBLE_EQ(y, 35.0);
  double bx = 0;
  double by = 0;
  EXPECT_EQ(AFFINV({2, 0, 0, 3, 10, 20}, x, y, bx, by), 0);
  EXPECT_DOUBLE_EQ(bx, 4.0);
  EXPECT_DOUBLE_EQ(by, 5.0);
  EXPECT_EQ(AFFINV({0, 1, -1, 0, 0, 0}, 1, 1, bx, by), 1);
}

TEST_F(PageTest, DamagedItemsEndTheProgram) {
  // A new capture for each call keeps one inquiry's message from satisfying the next check. These
  // item numbers write their message and then throw CommandAborted, so no value comes back.
  const auto ends_with = [](auto inquiry, std::string_view text) {
    const MessageCapture capture;
    EXPECT_THROW(inquiry(), CommandAborted);
    EXPECT_THAT(capture.texts(), Contains(std::string(text)));
  };
  ends_with([] { (void)VALPGE(22); }, "BAD KINFO (VALPGE)");
  ends_with([] { (void)VALPGE(0); }, "BAD KINFO (VALPGE)");
  ends_with([] { (void)VALMAP(43); }, "BAD KINFO (VALMAP)");
  ends_with([] { (void)VALGRA(12); }, "BAD KINFO (VALGRA)");
}

}  // namespace
}  // namespace zor::drawing::test
