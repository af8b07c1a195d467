// The coordinate-geometry utilities, with the editing module's operations answered by the test:
// plane geometry, directions counter-clockwise from the x axis. The edit coverage "parcels" has
// one arc, from (0, 0) through (1, 1) to (2, 0), and an arc attribute table with the COGO items.
// Drawings go into a plot file laid out so that map (x, y) lands on page ((x + 2) / 2,
// (y + 1) / 2).
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/channels/arcs/arc_channels.h"
#include "display/cogo/cogo_attributes.h"
#include "display/cogo/cogo_curves.h"
#include "display/cogo/cogo_picking.h"
#include "display/cogo/editing_module.h"
#include "display/cogo/point_ring.h"
#include "display/kernel/state.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_calls.h"
#include "display/maps_fixture.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::cogo;
using ::testing::ElementsAre;
// Runs the curve, direction, picking and listing utilities against a small coverage on disk and a
// substitute editing module made of lambdas. The utilities share state across calls: the editing
// module's state and operations, a work record of attribute text, a buffer holding one arc, and
// the selection. A test therefore sets that state first, calls a utility, and then looks at its
// answer, the shared buffers, the captured messages or the plot file. The fixture records the arcs
// that the utilities add, and clears the global tables and callbacks before and after a test.
constexpr double pi = std::numbers::pi;

class Cogo : public MapsTest {
 protected:
  Cogo() {
    // The symbol tables are global, so rows left by an earlier test would otherwise still be found
    // here.
    maps::reset_symbol_tables();
    maps::MAPLMT(0, 0, 12, 6);
    maps::MAPEXT(-2, -1, 22, 11);
    EXPECT_EQ(maps::CUNITS(2), maps::Status::ok);
    make_parcels();
    // Starts from an empty module, so the operations a test does not install stay unset and no
    // state carries over.
    editing_module() = {};
    EditingModule& m = editing_module();
    m.state.edit_cover = "parcels";
    EditingOperations& ops = m.operations;
    // atan2 answers within -pi to pi, so a chord that runs downwards has a negative direction
    // here.
    ops.direction_and_distance = [](Point a, Point b) {
      return Chord{std::atan2(b.y - a.y, b.x - a.x), std::hypot(b.x - a.x, b.y - a.y)};
    };
    // The centre lies on the perpendicular through the chord's middle, h from it, to the left of
    // a-b for a delta between 0 and pi. A chord of 2 with a delta of pi / 2 gives h = 1; at pi the
    // tangent is huge and h practically 0, which puts the centre on the chord. The chord must not
    // be 0, since it divides.
    ops.curve_centre = [this](Point a, Point b, double delta) -> std::optional<Point> {
      deltas.push_back(delta);
      const double c = std::hypot(b.x - a.x, b.y - a.y);
      const double h = c / 2 / std::tan(delta / 2);
      return Point{(a.x + b.x) / 2 - h * (b.y - a.y) / c, (a.y + b.y) / 2 + h * (b.x - a.x) / c};
    };
    ops.point_at = [](Point from, double direction, double distance) {
      return Point{from.x + distance * std::cos(direction),
                   from.y + distance * std::sin(direction)};
    };
    // The answer is the number of the new arc, counted from 1, which the utilities go on to use as
    // its arc number.
    ops.add_arc = [this](const Arc& arc, std::string_view attributes) {
      added.push_back(arc);
      added_attributes.emplace_back(attributes);
      return static_cast<std::int32_t>(added.size());
    };
    // Runs after the edit coverage and the operations are in place.
    CGINIT();
  }
  // The installed lambdas hold this fixture or a test's local variables by reference, so they must
  // not outlive the test.
  ~Cogo() override {
    editing_module() = {};
    maps::text_calls() = {};
    maps::reset_symbol_tables();
  }

  static void make_parcels() {
    ASSERT_EQ(CCREAT("parcels"), Status::ok);
    {
      // The block ends the arc file's handle before the attribute table of the same coverage is
      // created.
      const auto arcs = ARCCRE("parcels");
      ASSERT_TRUE(ARCWT(*arcs, Arc{.points = {{0, 0}, {1, 1}, {2, 0}}}));
    }
    auto table = DABCAT("parcels", FeatureClass::arc);
    for (const std::string_view name :
         {"ANGLE", "DISTANCE", "RADIUS", "DELTA", "TANGENT", "ARCLENGTH", "SIDE"})
      ASSERT_EQ(DABADI(*table, {std::string(name), ItemType::character, 32, 32}),
                AddItemStatus::ok);
    // The coverage's one arc gets one record, still without COGO values.
    ASSERT_EQ(DABPUT(*table, 1, DABIBF(*table)), Status::ok);
  }

  /// The text of a COGO item in `record`.
  static std::string item_text(std::string_view record, std::string_view name) {
    // The items are looked up in the table on disk, while the text comes from the record passed
    // in. An item the table lacks gives "?", which keeps it apart from a blank item's empty text.
    const auto table = DABOAT("parcels", FeatureClass::arc);
    const auto item = DABEXI(*table, name);
    return item ? std::string(DABDEC(record, *item).text) : "?";
  }

  std::vector<double> deltas;
  std::vector<Arc> added;
  std::vector<std::string> added_attributes;
};

// A chord of 100 needs a radius of at least 50, so 49.99 is refused and 50 is just enough.
// Coinciding points with radius 0 would pass a bare comparison with half the chord, 0 against 0,
// and so need a refusal of their own.
TEST_F(Cogo, ACurveNeedsARadiusOfAtLeastHalfItsChord) {
  ASSERT_EQ(CGITEM(), 0);
  const MessageCapture messages;
  EXPECT_EQ(CGCURV({0, 0}, {100, 0}, 49.99, 1), -1);
  // A radius of 0 and points that coincide fit no radius.
  EXPECT_EQ(CGCURV({0, 0}, {100, 0}, 0, 1), -1);
  EXPECT_EQ(CGCURV({5, 5}, {5, 5}, 0, 1), -1);
  EXPECT_THAT(messages.texts(), ElementsAre("Points are too far apart for the given radius",
                                            "Points are too far apart for the given radius",
                                            "Points are too far apart for the given radius"));
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(CGCURV({0, 0}, {100, 0}, 50, 1), 0);
  // Half the chord over the radius is 50 / 50, so the delta is 2 asin(1) = pi.
  ASSERT_THAT(deltas, ElementsAre(pi));
  ASSERT_EQ(added.size(), 1U);
  // A half circle about (50, 0), counter-clockwise from the start: below the chord.
  const std::vector<Point>& points = added[0].points;
  ASSERT_GE(points.size(), 3U);
  EXPECT_EQ(points.front(), (Point{0, 0}));
  EXPECT_NEAR(points.back().x, 100, 1e-9);
  for (const Point& p : points)
    EXPECT_NEAR(std::hypot(p.x - 50, p.y), 50, 1e-6);
  // The middle vertex need not fall exactly on the lowest point of the circle, hence the wide
  // tolerance.
  EXPECT_NEAR(points[points.size() / 2].y, -50, 0.5);
  const std::string& written = added_attributes[0];
  EXPECT_EQ(item_text(written, "ANGLE"), "0-00-00.00");
  EXPECT_EQ(item_text(written, "DISTANCE"), "100.00");
  EXPECT_EQ(item_text(written, "RADIUS"), "50.00");
  EXPECT_EQ(item_text(written, "DELTA"), "180-00-00.00");
  // The length is radius times delta, 50 pi = 157.08. The tangent length, radius times tan(delta /
  // 2), has no finite value for a half circle, and its item holds 0.00.
  EXPECT_EQ(item_text(written, "ARCLENGTH"), "157.08");
  EXPECT_EQ(item_text(written, "SIDE"), "L");
  EXPECT_EQ(item_text(written, "TANGENT"), "0.00");
  EXPECT_EQ(added[0].user_id, 1);
  // The new arc becomes the selection, under the number that add_arc answered.
  EXPECT_THAT(editing_module().state.selected, ElementsAre(1));
}

TEST_F(Cogo, DirectionsAndCurvesAreWrittenAndReadBack) {
  ASSERT_EQ(CGITEM(), 0);
  std::string record(work_record_size, ' ');
  // A direction of -90 degrees is stored as 270, and a distance of 0 as a blank item, which CGGTAD
  // reads back as 0.
  ASSERT_EQ(CGPTDD(-pi / 2, 0, record), 0);
  EXPECT_EQ(item_text(record, "ANGLE"), angle_text(3 * pi / 2));
  EXPECT_EQ(item_text(record, "ANGLE"), "270-00-00.00");
  EXPECT_EQ(item_text(record, "DISTANCE"), "");
  const AngleDistance read = CGGTAD(record);
  EXPECT_NEAR(read.angle, 3 * pi / 2, 1e-9);
  EXPECT_EQ(read.distance, 0);
  // Directions of many turns come into one turn; one that is not finite is refused, the record
  // as it was.
  for (const double turns : {5 * pi, -1e20, 1e20}) {
    ASSERT_EQ(CGPTDD(turns, 1, record), 0) << turns;
    const double angle = CGGTAD(record).angle;
    // The range is half open: a whole turn has to come out as 0 and not as 2 pi.
    EXPECT_GE(angle, 0) << turns;
    EXPECT_LT(angle, 2 * pi) << turns;
  }
  // The record still holds the loop's last direction, 1e20, so the order of that list matters
  // here.
  EXPECT_EQ(item_text(record, "ANGLE"), angle_text(std::fmod(1e20, 2 * pi)));
  const std::string before = record;
  for (const double lost : {std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), std::nan("")}) {
    // Each argument is tried on its own, and the record is compared after the calls, because a
    // refusal that came after one item had been written would leave it half changed.
    EXPECT_EQ(CGPTDD(lost, 1, record), -1) << lost;
    EXPECT_EQ(CGPTDD(1, lost, record), -1) << lost;
    EXPECT_EQ(CGPTCV(lost, 10, record), -1) << lost;
    EXPECT_EQ(CGPTCV(1, lost, record), -1) << lost;
    EXPECT_EQ(record, before) << lost;
  }
  ASSERT_EQ(CGPTDD(-pi / 2, 0, record), 0);
  ASSERT_EQ(CGPTCV(-pi / 3, 10, record), 0);
  // A negative delta turns right. The sign goes into SIDE, and the tangent is 10 tan(30 degrees) =
  // 5.77.
  EXPECT_EQ(item_text(record, "SIDE"), "R");
  EXPECT_EQ(item_text(record, "TANGENT"), "5.77");
  // A curve of radius, delta, arc length and tangent is complete; without a side nothing is
  // decided.
  work_record() = record;
  // CGGTCV takes no argument and reads the shared work record, which is why the record was copied
  // there first. A right-hand curve comes back with side -1.
  const auto curve = CGGTCV();
  ASSERT_TRUE(curve);
  EXPECT_TRUE(curve->complete);
  EXPECT_EQ(curve->elements.side, -1);
  EXPECT_EQ(curve->elements.radius, 10);
  CGCLRA(work_record());
  EXPECT_FALSE(CGGTCV());
  // A chord's direction as the editing module gives it, here below the x axis, reads back.
  CGPTAD({0, 0}, {2, -1});
  // CGPTAD keeps the negative angle, unlike CGPTDD, which brings a direction into 0 to 2 pi.
  EXPECT_EQ(item_text(work_record(), "ANGLE"), "-26-33-54.18");
  // The text keeps hundredths of a second, about 5e-8 radians, so the angle read back can match no
  // closer than that.
  EXPECT_NEAR(CGGTAB().angle, std::atan2(-1, 2), 1e-7);
}

TEST_F(Cogo, ItemsAndStatesAreChecked) {
  const MessageCapture messages;
  EXPECT_TRUE(CGHASA());
  EXPECT_TRUE(CGISCV("parcels"));
  EXPECT_FALSE(CGISCV("other"));
  EXPECT_FALSE(CGCHKP());
  editing_module().state.search_kind = 4;
  EXPECT_EQ(CGSRCH(), -3);
  // This stays set for the rest of the test, so the second CGSRCH, now with search kind 1, fails
  // for the edit feature and not for the missing coverage.
  editing_module().state.edit_feature = "LABEL";
  EXPECT_EQ(CGITEM(), -1);
  EXPECT_FALSE(CGCHKA());
  editing_module().state.search_kind = 1;
  EXPECT_EQ(CGSRCH(), -1);
  EXPECT_THAT(messages.texts(),
              ElementsAre("No COGOPOINT coverage set",
                          "Unable to SEARCH for cogopoints - No COGOPOINTCOVER set",
                          "Edit feature must be ARC",
                          "Unable to SEARCH for nodes/vertices - Edit feature must be arc"));
  // For a base line along the x axis, a point well below it answers 1, one well above it -1, and
  // (1, 1), close to it, 0.
  EXPECT_EQ(CGSIDE({0, 0}, {10, 0}, {5, 0}, {1, 1}), 0);
  EXPECT_EQ(CGSIDE({0, 0}, {10, 0}, {5, 0}, {0, -20}), 1);
  EXPECT_EQ(CGSIDE({0, 0}, {10, 0}, {5, 0}, {0, 20}), -1);
}

TEST_F(Cogo, ThePointRingHoldsThreeHundredPoints) {
  EXPECT_FALSE(CGPNTG());
  const MessageCapture messages;
  // The 301st point is refused with a message and must not overwrite the oldest, so the reads
  // below still get 1 to 300 in the order they were put.
  for (int k = 1; k <= 301; ++k)
    CGPNTP({double(k), 0}, {k, 0, 0});
  EXPECT_THAT(messages.texts(), ElementsAre("point buffer overflow (CGPNTP)"));
  for (int k = 1; k <= 300; ++k) {
    const auto got = CGPNTG();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->values[0], k);
  }
  EXPECT_FALSE(CGPNTG());
  // Wrapping round: the read place moves on past the end.
  CGPNTP({1, 1}, {7, 0, 0});
  EXPECT_EQ(CGPNTG()->values[0], 7);
}

TEST_F(Cogo, TheArcBufferIsDrawnAndErasedWithMarkersAtItsEnds) {
  maps::MarkerTable& markers = maps::cmkcmn();
  // A symbol number is found through first_row, which leads to its row, so the row and its entry
  // have to be filled together. Marker symbol 1001 is set up here and line symbol 1000 below.
  markers.rows[1] = maps::MarkerRow{.size = {0.1F, 0.1F}, .font = 1, .owner = 1001};
  markers.first_row[1001] = 1;
  markers.count = 1;
  markers.scale_x = markers.scale_y = 1;
  maps::LineTable& lines = maps::clncmn();
  lines.rows[++lines.count] = maps::LineRow{.width = 0.01F, .type = 8, .owner = 1000};
  lines.first_row[1000] = lines.count;
  maps::CLNSYM(1000);
  std::vector<std::pair<double, double>> marked;
  std::vector<bool> shown;  // whether drawing output was on for each marker
  maps::text_calls().marker = [&](float x, float y, std::int32_t) {
    marked.emplace_back(x, y);
    // Taken at the moment of the call, since the output flag is back to its earlier value once
    // CGERAS returns.
    shown.push_back(!kernel().hidden);
  };
  editing_module().state.display_active = true;
  editing_module().operations.map_choice = [] { return true; };
  CGSELL(std::vector<std::int32_t>{1});
  editing_module().operations.select_arc = [](std::int32_t) { return true; };
  editing_module().state.arc_channel = 0;
  // On the page these points are (1, 0.5), (3, 1.5) and (5, 0.5), so the two end markers belong
  // near x = 1 and x = 5.
  cogo_arc().points = {{0, 0}, {4, 2}, {8, 0}};
  CGDRAW();
  // Erasing draws the same with output off, up to its end.
  CGERAS();
  EXPECT_THAT(shown, ElementsAre(true, true, false, false));
  EXPECT_FALSE(kernel().hidden);
  end_plot();
  ASSERT_EQ(marked.size(), 4U);
  // Steps over the markers in pairs, the start and end from CGDRAW and then the same two from
  // CGERAS.
  for (std::size_t drawing = 0; drawing < 4; drawing += 2) {
    EXPECT_NEAR(marked[drawing].first, 1, 0.1);
    EXPECT_NEAR(marked[drawing].second, 0.5, 0.1);
    EXPECT_NEAR(marked[drawing + 1].first, 5, 0.1);
    EXPECT_NEAR(marked[drawing + 1].second, 0.5, 0.1);
  }
  std::vector<std::vector<std::pair<double, double>>> runs;
  for (const PlotRecordLine& r : read_plot("maps.plt").records) {
    if (r.code == 1) runs.push_back({{r.x, r.y}});
    if (r.code == 2 && !runs.empty()) runs.back().emplace_back(r.x, r.y);
  }
  // Moves that no draw follows leave runs of a single point, which are not lines.
  std::erase_if(runs, [](const auto& run) { return run.size() < 2; });
  EXPECT_THAT(runs, testing::Each(ElementsAre(std::pair{1.0, 0.5}, std::pair{3.0, 1.5},
                                              std::pair{5.0, 0.5})));
  // Each would also accept an empty list, so the count has to be checked as well: one run from the
  // drawing and one from the erasing.
  EXPECT_EQ(runs.size(), 2U);
}

TEST_F(Cogo, ASplitOfMoreThanTheListHoldsIsRefused) {
  editing_module().state.last_split = {7, 8};
  std::vector<std::int32_t> list;
  std::int32_t position = 1;
  // The list is filled from the given place, and the position moves on to the next free one: two
  // arcs from place 1 leave it at 3.
  CGSPLA(position, list);
  EXPECT_EQ(position, 3);
  EXPECT_THAT(list, ElementsAre(7, 8));
  const MessageCapture messages;
  // The places of the list count from 1.
  for (const std::int32_t refused : {9998, std::numeric_limits<std::int32_t>::max(), 0, -1}) {
    position = refused;
    CGSPLA(position, list);
    EXPECT_EQ(position, refused);
  }
  EXPECT_THAT(list, ElementsAre(7, 8));
  EXPECT_THAT(messages.texts(), ElementsAre("Attempt to split arc into more than 10000 arcs",
                                            "Attempt to split arc into more than 10000 arcs",
                                            "Split arcs cannot be listed from place 0",
                                            "Split arcs cannot be listed from place -1"));
}

TEST_F(Cogo, ArcsAreChosenOnTheCommandLineOrFromTheSelection) {
  const auto made = channels::ACTCRE("parcels", 1, 1);
  ASSERT_EQ(made.status, 0);
  EditingModule& m = editing_module();
  m.state.arc_channel = made.channel;
  m.operations.select_arc = [](std::int32_t arc) { return arc == 1; };
  // The queue is shared with the callback, so assigning new words to it later feeds the operation
  // already installed.
  auto tokens = std::make_shared<std::vector<std::string>>();
  // Each word is read after the macro language's prompt, which the pick restores at its end.
  std::vector<std::string> prompts;
  m.operations.next_token = [tokens, &prompts] {
    prompts.push_back(KSLCHS(MacroText::prompt));
    // An exhausted queue answers an empty word, the same word that ends gathering by hand below.
    if (tokens->empty()) return std::string();
    std::string t = tokens->front();
    tokens->erase(tokens->begin());
    return t;
  };
  m.operations.command_text = [] { return std::string("CURVE"); };
  KSLPRM("Arcedit");
  const MessageCapture messages;
  *tokens = {"#x", "#1", "BY", "TO"};
  // "#x" is refused as a number, "#1" names the arc, "BY" is refused as an end, and "TO" completes
  // the pick: four words, and so four prompts.
  ASSERT_TRUE(CGPICK("Accept", Interaction::asked));
  EXPECT_THAT(prompts, testing::Each("CURVE, or <#|ID><number> {FROM|TO}:"));
  EXPECT_EQ(prompts.size(), 4U);
  EXPECT_EQ(KSLCHS(MacroText::prompt), "Arcedit");
  KSLPRM("");
  EXPECT_TRUE(CGNEAR());
  EXPECT_EQ(cogo_arc().points.size(), 3U);
  // Gathering by hand: an arc met again is not taken twice.
  *tokens = {"#1", "TO", "#1", "FROM", ""};
  const ArcList gathered = CGLIST(false, 5);
  EXPECT_EQ(gathered.status, 0);
  // An arc taken by its TO end is listed with a minus sign. Arc 1 is then refused at its FROM end
  // too, so the number counts and not the end.
  EXPECT_THAT(gathered.arcs, ElementsAre(-1));
  // From the selection, which must not be empty.
  CGSELL(std::vector<std::int32_t>{});
  EXPECT_EQ(CGLIST(true, 5).status, -1);
  CGSELL(std::vector<std::int32_t>{1, 2});
  const ArcList selected = CGLIST(true, 5);
  // Arc 2 is in the selection, but select_arc turns it down, so it is left out without failing the
  // list.
  EXPECT_THAT(selected.arcs, ElementsAre(1));
  // The arc is no straight line, and its curve attributes are blank.
  EXPECT_EQ(CGSELC(1).status, -1);
  EXPECT_THAT(messages.texts(),
              ElementsAre("x is not a number.", "Second word should be FROM or TO",
                          "Arc 1 User-ID: 0 with 3 points selected",
                          "Arc 1 User-ID: 0 with 3 points selected", "Arc 1 accepted ",
                          "Arc 1 User-ID: 0 with 3 points selected", "Arc already selected",
                          "No arcs selected"));
}

// The buffer holds the nodes the arc's ends now are: node 1, joined to node 2, is node 2.
TEST_F(Cogo, AnArcIsLoadedWithItsNodesAsTheyNowAre) {
  ASSERT_EQ(CCREAT("joined"), Status::ok);
  {
    const auto arcs = ARCCRE("joined");
    ASSERT_TRUE(
        ARCWT(*arcs, Arc{.from_node = 1, .to_node = 2, .points = {{0, 0}, {1, 1}, {2, 0}}}));
  }
  ASSERT_EQ(EXTCOV("joined"), Status::ok);
  // The table gets a record for each of the two nodes and is closed before the channel opens the
  // coverage.
  auto nodes = DABCAT("joined", FeatureClass::node);
  ASSERT_EQ(DABPUT(*nodes, 1, DABIBF(*nodes)), Status::ok);
  ASSERT_EQ(DABPUT(*nodes, 2, DABIBF(*nodes)), Status::ok);
  ASSERT_EQ(nodes.close(), Status::ok);
  const auto made = channels::ACTCRE("joined", 2, 1);
  ASSERT_EQ(made.status, 0);
  // The join has to come before the pick, because the buffer takes its nodes when the arc is
  // loaded. The arc was written with from node 1.
  channels::ACTNJN(made.channel, 1, 2);
  EditingModule& m = editing_module();
  m.state.edit_cover = "joined";
  m.state.arc_channel = made.channel;
  m.operations.select_arc = [](std::int32_t arc) { return arc == 1; };
  CGSELL(std::vector<std::int32_t>{1});
  ASSERT_TRUE(CGPICK("", Interaction::none));
  EXPECT_EQ(cogo_arc().from_node, 2);
  EXPECT_EQ(cogo_arc().to_node, 2);
  EXPECT_THAT(CGLIST(true, 1).from_nodes, ElementsAre(2));
}

// These programs have no locator: a graphics reading answers 9997 and leaves the key and the
// position as they were, and pointing on the map without the editing module's menu gives up.
TEST_F(Cogo, TheGraphicsInputHasNoLocatorHere) {
  const auto reading = GINKXY(1, {.key = 4, .at = {2, 3}});
  EXPECT_EQ(reading.status, 9997);
  EXPECT_EQ(reading.key, 4);
  EXPECT_EQ(reading.at, (Point{2, 3}));
  // Even with a locator reported, the pick must end with false instead of waiting for a point.
  editing_module().operations.has_locator = [] { return true; };
  EXPECT_FALSE(CGPICK("Accept", Interaction::asked));
  editing_module().operations.has_locator = nullptr;
}

}  // namespace
}  // namespace zor::drawing::test
