// Leaders to text boxes, arrow heads, shading on canvases and line batches, drawn with a plain
// line symbol on the set-up's map of page units; shaded polygons are read as the device's fills.
#include "display/maps/leaders.h"

#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/kernel/colours.h"
#include "display/kernel/device_table.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/labels/arrow_heads.h"
#include "display/labels/canvas_drawing.h"
#include "display/labels/labels_fixture.h"
#include "display/labels/leader_lines.h"
#include "display/maps/canvases.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_tables.h"
#include "harness/program.h"

namespace zor::drawing::labels {
namespace {

using test::PenRun;

void expect_run(const PenRun& got, const PenRun& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-5) << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-5) << i;
  }
}

class Leaders : public test::LabelsTest {
 protected:
  Leaders() {
    maps::LineTable& t = maps::clncmn();
    t.rows[1].type = 8;
    t.rows[1].owner = 1;
    t.rows[1].layer = 1;
    t.rows[1].colour = HDWCLR(2);
    t.first_row[1] = 1;
    t.count = 1;
    maps::CLNSYM(1);
    maps::leader_settings() = {};
    maps::leader_settings().leaders = 1;
    maps::leader_settings().line_symbol = 1;
  }
  ~Leaders() override { maps::leader_settings() = {}; }

  /// Shade drawing fills with the device: each polygon it fills is one in the plot file.
  static void fill_on_device() {
    std::int32_t model = 0;
    std::int32_t variant = 1;
    NEWDEV(model, variant);
    ASSERT_EQ(PLTOPN("labels.plt"), PlotStatus::ok);
    model = 1039;
    variant = 2;
    NEWDEV(model, variant);
    INCHES();
    TRIDNT(1);
  }
  /// Ends the plot and reads its filled polygons, inches.
  static std::vector<PenRun> filled() {
    std::int32_t model = 0;
    std::int32_t variant = 1;
    NEWDEV(model, variant);
    PLTCLS();
    const auto run = zor::test::run_program(
        {"/usr/bin/python3", zor::test::source_path("tests/display/plot_file.py").string(), "dump",
         "labels.plt"});
    EXPECT_EQ(run.status, 0) << run;
    std::istringstream lines(run.out);
    std::string word;
    double ignored = 0;
    lines >> word >> ignored >> ignored >> ignored >> ignored;
    std::vector<PenRun> found;
    int code = 0;
    double x = 0, y = 0;
    int value = 0;
    while (lines >> code >> x >> y >> value >> word) {
      if (code == plot_code::polygon_start) found.emplace_back();
      if ((code == plot_code::polygon_vertex || code == plot_code::polygon_end) && !found.empty())
        found.back().emplace_back(x, y);
    }
    return found;
  }
};

// The box (0, 0, 4, 2) of the leader cases, moved by (4, 2) onto the map.
constexpr std::array<double, 5> box_x{4, 8, 8, 4, 4};
constexpr std::array<double, 5> box_y{2, 2, 4, 4, 2};

TEST_F(Leaders, ALeaderMeetsTheNearestCornerOrSide) {
  LDRPOL({2, 7}, box_x, box_y);
  LDRPOL({3, 4}, box_x, box_y);
  LDRPOL({9, 1}, box_x, box_y);
  LDRPOL({6, 3}, box_x, box_y);  // inside: none
  maps::leader_settings().leaders = 0;
  LDRPOL({9, 3}, box_x, box_y);  // leaders off: none
  const auto got = runs();
  ASSERT_EQ(got.size(), 3U);
  expect_run(got[0], {{4, 4}, {2, 7}});
  // On the line of the top side, left of the box: the middle of the left side.
  expect_run(got[1], {{4, 3}, {3, 4}});
  expect_run(got[2], {{8, 2}, {9, 1}});
}

TEST_F(Leaders, ArrowHeadsPointOutwardAtBothEnds) {
  // Along y = 5, inside the map: each barb is a move and a draw.
  const std::array<double, 4> line{0, 5, 10, 5};
  DRWARW(line, 1, 30, ArrowKind::full, ArrowFill::lines, ArrowEnds::both);
  const auto got = runs();
  ASSERT_EQ(got.size(), 4U);
  expect_run(got[0], {{9.1339746, 5.5}, {10, 5}});
  expect_run(got[1], {{10, 5}, {9.1339746, 4.5}});
  expect_run(got[2], {{0.8660254, 4.5}, {0, 5}});
  expect_run(got[3], {{0, 5}, {0.8660254, 5.5}});
}

TEST_F(Leaders, HalfHeadsZeroAnglesAndPointsOnTheTip) {
  // The last point repeats: the shaft comes from the one before.
  const std::array<double, 6> line{0, 5, 10, 5, 10, 5};
  DRWARW(line, 1, 30, ArrowKind::half, ArrowFill::lines, ArrowEnds::last);
  DRWARW(line, 1, 0, ArrowKind::full, ArrowFill::lines, ArrowEnds::last);
  const std::array<double, 4> still{3, 3, 3, 3};
  DRWARW(still, 1, 30, ArrowKind::full, ArrowFill::lines, ArrowEnds::both);
  const auto got = runs();
  ASSERT_EQ(got.size(), 3U);
  expect_run(got[0], {{9.1339746, 5.5}, {10, 5}});
  expect_run(got[1], {{9, 5}, {10, 5}});
  expect_run(got[2], {{10, 5}, {9, 5}});
}

TEST_F(Leaders, FilledHeadsShadeInTheLineColour) {
  const auto kept = static_cast<int>(maps::VALCSH(1));
  const std::array<double, 4> line{0, 0, 10, 0};
  fill_on_device();
  DRWARW(line, 1, 30, ArrowKind::full, ArrowFill::shaded, ArrowEnds::last);
  // A layer of type 1 on the line's device index 2: the device's pattern 2.
  EXPECT_EQ(kernel().fill_value, 2);
  EXPECT_EQ(static_cast<int>(maps::VALCSH(1)), kept);
  // A colour of components shades with the components: a solid fill of type 8.
  maps::clncmn().rows[1].colour = {-1, 0x10000, 0};
  DRWARW(line, 1, 30, ArrowKind::half, ArrowFill::shaded, ArrowEnds::last);
  EXPECT_EQ(kernel().fill_value, 0);
  EXPECT_EQ(kernel().shade_colour, (ColorRecord{-1, 0x10000, 0}));
  const auto heads = filled();
  ASSERT_EQ(heads.size(), 2U);
  ASSERT_GE(heads[0].size(), 3U);
  EXPECT_NEAR(heads[0][0].first, 9.1339746, 1e-5);
  EXPECT_NEAR(heads[0][1].first, 10, 1e-5);
}

TEST_F(Leaders, TheArrowSymbolNamesTheEndsAndTheWorkAreaTheFill) {
  // A leader along y = 5 in a line symbol of no width, so that nothing is pulled back; heads of
  // length 1 at 30 degrees: barbs at (10 - cos 30, 5 +- 0.5) and (cos 30, 5 -+ 0.5).
  constexpr double c = 0.8660254;
  const PenRun leader{{0, 5}, {10, 5}};
  struct Case {
    std::int32_t ends, work;
    std::vector<PenRun> lines, heads;
  };
  const std::vector<Case> cases{
      {0, 0, {{{10 - c, 5.5}, {10, 5}}, {{10, 5}, {10 - c, 4.5}}, leader}, {}},
      {1, 0, {{{c, 4.5}, {0, 5}}, {{0, 5}, {c, 5.5}}, leader}, {}},
      {2, 1, {leader}, {{{10 - c, 5.5}, {10, 5}, {10 - c, 4.5}}, {{c, 4.5}, {0, 5}, {c, 5.5}}}},
  };
  for (const Case& want : cases) {
    SCOPED_TRACE(want.ends);
    maps::leader_settings().arrow_length = 1;
    maps::leader_settings().arrow_angle = 30;
    maps::leader_settings().arrow_value = 2;
    maps::leader_settings().arrow_symbol = want.ends;
    maps::leader_settings().arrow_work = want.work;
    maps::leader_settings().arrows = 1;
    fill_on_device();
    std::array<double, 4> xy{0, 5, 10, 5};
    EXPECT_EQ(maps::LDRLIN(xy), maps::LineStatus::drawn);
    const auto heads = filled();
    ASSERT_EQ(heads.size(), want.heads.size());
    for (std::size_t i = 0; i < heads.size(); ++i) {
      ASSERT_GE(heads[i].size(), 3U);
      expect_run(PenRun(heads[i].begin(), heads[i].begin() + 3), want.heads[i]);
    }
    const auto got = runs();
    ASSERT_EQ(got.size(), want.lines.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      expect_run(got[i], want.lines[i]);
  }
}

TEST_F(Leaders, ASymbolWithoutLayersShadesNothing) {
  maps::CSHSYM(77);
  std::array<double, 4> x{0, 1, 1, 0};
  std::array<double, 4> y{0, 0, 1, 0};
  fill_on_device();
  CPOLY2(x, y);
  maps::CSHSYM(1001);
  CPOLY2(x, y);
  EXPECT_EQ(filled().size(), 1U);
}

TEST_F(Leaders, BatchesSetTheirSwitchesAndGiveThemBack) {
  maps::LineTable& t = maps::clncmn();
  CLNBAT(true);
  EXPECT_TRUE(t.batch);
  EXPECT_FALSE(t.project_points);
  EXPECT_FALSE(t.group_output);
  CLNBAT(false);
  EXPECT_FALSE(t.batch);
  EXPECT_TRUE(t.project_points && t.every_canvas && t.group_output);
}

}  // namespace
}  // namespace zor::drawing::labels

namespace zor::drawing::labels {
namespace {

TEST_F(Leaders, APolygonIsShadedOnEveryCanvasOfItsMap) {
  maps::window_calls().select_canvas = [](std::int32_t window) {
    (void)maps::CANCUR(window);
    return 0;
  };
  ASSERT_EQ(maps::CANCIN(2, 1, nullptr).canvas, 2);
  maps::MAPLMT(0, 0, 10, 10);
  maps::MAPEXT(0, 0, 10, 10);
  ASSERT_EQ(maps::CUNITS(2), maps::Status::ok);
  ASSERT_EQ(maps::CANKUR(1), maps::Status::ok);
  maps::CANDRW(1);
  ASSERT_NE(maps::VALCAN(4), 1);
  maps::CSHSYM(1001);
  std::array<double, 4> x{1, 2, 2, 1};
  std::array<double, 4> y{1, 1, 2, 1};
  fill_on_device();
  CPOLY2(x, y);
  EXPECT_EQ(maps::VALCAN(2), 1);
  EXPECT_EQ(maps::VALCAN(3), 1);
  maps::window_calls() = {};
  // Drawn on both canvases, recorded once: the second canvas draws under the plot hold.
  EXPECT_EQ(filled().size(), 1U);
}

}  // namespace
}  // namespace zor::drawing::labels
