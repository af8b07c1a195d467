/*
 * Checks how routes, made of sections that each tie a span of measures to part of an arc, become
 * polylines, merged intervals, record ranges and box tests. The fixture writes three arcs into a
 * temporary workspace, table_of adds a section table, and the tests pass its open channel to the
 * routines. Several routines step forward on repeated calls until an error status, so the order of
 * calls on a channel matters. Captured messages separate announced failures from silent ones.
 */
#include <limits>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/bytes.h"
#include "support/rollback.h"
#include "zorlib/display/display_services.h"
#include "zorlib/routes/route_events.h"
#include "zorlib/selection/segment_box.h"

namespace zor {
namespace {

using testing::ElementsAre;

/// Arcs 1 and 2 meet at (100,0); arc 3 lies apart.
class Routes : public testing::Test {
 protected:
  Routes() {
    EXPECT_EQ(CCREAT("roads"), Status::ok);
    arcs = ARCCRE("roads");
    for (const auto& line : std::vector<std::vector<Point>>{
             {{0, 0}, {100, 0}}, {{100, 0}, {100, 50}}, {{200, 0}, {200, 10}, {210, 10}}}) {
      EXPECT_TRUE(ARCWT(*arcs, Arc{.points = line}));
    }
  }

  // Appends the rows in order, so the first becomes section 1, and returns the channel still open.
  // A record is two 4-byte integers and four 4-byte reals, then 8 zero bytes.
  static Owned<SectionChannel> table_of(const std::vector<Section>& rows,
                                        const char* name = "BUS") {
    EXPECT_EQ(DABCAT("roads", FeatureClass::section, name).close(), Status::ok);
    auto channel = SECOPN2("roads", name, TableAccess::write);
    for (const auto& row : rows) {
      std::string record;
      ByteWriter out(record, std::endian::native);
      for (const auto number : {row.route, row.arc})
        out.write(number);
      for (const auto real :
           {row.from_measure, row.to_measure, row.from_position, row.to_position}) {
        out.write(real);
      }
      out.text("", 8, '\0');
      EXPECT_EQ(SECWTR(*channel, SECREC(*channel) + 1, record), Status::ok);
    }
    return channel;
  }

  /// Each polyline as "start..end length: points", then the status that ends the walk.
  std::vector<std::string> walk(const RouteStretch& stretch, Joining joining = Joining::joined) {
    // The last line is the status: in the tests below 1 is a normal end, -1 a route without
    // sections and -2 a section that cannot be used.
    std::vector<std::string> lines;
    for (;;) {
      const auto line = EVTPTS(stretch, *arcs, joining);
      if (!line) {
        lines.push_back(std::to_string(int(line.error())));
        return lines;
      }
      auto text =
          fmt::format("{:g}..{:g} {:g}:", line->start_measure, line->end_measure, line->length);
      for (const auto& [x, y] : line->points)
        text += fmt::format(" {:g},{:g}", x, y);
      lines.push_back(text);
    }
  }

  const test::TempWorkspace workspace;
  const MessageCapture messages;
  Owned<ArcChannel> arcs;
};

constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();

// Route 1 has a gap between measures 10 and 10.5. Route 7 runs backwards along arc 2 and ends on
// arc 9, which does not exist. Route 8 starts with a section of no length, the measures of route 9
// fall, and route 10 has a position that is not a number.
const std::vector<Section> bus{{1, 3, 0, 10, 0, 50},
                               {1, 3, 10.5, 20, 50, 100},  //
                               {5, 1, 0, 100, 0, 100},
                               {5, 2, 100, 150, 0, 100},  //
                               {7, 2, 0, 50, 100, 0},
                               {7, 3, 50, 70, 0, 100},
                               {7, 9, 70, 80, 0, 100},  //
                               {8, 3, 5, 5, 75, 75},
                               {8, 3, 5, 10, 75, 100},  //
                               {9, 2, 50, 0, 0, 100},
                               {9, 1, 150, 50, 0, 100},  //
                               {10, 1, 0, 10, not_a_number, 100}};

TEST_F(Routes, AreCutBetweenMeasuresAndJoinedWhileTheyMeet) {
  const auto sections = table_of(bus);
  // Measure 25 is a quarter along arc 1, at x = 25; 125 is halfway through 100..150 on arc 2, at y
  // = 25. The shared point (100,0) appears once.
  EXPECT_THAT(walk({*sections, 5, {25, 125}}), ElementsAre("25..125 100: 25,0 100,0 100,25", "1"));
  EXPECT_THAT(walk({*sections, 5}, Joining::apart),
              ElementsAre("0..100 100: 0,0 100,0", "100..150 50: 100,0 100,50", "1"));
  // Positions 100 to 0 reverse arc 2. Measure 60 is halfway through 50..70, so 10 of arc 3's 20
  // units are used.
  EXPECT_THAT(walk({*sections, 7, {0, 60}}),
              ElementsAre("0..50 50: 100,50 100,0", "50..60 10: 200,0 200,10", "1"));
  EXPECT_THAT(walk({*sections, 7, {75, 80}}), ElementsAre("-2"));
  EXPECT_THAT(walk({*sections, 10}), ElementsAre("-2"));
  // A point of the route is a polyline of its own, and the walk goes on after it.
  EXPECT_THAT(walk({*sections, 8}),
              ElementsAre("5..5 0: 200,10 205,10 210,10", "5..10 5: 205,10 210,10", "1"));
  // Measures that fall along the route: each section begins above the stretch's end.
  EXPECT_THAT(walk({*sections, 9, {25, 75}}),
              ElementsAre("25..50 25: 100,0 100,25", "50..75 25: 75,0 100,0", "1"));
  // An empty bitmap admits no section and gives a normal end. Route 6 has no section at all, which
  // is the one case here that leaves a message.
  const auto none = BITCRE();
  EXPECT_THAT(walk({.sections = *sections, .route = 5, .only_sections = *none}), ElementsAre("1"));
  EXPECT_THAT(walk({*sections, 6}), ElementsAre("-1"));
  EXPECT_THAT(messages.texts(), ElementsAre("Unable to find sections for route 6"));
}

TEST_F(Routes, ContinueALongPartFromWhereItWasCut) {
  struct Densifier : DisplayServices {
    void WEDPTS(std::vector<Point>& points) const override {
      points.clear();
      for (int x = 0; x < 1200; ++x)
        points.push_back({double(x), 0});
    }
  } const densifier;
  install_display(&densifier);
  // The display is installed by address, so it must be removed before densifier is destroyed;
  // locals go in reverse order.
  const Rollback uninstall([] { install_display(nullptr); });
  const auto sections = table_of({{1, 1, 0, 1199, 0, 100}});
  std::vector<std::string> lines;
  while (const auto line = RTEPTS({*sections, 1}, *arcs, Joining::joined)) {
    lines.push_back(fmt::format("{} from {:g}, {:g}..{:g} {:g}", line->points.size(),
                                line->points[0].x, line->start_measure, line->end_measure,
                                line->length));
  }
  // Each piece after the first repeats the last point of the one before, so 500 + 500 + 202 is the
  // 1200 points plus two repeats, and the lengths add up to 1199.
  EXPECT_THAT(lines, ElementsAre("500 from 0, 0..499 499", "500 from 499, 499..998 499",
                                 "202 from 998, 998..1199 201"));
}

TEST_F(Routes, MergeIntervalsWithinTheTolerance) {
  const auto sections = table_of(bus);
  const auto intervals = [&](MeasureRange measures, double tolerance, std::int32_t route = 1) {
    std::vector<MeasureRange> all;
    while (const auto next = EVTINT({*sections, route, measures, tolerance}))
      all.push_back(*next);
    return all;
  };
  EXPECT_THAT(intervals(all_measures, 1), ElementsAre(MeasureRange{0, 20}));
  EXPECT_THAT(intervals({2, 15}, 0.1), ElementsAre(MeasureRange{2, 10}, MeasureRange{10.5, 15}));
  // When no section reaches the stretch, one inverted interval comes back before the loop ends,
  // and a caller must recognise it as empty.
  EXPECT_THAT(intervals({30, 40}, 1), ElementsAre(MeasureRange{1e35F, -1e35F}));
  EXPECT_THAT(intervals({25, 75}, 1, 9), ElementsAre(MeasureRange{25, 75}));
}

TEST_F(Routes, AreFoundAndReadOneAtATime) {
  const auto sections = table_of(bus);
  EXPECT_EQ(RTESEK(*sections, 5).value_or(0), 3);
  std::vector<int> numbers;
  // The seek leaves the channel at section 3. After section 4 one read reports the end of route 5,
  // shown as 0, and the next goes on with route 7.
  for (int i = 0; i < 4; ++i)
    numbers.push_back(SECRD2(*sections).value_or({}).number);
  EXPECT_THAT(numbers, ElementsAre(3, 4, 0, 5));
  EXPECT_EQ(*SECEX2(*sections, 6), (MeasureRange{1e10F, -1e10F}));
  EXPECT_EQ(*SECEX2(*sections, 1), (MeasureRange{0, 20}));
  numbers.clear();
  for (const int route : {1, 5, 7, 8, 7}) {
    const auto range = RTERANGE(*sections, route).value();
    numbers.insert(numbers.end(), {range.first, range.last});
  }
  EXPECT_THAT(numbers, ElementsAre(1, 2, 3, 4, 5, 7, 8, 9, 5, 7));
  EXPECT_FALSE(RTERANGE(*table_of({}, "EMPTY"), 1));
  EXPECT_FALSE(SECRDR2(*sections, SECREC(*sections) + 1));

  std::vector<Owned<SectionChannel>> others;
  while (auto channel = SECOPN2("roads", "bus"))
    others.push_back(std::move(channel));
  EXPECT_EQ(others.size(), 29);
  EXPECT_EQ(messages.texts().back(), "Not enough SECSYS channels");
}

TEST_F(Routes, EndAtASectionThatCannotBeRead) {
  const auto sections =
      table_of({{1, 1, 0, 100, 0, 100}, {1, 2, 100, 150, 0, 100}, {2, 1, 0, 1, 0, 100}});
  ASSERT_EQ(DABDEL(TableHandle{SECINF(*sections, SectionFact::table)}, 2), Status::ok);
  EXPECT_EQ(SECEX2(*sections, 1).error(), ReadStatus::deleted);
  EXPECT_THAT(walk({*sections, 1}), ElementsAre("-2"));
  EXPECT_EQ(EVTINT({*sections, 1}).error(), RouteStatus::unreadable);
  // The search for route 2 meets the deleted record.
  EXPECT_EQ(RTESEK(*sections, 2).error(), RouteStatus::unreadable);
  // Section 3 of route 2 is intact but never reached, so the status is failed here, not deleted,
  // and no_route from RTEVIS2 below.
  EXPECT_EQ(SECEX2(*sections, 2).error(), ReadStatus::failed);
  EXPECT_THAT(walk({*sections, 2}), ElementsAre("-2"));
  const auto all = BITCRE();
  ASSERT_EQ(BITNOT(*all), Status::ok);
  EXPECT_EQ(RTEVIS2(*sections, *arcs, *all, 2, Visibility::any_part, {0, 0, 1, 1}).error(),
            RouteStatus::no_route);
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(Routes, AreSortedAndNumberedAnew) {
  const auto unsorted =
      table_of({{2, 1, 0, 5}, {1, 2, 3, 9}, {1, 3, 3, 4}, {1, 4, -1, 9}, {1, 5, 3, 4}});
  const auto sorted = table_of({}, "SORTED");
  // The order is by route, then start measure, then end measure. Arcs 3 and 5 tie at 3..4 and stay
  // in input order.
  SECSRT(*unsorted, *sorted);
  std::vector<int> arc_order;
  while (const auto section = SECRD2(*sorted)) {
    arc_order.push_back(section->arc);
    // SECSRT stores the new section number at byte 24, the first of the bytes that table_of left
    // zero.
    EXPECT_EQ(load<int>(&section->record[24], std::endian::native), section->number);
  }
  EXPECT_THAT(arc_order, ElementsAre(4, 3, 5, 2, 1));
}

TEST_F(Routes, ShowInABox) {
  const auto sections = table_of(bus);
  const auto candidates = BITCRE();
  const auto shows = [&](int route, Visibility mode, Box box) {
    return *RTEVIS2(*sections, *arcs, *candidates, route, mode, box);
  };
  EXPECT_FALSE(shows(5, Visibility::any_part, {-1, -1, 300, 300}));
  ASSERT_EQ(BITNOT(*candidates), Status::ok);
  EXPECT_TRUE(shows(5, Visibility::any_part, {90, 20, 110, 30}));
  EXPECT_FALSE(shows(5, Visibility::wholly_inside, {-1, -1, 110, 30}));
  EXPECT_TRUE(shows(5, Visibility::wholly_inside, {0, 0, 100, 50}));
  // Route 8 uses arc 3 from 75 percent on, which is x = 205; what lies inside this box is arc but
  // not route.
  EXPECT_FALSE(shows(8, Visibility::any_part, {190, 0, 204, 20}));
  EXPECT_EQ(RTEVIS2(*sections, *arcs, *candidates, 6, Visibility::any_part, {}).error(),
            RouteStatus::no_route);
  EXPECT_EQ(RTEVIS2(*sections, *arcs, *candidates, 10, Visibility::any_part, {}).error(),
            RouteStatus::unreadable);
  EXPECT_TRUE(messages.texts().empty());

  // The first segment touches the corner (0,10). The second passes at (0,11), although its
  // bounding box overlaps the box.
  const Box box{0, 0, 10, 10};
  EXPECT_TRUE(SEGBOX({-5, 5}, {5, 15}, box));
  EXPECT_FALSE(SEGBOX({-5, 6}, {5, 16}, box));
}

TEST(Sections, GivePositionsInTheirOwnDirection) {
  // On the rising section measures 25 and 75 lie at 12.5 and 37.5; on the falling one they change
  // places, so the positions rise in both.
  for (const auto& section : {Section{1, 1, 0, 100, 0, 50}, Section{1, 1, 100, 0, 0, 50}}) {
    const auto part = EVTSEC(section, 75, 25).value();
    EXPECT_THAT(
        (std::vector{part.from_position, part.to_position, part.measures.low, part.measures.high}),
        ElementsAre(12.5, 37.5, 25, 75));
    EXPECT_FALSE(EVTSEC(section, 100, 150));
    EXPECT_TRUE(EVTSEC(section, 100, 100));
  }
}

}  // namespace
}  // namespace zor
