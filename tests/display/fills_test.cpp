// The fill primitives on the plot file, read back by the independent reader: panels the device
// fills, panels hatched in software, dots, polylines, the clip of chained rings, and refusals.

#include "display/kernel/fills.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/colours.h"
#include "display/kernel/entry.h"
#include "display/kernel/hatching.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/polylines.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"
#include "harness/program.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Draws panels, polylines and dots into a plot file and compares the records read back with
// coordinates, areas and counts worked out by hand. Plots opened with variant 2 show polygon
// records, those with variant 1 show the software hatch as plain draws. A plot is ended before it
// is read, and the error left by `TRIDNT` is read off first so that later `IERRNM` checks see only
// the fills. Two tests leave the plot file aside: one reads a captured graphics file, the other
// calls the clipping routines directly on vectors.
class Fills : public KernelTest {};

std::vector<PlotRecordLine> records_of(const PlotDump& dump, std::initializer_list<int> codes) {
  std::vector<PlotRecordLine> found;
  for (const PlotRecordLine& r : dump.records) {
    // File order is kept, which the tests rely on when they pick out records by position.
    if (std::find(codes.begin(), codes.end(), r.code) != codes.end()) found.push_back(r);
  }
  return found;
}

/// The shoelace area of the vertices of each filled polygon of the plot file.
std::vector<double> polygon_areas(const PlotDump& dump) {
  std::vector<double> areas;
  std::vector<std::pair<double, double>> ring;
  for (const PlotRecordLine& r : dump.records) {
    // The end record carries a point too, the last of the ring, so it is collected before the area
    // is taken.
    if (r.code == plot_code::polygon_vertex || r.code == plot_code::polygon_end)
      ring.emplace_back(r.x, r.y);
    if (r.code != plot_code::polygon_end) continue;
    double twice = 0;
    // No step from the last point to the first is needed, because the ring arrives closed. For
    // (1,1), (3,1), (2,2), (1,1) the terms are -2, 4 and 0, so twice the area is 2 and the area 1.
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
      twice += ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second;
    areas.push_back(std::fabs(twice) / 2);
    ring.clear();
  }
  return areas;
}

TEST_F(Fills, ADeviceFillIsTheClosedRingAndThePenStaysWhereItWas) {
  open_plot("tri.plt", 2);
  TRIDNT(1);
  (void)IERRNM(1);
  MOVE(4, 4);
  const DevicePoint before = WHERE();
  PANEL(std::vector<float>{1, 3, 2}, std::vector<float>{1, 1, 2});
  EXPECT_EQ(IERRNM(1), 0);
  const DevicePoint after = WHERE();
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.y, before.y);
  // Relative drawing: two increments from the pen give the triangle (4,4), (5,4), (5,5).
  kernel().relative = true;
  // Two increments are enough here because the pen position supplies the third corner; two
  // absolute points are refused.
  PANEL(std::vector<float>{1, 0}, std::vector<float>{0, 1});
  EXPECT_TRUE(kernel().relative);
  kernel().relative = false;
  end_plot();
  const PlotDump dump = read_plot("tri.plt");
  const auto polygon = records_of(
      dump, {plot_code::polygon_start, plot_code::polygon_vertex, plot_code::polygon_end});
  // Five records a triangle: the start, three vertices, and the end that repeats the first point.
  ASSERT_EQ(polygon.size(), 10U);
  const std::vector<std::pair<double, double>> expected{{1, 1}, {3, 1}, {2, 2}, {1, 1},
                                                        {4, 4}, {5, 4}, {5, 5}, {4, 4}};
  const std::vector<int> codes{10, 11, 11, 11, 12, 10, 11, 11, 11, 12};
  std::size_t vertex = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    EXPECT_EQ(polygon[i].code, codes[i]) << i;
    // The start record has no expected point, so `vertex` moves on only for the other records and
    // lags behind `i`.
    if (polygon[i].code == plot_code::polygon_start) continue;
    EXPECT_NEAR(polygon[i].x, expected[vertex].first, 1e-5) << i;
    EXPECT_NEAR(polygon[i].y, expected[vertex].second, 1e-5) << i;
    ++vertex;
  }
}

TEST_F(Fills, RefusedCountsDrawNothing) {
  open_plot("refused.plt", 2);
  const std::vector<float> many(5001, 1.0F);
  struct Case {
    std::size_t points;
    bool relative;
    bool poly;
    std::int32_t word;
  };
  // The error word is the routine number times 100 plus the error, so 701 is error 1 of routine 7
  // and 301 error 1 of routine 3. A panel needs three absolute points or two increments, a
  // polyline two points, and none may have more than 5000.
  for (const Case c :
       {Case{2, false, false, 701}, Case{5001, false, false, 701}, Case{5001, true, false, 701},
        Case{1, false, false, 701}, Case{5001, false, true, 301}, Case{0, false, true, 301},
        Case{1, false, true, 301}}) {
    kernel().relative = c.relative;
    kernel().pen_up = false;
    const std::span<const float> points(many.data(), c.points);
    if (c.poly) {
      POLY(points, points);
    } else {
      PANEL(points, points);
    }
    EXPECT_EQ(IERRNM(1), c.word) << c.points;
    EXPECT_EQ(kernel().error_class, 1);
    // A refusal returns early, and the nesting count must still come back to 0 or later calls
    // would run as if inside another primitive.
    EXPECT_EQ(kernel().nesting, 0);
  }
  kernel().relative = false;
  end_plot();
  EXPECT_TRUE(records_of(read_plot("refused.plt"), {2, 10, 11, 12}).empty());
}

TEST_F(Fills, PolyDrawsFromTheCurrentPointAndFiveThousandPointsPass) {
  open_plot("poly.plt");
  TRIDNT(1);
  (void)IERRNM(1);
  MOVE(1, 1);
  kernel().relative = true;
  // From (1,1) the increments lead to (2,1), (2,2) and (1,2), which the first three draws below
  // confirm.
  POLY(std::vector<float>{1, 0, -1}, std::vector<float>{0, 1, 0});
  EXPECT_TRUE(kernel().relative);
  kernel().relative = false;
  std::vector<float> xs(5000);
  std::vector<float> ys(5000);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    // x swings between 3 and 4 while y creeps up, so no two neighbouring points coincide.
    xs[i] = 3 + static_cast<float>(i % 2);
    ys[i] = 1 + static_cast<float>(i) / 5000;
  }
  POLY(xs, ys);
  EXPECT_EQ(IERRNM(1), 0);
  end_plot();
  const auto draws = records_of(read_plot("poly.plt"), {plot_code::draw});
  // Three draws from the relative call and 5000 from the absolute one, whose first point is also
  // drawn to from the current position.
  ASSERT_EQ(draws.size(), 5003U);
  EXPECT_NEAR(draws[0].x, 2, 1e-5);
  EXPECT_NEAR(draws[1].y, 2, 1e-5);
  EXPECT_NEAR(draws[2].x, 1, 1e-5);
}

TEST_F(Fills, AClippedPanelOfFiveThousandPointsStaysOnePanel) {
  open_plot("clip.plt", 2);
  TRIDNT(1);
  (void)IERRNM(1);
  // The window's corner (3,3) is the centre of the circle, so clipping leaves the quarter with x
  // and y both at most 3.
  EDGE(0, 3, 0, 3);
  CLIP();
  (void)IERRNM(1);  // the plot file takes no clip operation
  // A circle of radius 1 about (3, 3): a quarter of it lies in the window.
  std::vector<float> xs(5000);
  std::vector<float> ys(5000);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double a = 2 * std::numbers::pi * static_cast<double>(i) / 5000;
    xs[i] = static_cast<float>(3 + std::cos(a));
    ys[i] = static_cast<float>(3 + std::sin(a));
  }
  PANEL(xs, ys);
  EXPECT_EQ(IERRNM(1), 0);
  // Wholly outside: nothing reaches the device.
  PANEL(std::vector<float>{5, 6, 6}, std::vector<float>{5, 5, 6});
  NOCLIP();
  end_plot();
  const PlotDump dump = read_plot("clip.plt");
  const auto areas = polygon_areas(dump);
  // One area shows both that the clipped circle was not split and that the panel outside left
  // nothing.
  ASSERT_EQ(areas.size(), 1U);
  EXPECT_NEAR(areas[0], std::numbers::pi / 4, 1e-3);
  for (const auto& r : records_of(dump, {plot_code::polygon_vertex, plot_code::polygon_end})) {
    EXPECT_LE(r.x, 3 + 1e-5);
    EXPECT_LE(r.y, 3 + 1e-5);
  }
}

TEST_F(Fills, WithoutDeviceFillsThePanelIsHatchedInTheShadeColour) {
  open_plot("hatch.plt", 1);
  TRIDNT(1);
  (void)IERRNM(1);
  // The hatch draws its own lines, so a dash pattern set by the caller has to be there again
  // afterwards.
  DASHPT(31);
  PANEL(std::vector<float>{1, 2, 2, 1}, std::vector<float>{1, 1, 2, 2});
  EXPECT_EQ(kernel().dash_pattern, 31);
  EXPECT_EQ(kernel().fill_value, 0);
  end_plot();
  const PlotDump dump = read_plot("hatch.plt");
  EXPECT_TRUE(records_of(dump, {10, 11, 12}).empty());
  // The outline, as the fill-panel flag is on, then pattern 24, unset, at the least spacing,
  // 2.5 mm, on a grid from the device origin.
  const double d = 0.25 / 2.54;
  auto draws = records_of(dump, {plot_code::draw});
  ASSERT_GT(draws.size(), 4U);
  EXPECT_NEAR(draws[3].x, 1, 1e-5);
  EXPECT_NEAR(draws[3].y, 1, 1e-5);
  // The first four draws are the outline, the fourth returning to (1,1); what remains is one draw
  // for each hatch line.
  draws.erase(draws.begin(), draws.begin() + 4);
  const auto first = static_cast<int>(std::ceil(1 / d));
  const auto last = static_cast<int>(std::floor(2 / d));
  ASSERT_EQ(draws.size(), static_cast<std::size_t>(last - first + 1));
  for (std::size_t i = 0; i < draws.size(); ++i) {
    EXPECT_NEAR(draws[i].y, (first + static_cast<int>(i)) * d, 1e-5);
    // A draw record holds the end of a stroke, so the first line ends at the left side, x = 1, and
    // the next at the right.
    EXPECT_NEAR(draws[i].x, i % 2 == 0 ? 1 : 2, 1e-5) << "every other line runs back";
  }
}

TEST_F(Fills, AHatchPatternOutOfRangeDrawsTheOutlineAndWarns) {
  open_plot("outline.plt", 1);
  TRIDNT(1);
  (void)IERRNM(1);
  FILPAN(25, 0);
  PANEL(std::vector<float>{1, 2, 2, 1}, std::vector<float>{1, 1, 2, 2});
  EXPECT_EQ(IERRNM(1), 29321);
  // Class 0 marks a warning: the outline is still drawn, whereas the refused counts give class 1
  // and draw nothing.
  EXPECT_EQ(kernel().error_class, 0);
  // A comb of 26 teeth: 52 crossings on a line are more than the hatch takes.
  FILPAN(3, 0);
  kernel().hatch[4] = {0, 0.5F};
  std::vector<float> xs{0.5F};
  std::vector<float> ys{4};
  for (int t = 0; t < 26; ++t) {
    // Each tooth adds a point at y = 2 and one at y = 4, so a horizontal line between them crosses
    // two sides a tooth, 26 × 2 = 52.
    xs.insert(xs.end(), {0.5F + 0.2F * static_cast<float>(t), 0.6F + 0.2F * static_cast<float>(t)});
    ys.insert(ys.end(), {2, 4});
  }
  xs.push_back(6);
  ys.push_back(4);
  FILPAN(4, 0);
  PANEL(xs, ys);
  EXPECT_EQ(IERRNM(1), 29305);
  end_plot();
  const auto draws = records_of(read_plot("outline.plt"), {plot_code::draw});
  // Only a lower bound, as the comb adds draws of its own after the four sides of the square.
  ASSERT_GE(draws.size(), 4U);
  EXPECT_NEAR(draws[3].x, 1, 1e-5);
  EXPECT_NEAR(draws[3].y, 1, 1e-5);
}

TEST_F(Fills, DotsAreTheCircleTableAtEverySize) {
  open_plot("dots.plt", 2);
  TRIDNT(1);
  (void)IERRNM(1);
  DRWDOT(2, 2, 0.2F, HDWCLR(3));
  float tiny = 0;
  GENDOT(4, 4, tiny);
  // The size is passed by reference: 0 is raised to the least size, 0.01, and the caller sees the
  // value used.
  EXPECT_FLOAT_EQ(tiny, 0.01F);
  EXPECT_EQ(kernel().fill_value, 3);
  end_plot();
  const PlotDump dump = read_plot("dots.plt");
  const auto areas = polygon_areas(dump);
  ASSERT_EQ(areas.size(), 2U);
  // The size is a diameter, so the radius is 0.1 and the full circle would have 0.031416; the
  // chords cut a little off.
  EXPECT_NEAR(areas[0], 0.030906, 1e-6);
  // Radius 0.005: the chord is a fifth of it, so the dot has 9 points (8 sides).
  EXPECT_NEAR(areas[1], 6.97950e-05, 1e-9);
  // Each panel closed by repeating its first point once more.
  EXPECT_EQ(records_of(dump, {11, 12}).size(), 30U + 10U);
}

TEST_F(Fills, ShadeColourAndFillPanelWriteOneRecordEach) {
  ASSERT_EQ(create_graphics_file("fills.gra"), Status::ok);
  kernel().capture = true;
  kernel().capture_open = true;
  SHDCLR(HDWCLR(4));
  SHDCLR(HDWCLR(4));
  REMOVE();
  SHDCLR(HDWCLR(5));
  APPEAR();
  FILPAN(5, 7);
  EXPECT_EQ(kernel().fill, 7);
  // The colour set between `REMOVE` and `APPEAR` did not take effect, so 4 is still current.
  EXPECT_EQ(kernel().shade_colour, HDWCLR(4));
  PANEL(std::vector<float>{0, 1, 1}, std::vector<float>{0, 0, 1});
  kernel().capture = false;
  // The file must be closed before the separate reader program opens it.
  ASSERT_EQ(CPCLOS(), Status::ok);
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/graphics_file.py").string(),
       "fills.gra"});
  ASSERT_EQ(run.status, 0) << run;
  // Five records for seven calls: repeating the same shade colour adds none, nor does the one
  // given between `REMOVE` and `APPEAR`.
  EXPECT_THAT(zor::test::lines_of(run.out),
              ElementsAre("915 3 0", "118 0 0", "119 0 0", "173 1 1", "7 0 6"));
}

TEST_F(Fills, ClippingChainedRingsAgainstOneLine) {
  // The unit square on y ≥ 0.5: the return to the first point closes on the first output point.
  std::vector<float> x{0, 1, 1, 0, 0};
  std::vector<float> y{0, 0, 1, 1, 0};
  // The walk meets the line first at (1, 0.5), going up the right side, and again at (0, 0.5), so
  // the output starts at the first crossing and ends by repeating it.
  VK_CLIPAN(x, y, 0.5F, KeptSide::above);
  EXPECT_THAT(x, ElementsAre(1, 1, 0, 0, 1));
  EXPECT_THAT(y, ElementsAre(0.5F, 1, 1, 0.5F, 0.5F));
  // Wholly on the other side.
  std::vector<float> ox{0, 1, 1, 0, 0};
  std::vector<float> oy{0, 0, 1, 1, 0};
  // The largest coordinate is 1, below the limit of 2, so the vectors passed in are themselves
  // emptied.
  CLIPAN(ox, oy, 2, KeptSide::above);
  EXPECT_TRUE(ox.empty());
  // A square with a square hole, chained through the first point, cut through the hole: the
  // outer ring closed, then the hole's kept half from its crossing, back to the first point.
  std::vector<float> hx{0, 4, 4, 0, 0, 1, 1, 3, 3, 1, 0};
  std::vector<float> hy{0, 0, 4, 4, 0, 1, 3, 3, 1, 1, 0};
  // The limit applies to the second vector. Passing y first and x second therefore cuts on x ≥ 2
  // and not on y.
  CLIPAN(hy, hx, 2, KeptSide::above);
  ASSERT_EQ(hx.size(), hy.size());
  std::vector<std::pair<float, float>> points;
  for (std::size_t i = 0; i < hx.size(); ++i)
    points.emplace_back(hx[i], hy[i]);
  // The outer ring returns to (2,0), the hole enters at (2,3) and leaves at (2,1), and the final
  // (2,0) closes the chain, so the hole stays tied to the first output point.
  EXPECT_THAT(points, ElementsAre(Pair(2, 0), Pair(4, 0), Pair(4, 4), Pair(2, 4), Pair(2, 0),
                                  Pair(2, 3), Pair(3, 3), Pair(3, 1), Pair(2, 1), Pair(2, 0)));
}

// Nothing is asserted about what is drawn; the test passes when every call returns. Both variants
// run with and without clipping, so the device fill, the hatch and the clip all meet the NaN and
// huge values.
TEST_F(Fills, HostileCoordinatesEnd) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const std::int32_t variant : {1, 2}) {
    open_plot("hostile.plt", variant);
    TRIDNT(1);
    (void)IERRNM(1);
    for (const bool clipping : {false, true}) {
      if (clipping) {
        EDGE(0, 5, 0, 5);
        CLIP();
      }
      PANEL(std::vector<float>{0, nan, 1}, std::vector<float>{0, 1, nan});
      PANEL(std::vector<float>{-1e30F, 1e30F, 1e30F}, std::vector<float>{-1e30F, -1e30F, 1e30F});
      float size = 1e30F;
      GENDOT(1, 1, size);
      size = nan;
      GENDOT(1, 1, size);
      DRWDOT(nan, 1e30F, -5, HDWCLR(1));
      // Also called in the round without clipping, so the next variant starts with the clip off.
      NOCLIP();
    }
    end_plot();
  }
  SUCCEED();
}

}  // namespace
}  // namespace zor::drawing::test
