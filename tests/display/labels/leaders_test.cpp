// Leaders to text boxes, arrow heads, shading on canvases and line batches, drawn with a plain
// line symbol on the set-up's map of page units; shade drawing is watched where it is asked for.
#include "display/maps/leaders.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/kernel/colours.h"
#include "display/kernel/later_parts.h"
#include "display/kernel/plot_library.h"
#include "display/labels/arrow_heads.h"
#include "display/labels/canvas_drawing.h"
#include "display/labels/labels_fixture.h"
#include "display/labels/leader_lines.h"
#include "display/maps/canvases.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_tables.h"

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
    later_parts() = [this](
                        std::string_view routine,
                        std::span<const double> arguments) -> std::optional<std::vector<double>> {
      if (routine == "CSHDRW") shaded.emplace_back(arguments.begin(), arguments.end());
      return std::nullopt;
    };
  }
  ~Leaders() override { maps::leader_settings() = {}; }

  std::vector<std::vector<double>> shaded;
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
  DRWARW(line, 1, 30, ArrowKind::full, ArrowFill::shaded, ArrowEnds::last);
  ASSERT_EQ(shaded.size(), 1U);
  // Four points, then the layer record: type 1 and the line's device index 2.
  const std::vector<double>& call = shaded[0];
  ASSERT_EQ(call.size(), 1U + 8 + 27);
  EXPECT_EQ(call[0], 4);
  EXPECT_NEAR(call[1], 9.1339746, 1e-5);
  EXPECT_NEAR(call[2], 10, 1e-5);
  EXPECT_EQ(call[9], 1);
  EXPECT_EQ(call[10], 2);
  EXPECT_EQ(static_cast<int>(maps::VALCSH(1)), kept);
  // A colour of components shades with the components.
  maps::clncmn().rows[1].colour = {-1, 0x10000, 0};
  DRWARW(line, 1, 30, ArrowKind::half, ArrowFill::shaded, ArrowEnds::last);
  ASSERT_EQ(shaded.size(), 2U);
  EXPECT_EQ(shaded[1][9], 8);
}

TEST_F(Leaders, ASymbolWithoutLayersShadesNothing) {
  maps::CSHSYM(77);
  std::array<double, 4> x{0, 1, 1, 0};
  std::array<double, 4> y{0, 0, 1, 0};
  CPOLY2(x, y);
  EXPECT_TRUE(shaded.empty());
  maps::CSHSYM(1001);
  CPOLY2(x, y);
  EXPECT_EQ(shaded.size(), 1U);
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
  CPOLY2(x, y);
  EXPECT_EQ(shaded.size(), 2U);
  EXPECT_EQ(maps::VALCAN(2), 1);
  EXPECT_EQ(maps::VALCAN(3), 1);
  maps::window_calls() = {};
}

}  // namespace
}  // namespace zor::drawing::labels
