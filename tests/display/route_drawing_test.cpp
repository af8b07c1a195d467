// Routes and sections drawn on the map and on the stripmap, into a plot file read back by the
// script over its layout. The map is laid out so that map (x, y) lands on page ((x + 2) / 2,
// (y + 1) / 2). The coverage "roads" has three level arcs, at y 2, 5 and 8 from x 0 to 20, and
// the route system BUS routes 30, 10 and 20 in that order, one on each arc.
#include "display/routes/route_drawing.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/maps/graphs.h"
#include "display/maps/maps.h"
#include "display/maps/marker_edits.h"
#include "display/maps/pages.h"
#include "display/maps/symbol_tables.h"
#include "display/maps_fixture.h"
#include "display/routes/segment_drawing.h"
#include "display/routes/stripmap_graphs.h"
#include "display/routes/symbol_classes.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_maintenance.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/bytes.h"
#include "zorlib/routes/sections.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::routes;
using ::testing::ElementsAre;

using PenRun = std::vector<std::pair<double, double>>;

// Draws routes and sections through the SW, CDW and SEG calls and compares the pen runs read back
// from the plot file. The fixture lays out the map, registers a line symbol and writes the
// coverage whose section records are described by these rows; a row names its route by record
// number, not by identifier. A drawing follows the order SWOPEN, SWSYS, SWINIT, draw, SWEND, and
// runs() comes last because it ends the plot. Selections, symbol tables and the stripmap switch
// are shared state, which the fixture's destructor puts back for the next test. Failures are
// judged by a result of -1 and the captured messages.
struct Row {
  std::int32_t route;
  std::int32_t arc;
  float from_measure, to_measure, from_position, to_position;
};

class RouteDrawing : public MapsTest {
 protected:
  RouteDrawing() {
    selections::SELINI();
    maps::reset_symbol_tables();
    maps::MAPLMT(0, 0, 12, 6);
    // The extent is 24 by 12 map units on a page of 12 by 6 inches, so one inch is two map units
    // in both directions. The offset and thinning tests rely on this.
    maps::MAPEXT(-2, -1, 22, 11);
    EXPECT_EQ(maps::CUNITS(2), maps::Status::ok);
    maps::LineTable& lines = maps::clncmn();
    // The count is raised before it is used as the index, so the first row added to an empty table
    // is row 1, and the count then names the new row for first_row.
    lines.rows[++lines.count] = maps::LineRow{.width = 0.01F, .type = 8, .owner = 1000};
    lines.first_row[1000] = lines.count;
    maps::CLNSYM(1000);
    // A separate void method, because a fatal assertion returns from its function and cannot stand
    // in a constructor.
    make_roads();
  }
  ~RouteDrawing() override {
    selections::SELEND();
    // Several tests switch the stripmap on and do not switch it off themselves.
    set_stripmap(false);
    maps::reset_symbol_tables();
  }

  static void make_roads() {
    ASSERT_EQ(CCREAT("roads"), Status::ok);
    {
      const auto arcs = ARCCRE("roads");
      for (const double y : {2.0, 5.0, 8.0})
        ASSERT_TRUE(ARCWT(*arcs, Arc{.points = {{0, y}, {20, y}}}));
    }
    {
      auto table = DABCAT("roads", FeatureClass::route, "BUS");
      Record row = DABIBF(*table);
      const auto id = DABEXI(*table, "BUS-ID");
      // Record numbers 1, 2 and 3 hold identifiers 30, 10 and 20. Neither order matches the other,
      // so a mix-up of number and identifier shows in the drawing.
      for (const int route : {30, 10, 20}) {
        ASSERT_EQ(row.set(*id, route), EncodeStatus::ok);
        ASSERT_EQ(DABPUT(*table, record_count(*table) + 1, row), Status::ok);
      }
    }
    // Positions are percentages along the arc: the second route takes 0 to 50 of an arc 20 long,
    // so x 0 to 10, and the third takes 50 to 100, so x 10 to 20.
    write_sections({{1, 1, 10, 100, 0, 100}, {2, 2, 10, 50, 0, 50}, {3, 3, 20, 100, 50, 100}});
  }

  static void write_sections(const std::vector<Row>& rows, const char* system = "BUS") {
    ASSERT_EQ(DABCAT("roads", FeatureClass::section, system).close(), Status::ok);
    const auto channel = SECOPN2("roads", system, TableAccess::write);
    for (const Row& row : rows) {
      std::string record;
      // The order of the writes is the record's layout: two integers and four reals, 24 bytes in
      // the machine's own byte order, and then the fill.
      ByteWriter out(record, std::endian::native);
      out.write(row.route);
      out.write(row.arc);
      for (const float real :
           {row.from_measure, row.to_measure, row.from_position, row.to_position})
        out.write(real);
      out.text("", 8, '\0');
      ASSERT_EQ(SECWTR(*channel, SECREC(*channel) + 1, record), Status::ok);
    }
  }

  /// The pen runs of the plot so far, rounded to 1e-5 inch.
  static std::vector<PenRun> runs() {
    // The plot has to be ended before its file is read, so nothing can be drawn for the test after
    // this call.
    end_plot();
    std::vector<PenRun> all;
    for (const PlotRecordLine& r : read_plot("maps.plt").records) {
      // Rounding lets most tests compare the runs with plain decimals by equality.
      const std::pair<double, double> at{std::round(r.x * 1e5) / 1e5, std::round(r.y * 1e5) / 1e5};
      if (r.code == 1) all.push_back({at});
      // A draw before the first move has no run to join and is skipped.
      if (r.code == 2 && !all.empty()) all.back().push_back(at);
    }
    // A lone point is a move that drew nothing. A line of no length has two equal points and
    // stays.
    std::erase_if(all, [](const PenRun& run) { return run.size() < 2; });
    return all;
  }
};

/// Whether the runs match within 1e-5 inch.
[[nodiscard]] bool near(const std::vector<PenRun>& drawn, const std::vector<PenRun>& expected) {
  // Equal counts are needed before the points are indexed in step. The order of the runs counts as
  // well.
  if (drawn.size() != expected.size()) return false;
  for (std::size_t r = 0; r < drawn.size(); ++r) {
    if (drawn[r].size() != expected[r].size()) return false;
    for (std::size_t p = 0; p < drawn[r].size(); ++p)
      if (std::abs(drawn[r][p].first - expected[r][p].first) > 1e-5 ||
          std::abs(drawn[r][p].second - expected[r][p].second) > 1e-5)
        return false;
  }
  return true;
}

TEST_F(RouteDrawing, StripsFollowTheRouteIdentifiersWithStripOneAtTheTop) {
  const MessageCapture messages;
  set_stripmap(true);
  ASSERT_EQ(SWOPEN(), 0);
  ASSERT_EQ(SWSYS("roads", "BUS"), 0);
  ASSERT_EQ(SWINIT(), 0);
  EXPECT_EQ(strip_count(), 4.0);
  // Strips are numbered by rising identifier, 10, 20, 30, whatever the record order. Strip n is
  // drawn at height 4 - n, so route 30 on strip 3 lies at height 1 and route 10 on strip 1 at
  // height 3.
  EXPECT_EQ(SEGIDX(30), 3);
  EXPECT_EQ(SEGIDX(10), 1);
  EXPECT_EQ(SEGIDX(20), 2);
  EXPECT_EQ(SEGIDX(40), std::nullopt);
  // A thousandth of the measure range, which is 100 - 10 = 90.
  EXPECT_FLOAT_EQ(SEGTOL(), 0.09F);
  // The graph covers the whole page: measures 10 .. 100 across, strips 0 .. 4 up.
  const double width = maps::VALPGE(2);
  const double height = maps::VALPGE(3);
  const auto page = [&](double m, double y) {
    // Measure 10 falls on the left edge and 100 on the right; measure 55 would be half way across.
    return std::pair{(m - 10) / 90 * width, y / 4 * height};
  };
  EXPECT_EQ(CDWRLN("roads", "BUS", {}), 0);
  // A section beside the range is held to it, one beyond it is not drawn.
  EXPECT_EQ(SEGGLN(5, 15, 1, current_symbol, 0, false, MarkerTurn::none), 0);
  EXPECT_EQ(SEGGLN(120, 130, 1, current_symbol, 0, false, MarkerTurn::none), 0);
  SWEND();
  EXPECT_EQ(maps::VALMAP(5), 2.0);
  // The first three runs come in record order, routes 30, 10 and 20. The last is the section 5 to
  // 15 on strip 1, cut to begin at measure 10.
  EXPECT_TRUE(near(runs(), {{page(10, 1), page(100, 1)},
                            {page(10, 3), page(50, 3)},
                            {page(20, 2), page(100, 2)},
                            {page(10, 3), page(15, 3)}}));
  EXPECT_THAT(messages.texts(), ElementsAre());
}

TEST_F(RouteDrawing, RoutesAndSectionsFollowTheirArcsOnTheMap) {
  ASSERT_EQ(SWOPEN(), 0);
  ASSERT_EQ(SWSYS("roads", "BUS"), 0);
  ASSERT_EQ(SWINIT(), 0);
  EXPECT_EQ(CDWRLN("roads", "BUS", {}), 0);
  // Sections of the second and third routes only.
  auto routes = BITCRE();
  for (const std::int32_t route : {2, 3})
    ASSERT_EQ(BITSET(*routes, route, true), Status::ok);
  // The bits are record numbers, and the pair gives 2 selected of 3.
  selections::SELUBM("roads", 8, "BUS", *routes, {2, 3});
  EXPECT_EQ(CDWSLN("roads", "BUS", {}), 0);
  SWEND();
  // The first three runs are the routes, the last two the selected sections. Route 2 lies on y 5
  // from x 0 to 10, which is page (1, 3) to (6, 3).
  EXPECT_THAT(runs(), ElementsAre(PenRun{{1, 1.5}, {11, 1.5}}, PenRun{{1, 3}, {6, 3}},
                                  PenRun{{6, 4.5}, {11, 4.5}}, PenRun{{1, 3}, {6, 3}},
                                  PenRun{{6, 4.5}, {11, 4.5}}));
}

TEST_F(RouteDrawing, ARouteSelectionOfNothingDrawsNothing) {
  selections::SELUBM("roads", 8, "BUS", *BITCRE(), {0, 3});
  ASSERT_EQ(SWOPEN(), 0);
  ASSERT_EQ(SWINIT(), 0);
  // Having nothing to draw is a success, not a failure.
  EXPECT_EQ(CDWRLN("roads", "BUS", {}), 0);
  EXPECT_EQ(CDWSLN("roads", "BUS", {}), 0);
  SWEND();
  EXPECT_TRUE(runs().empty());
}

TEST_F(RouteDrawing, FailuresAreReportedAndEndTheDrawing) {
  const MessageCapture messages;
  EXPECT_EQ(SWSYS("nowhere", "BUS"), -1);
  EXPECT_EQ(SWSYS("roads", "TRAM"), -1);
  EXPECT_EQ(CDWRLN("roads", "TRAM", {}), -1);
  EXPECT_EQ(CDWRLN("roads", "BUS", {.symbol_item = "NOSUCH"}), -1);
  {
    auto table = DABOAT("roads", FeatureClass::route, "BUS", TableAccess::update);
    // A character item exists but cannot give a symbol number, which is a different refusal from
    // the missing item above.
    ASSERT_EQ(DABADI(*table, {"NAME", ItemType::character, 8, 8}), AddItemStatus::ok);
  }
  EXPECT_EQ(CDWRLN("roads", "BUS", {.symbol_item = "NAME"}), -1);
  set_stripmap(true);
  // A route system of sections alone.
  write_sections({{1, 1, 0, 10, 0, 100}}, "RAIL");
  EXPECT_EQ(CDWSLN("roads", "RAIL", {}), -1);
  EXPECT_THAT(
      messages.texts(),
      ElementsAre(
          "Coverage nowhere does not exist", "Route-system TRAM does not exist in coverage roads",
          "Unable to open section table for route system TRAM",
          "NOSUCH does not exist within ROADS.RATBUS", "Unable to access symbol item NOSUCH",
          "Item must be numeric", "Unable to access symbol item NAME",
          "Unable to open RAT for route system RAIL", "RAT must exist for stripmapping."));
}

TEST_F(RouteDrawing, ARouteTableCutShortFailsTheDrawing) {
  namespace fs = std::filesystem;
  const fs::path rows = "roads/bus.rat";
  ASSERT_TRUE(fs::exists(rows));
  // The file still exists but ends short of its full length, so the failure comes from its
  // contents and not from a missing table.
  fs::resize_file(rows, fs::file_size(rows) - 3);
  set_stripmap(true);
  ASSERT_EQ(SWOPEN(), 0);
  const MessageCapture messages;
  EXPECT_EQ(SWSYS("roads", "BUS"), -1);
  EXPECT_EQ(CDWRLN("roads", "BUS", {}), -1);
  EXPECT_THAT(messages.texts(), ElementsAre("Unable to open route table for route system BUS",
                                            "Error getting stripmap extent",
                                            "Unable to open route table for route system BUS"));
}

TEST_F(RouteDrawing, ASectionThatCannotBeReadFailsTheStripmap) {
  write_sections({{1, 1, 10, 50, 0, 50}, {1, 1, 50, 100, 50, 100}, {2, 2, 10, 50, 0, 50}});
  {
    auto table = DABOAT("roads", FeatureClass::section, "BUS", TableAccess::update);
    // The deleted record lies between two good ones, so reading has to fail part way through the
    // table. SWSYS meets it because the stripmap's extent comes from the sections' measures.
    ASSERT_EQ(DABDEL(*table, 2), Status::ok);
    ASSERT_EQ(table.close(), Status::ok);
  }
  set_stripmap(true);
  ASSERT_EQ(SWOPEN(), 0);
  const MessageCapture messages;
  EXPECT_EQ(SWSYS("roads", "BUS"), -1);
  EXPECT_THAT(messages.texts(), ElementsAre("Unable to read section table for route system BUS",
                                            "Error getting stripmap extent"));
}

TEST(SymbolClasses, AValueIsItsOwnSymbolTruncatedAndHeld) {
  EXPECT_EQ(CLAGET(3.7), 3);
  // Truncation goes towards zero, not down to -4.
  EXPECT_EQ(CLAGET(-3.7), -3);
  EXPECT_EQ(CLAGET(1e12), 2147483647);
  // The lower limit mirrors the upper one, so it is one above the smallest 32-bit integer.
  EXPECT_EQ(CLAGET(-1e12), -2147483647);
  const std::vector<float> breaks{10, 20, 30};
  set_class_breaks(breaks);
  EXPECT_EQ(CLAGET(5), 1);
  // 25 lies between the breaks 20 and 30 and so falls in class 3; 35 is beyond the last break and
  // is held there.
  EXPECT_EQ(CLAGET(25), 3);
  EXPECT_EQ(CLAGET(35), 3);
  // The breaks outlast the test, so they are taken away again.
  set_class_breaks({});
}

TEST_F(RouteDrawing, SegmentsAreEventsOrLinesWithTheirOffsets) {
  std::vector<Point> two{{0, 2}, {10, 2}};
  // An event needs three points: the middle one is its place, and two points are refused.
  EXPECT_EQ(SEGDLN(two, 0, true, MarkerTurn::none, current_symbol, 0), -1);
  std::vector<Point> event{{0, 2}, {5, 2}, {10, 2}};
  EXPECT_EQ(SEGDLN(event, 0, true, MarkerTurn::across, current_symbol, 0), 0);
  // The line runs along x, so a marker across it is turned by -90 degrees and one along it by 0.
  EXPECT_EQ(maps::VALCMK(7), -90.0F);
  EXPECT_EQ(SEGDLN(event, 0, true, MarkerTurn::along, current_symbol, 0), 0);
  EXPECT_EQ(maps::VALCMK(7), 0.0F);
  // An event drawn as a line is a line of no length at the event point.
  EXPECT_EQ(SEGDLN(event, 0, false, MarkerTurn::none, current_symbol, 0), 0);
  EXPECT_EQ(event, (std::vector<Point>{{5, 2}, {5, 2}}));
  // One inch to the left is two map units up.
  std::vector<Point> line{{0, 2}, {10, 2}};
  EXPECT_EQ(SEGDLN(line, 10, false, MarkerTurn::none, current_symbol, 1.0), 0);
  // The event (5, 2) lands on page (3.5, 1.5). The offset raises the line from y 2 to y 4, which
  // is page 2.5.
  EXPECT_THAT(runs(), ElementsAre(PenRun{{3.5, 1.5}, {3.5, 1.5}}, PenRun{{1, 2.5}, {6, 2.5}}));
}

TEST_F(RouteDrawing, TheToleranceIsTheSmallestOfTheCoverages) {
  ASSERT_EQ(CCREAT("fine"), Status::ok);
  const auto fuzzy = [](double value) {
    return std::vector<Tolerance>{{ToleranceCode::fuzzy, ToleranceState::verified, value}};
  };
  ASSERT_EQ(TOLSET("roads", fuzzy(0.5)), Status::ok);
  ASSERT_EQ(TOLSET("fine", fuzzy(0.2)), Status::ok);
  ASSERT_EQ(SDOPN(), 0);
  // Before a coverage is named the tolerance is a huge value, which the first real one undercuts.
  EXPECT_EQ(SDTOL(), 1.0E35);
  EXPECT_EQ(SDSYS("roads"), 0);
  EXPECT_EQ(SDSYS("fine"), 0);
  EXPECT_EQ(SDTOL(), 0.2);
}

TEST_F(RouteDrawing, ThinningIsTakenOverFromTheLineSymbolsAndGivenBack) {
  std::vector<Point> line{{0, 0}, {5, 0.001}, {10, 0}};
  ASSERT_EQ(SDOPN(), 0);
  ASSERT_EQ(SDINIT(), 0);
  WEDPTS(line);
  EXPECT_EQ(line.size(), 3U);
  SDEND();
  // SDINIT takes thinning over by clearing this switch, and SDEND sets it again. The tolerance of
  // 0.01 inch becomes 0.02 map units, and the middle point, 0.001 off the line, is dropped.
  maps::clncmn().reduce = true;
  maps::clncmn().tolerance = 0.01F;
  ASSERT_EQ(SDINIT(), 0);
  EXPECT_FALSE(maps::clncmn().reduce);
  EXPECT_NEAR(weed_tolerance(), 0.02, 1e-8);
  WEDPTS(line);
  EXPECT_EQ(line, (std::vector<Point>{{0, 0}, {10, 0}}));
  SDEND();
  EXPECT_TRUE(maps::clncmn().reduce);
}

}  // namespace
}  // namespace zor::drawing::test
