// The gap fill over a polygon of a coverage written here: the scan-line pairs it builds inside the
// map's window against GEOS's pieces of the same lines, a window inside the polygon, a polygon
// outside the window, and refused separations.
#include "display/symbols/gap_fill.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/colours.h"
#include "display/kernel/symbol_calls.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "display/maps_fixture.h"
#include "display/symbols/dicing.h"
#include "display/symbols/installation.h"
#include "display/symbols/polygon_shading.h"
#include "harness/program.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::drawing::test {
namespace {

using namespace zor::symbols;
using maps::MAPEXT;
using maps::MAPLMT;

constexpr double ysep = 0.2;
constexpr double yoff = 0.05;
constexpr double angle = 30;

/// Polygon 2: a 40-point star round (8, 5) with a square island, and a spur inside it that has
/// the polygon on both sides; polygon 3 is the island.
class GapFill : public MapsTest {
 protected:
  GapFill() { write_coverage(); }

  static void write_coverage() {
    std::vector<Point> outer;
    for (int i = 0; i < 40; ++i) {
      const double a = -2 * std::numbers::pi * i / 40;  // clockwise
      const double r = i % 2 == 0 ? 4 : 3;
      outer.push_back({8 + r * std::cos(a), 5 + r * std::sin(a)});
    }
    outer.push_back(outer.front());
    std::vector<Point> island{{7, 4}, {8, 4}, {8, 5}, {7, 5}, {7, 4}};  // counter-clockwise
    ASSERT_EQ(CCREAT("gapcover"), Status::ok);
    {
      const auto arcs = ARCCRE("gapcover");
      ASSERT_TRUE(arcs);
      ASSERT_TRUE(ARCWT(*arcs, {.left_polygon = 1, .right_polygon = 2, .points = outer}));
      ASSERT_TRUE(ARCWT(*arcs, {.left_polygon = 3, .right_polygon = 2, .points = island}));
      ASSERT_TRUE(
          ARCWT(*arcs, {.left_polygon = 2, .right_polygon = 2, .points = {{6, 6}, {9, 7}}}));
      const auto polygons = PALCRE("gapcover");
      ASSERT_TRUE(polygons);
      ASSERT_TRUE(PALWT(*polygons, {.box = {4, 1, 12, 9}, .arcs = {{-1, 0, 2}}}));
      ASSERT_TRUE(
          PALWT(*polygons, {.box = {4, 1, 12, 9}, .arcs = {{1, 0, 1}, {3, 0, 2}, {}, {2, 0, 3}}}));
    }
    std::ofstream rings("rings.txt");
    rings.precision(17);
    for (const std::vector<Point>* ring : {&outer, &island}) {
      for (const Point& p : *ring)
        rings << p.x << ' ' << p.y << ' ';
      rings << '\n';
    }
    MAPEXT(0, 0, 10, 10);
  }

  /// Builds the band over the whole polygon and judges its sorted pairs inside the map's window.
  static std::string judged() {
    using maps::VALMAP;
    const auto low_corner = maps::TRNMAP(VALMAP(17), VALMAP(18), 1);
    const auto high_corner = maps::TRNMAP(VALMAP(19), VALMAP(20), 1);
    const std::string window = std::to_string(low_corner.x) + "," + std::to_string(low_corner.y) +
                               "," + std::to_string(high_corner.x) + "," +
                               std::to_string(high_corner.y);
    const auto arcs = ARCOPN("gapcover");
    const auto polygons = PALOPN("gapcover");
    double first = 0;
    EXPECT_EQ(GAPINI(*arcs, *polygons, 2, 0.01, ysep, angle, yoff, 0.01F, first), 0);
    const GapState& g = gapcmn();
    const double low = ysep * std::floor(g.band_start / ysep) + yoff;
    const double high = g.extent[3] + ysep;
    std::int32_t pairs = 0;
    const int status =
        GAPBLD(*arcs, *polygons, low, high, ysep, g.strokes, g.stroke_step, g.cos, g.sin, pairs);
    if (status != 0) return "status " + std::to_string(status);
    SRTGAP(pairs);
    std::ofstream out("pairs.txt");
    out.precision(12);
    for (std::size_t i = 0; i + 1 < gapmem().pairs.size(); i += 2)
      out << gapmem().pairs[i] << ' ' << gapmem().pairs[i + 1] << '\n';
    out.close();
    const auto run = zor::test::run_program(
        {"/usr/bin/python3", zor::test::source_path("tests/display/symbols/gap_judge.py").string(),
         "rings.txt", window, std::to_string(angle), std::to_string(ysep), std::to_string(yoff),
         std::to_string(low), std::to_string(high), "pairs.txt"});
    EXPECT_EQ(run.status, 0) << run;
    return run.out;
  }
};

TEST_F(GapFill, ThePairsArePiecesOfTheLinesInsideThePolygonAndTheWindow) {
  MAPLMT(0, 0, 10, 10);
  EXPECT_THAT(judged(), ::testing::StartsWith("same "));
  // A window inside the polygon, clear of the island: its own lines.
  MAPLMT(8.5F, 5.5F, 9.5F, 6.5F);
  MAPEXT(8.5, 5.5, 9.5, 6.5);
  EXPECT_THAT(judged(), ::testing::StartsWith("same "));
}

TEST_F(GapFill, APolygonOutsideTheWindowHasNoPairsAndNoSeparationIsRefused) {
  MAPLMT(0, 0, 2, 2);
  MAPEXT(0, 0, 2, 2);
  EXPECT_EQ(judged(), "status -2");
  const auto arcs = ARCOPN("gapcover");
  const auto polygons = PALOPN("gapcover");
  double first = 0;
  for (const double bad : {0.0, -1.0, std::nan("")})
    EXPECT_EQ(GAPINI(*arcs, *polygons, 2, 0.01, bad, angle, yoff, 0.01F, first), gap_refused);
  EXPECT_DOUBLE_EQ(GAPMAG(0, -1), -1e-6);
  EXPECT_DOUBLE_EQ(GAPMAG(10, 1), 10.00001);
  EXPECT_DOUBLE_EQ(GAPMAG(0.5, 1), 0.5000001);
}

}  // namespace
}  // namespace zor::drawing::test

namespace zor::drawing::test {
namespace {

using GapCoverage = GapFill;

TEST_F(GapCoverage, ACoveragePolygonIsStreamedArcByArcAndOneOutsideTheMapIsNot) {
  using symbols::CSHSPT;
  maps::ShadeTable& table = maps::cshcmn();
  table.rows[5].type = 8;
  table.rows[5].colour = HDWCLR(2);
  const auto arcs = ARCOPN("gapcover");
  const auto polygons = PALOPN("gapcover");
  MAPLMT(0, 0, 10, 10);
  symbols::install_symbol_hooks();
  open_plot("coverage.plt");
  EXPECT_EQ(CSHSPT(*polygons, *arcs, 2, 5), 0);
  // The star and the island, each ring closed and the island's followed by the return to the
  // first point; the spur with the polygon on both sides left out: what the outline stream
  // collected for the device, which cannot fill.
  EXPECT_EQ(symbols::diced_points().size(), 41U + 5U + 1U);
  EXPECT_EQ(kernel().shade_colour, HDWCLR(2));
  MAPLMT(0, 0, 2, 2);
  MAPEXT(20, 20, 22, 22);
  ASSERT_EQ(maps::CUNITS(3), maps::Status::ok);
  (void)symbols::DICINI();
  EXPECT_EQ(CSHSPT(*polygons, *arcs, 2, 5), static_cast<int>(symbols::PolygonShading::outside_map));
  EXPECT_TRUE(symbols::diced_points().empty());
  symbol_calls() = {};
}

TEST_F(GapCoverage, ANegativeEntryTakesItsArcBackwardsAndAMissingPolygonFails) {
  using symbols::CSHSPT;
  maps::ShadeTable& table = maps::cshcmn();
  table.rows[5].type = 8;
  const auto arcs = ARCOPN("gapcover");
  const auto polygons = PALOPN("gapcover");
  MAPLMT(0, 0, 10, 10);
  symbols::install_symbol_hooks();
  open_plot("coverage.plt");
  ASSERT_EQ(CSHSPT(*polygons, *arcs, 2, 5), 0);
  const std::vector<std::array<float, 2>> forwards(symbols::diced_points().begin(),
                                                   symbols::diced_points().begin() + 41);
  // Polygon 1 is the star's outside: the same arc, entered as -1.
  ASSERT_EQ(CSHSPT(*polygons, *arcs, 1, 5), 0);
  const auto backwards = symbols::diced_points();
  ASSERT_GE(backwards.size(), 41U);
  for (std::size_t i = 0; i < 41; ++i)
    EXPECT_EQ(backwards[i], forwards[40 - i]) << i;
  EXPECT_EQ(CSHSPT(*polygons, *arcs, 9, 5),
            static_cast<int>(symbols::PolygonShading::unreadable_polygon));
  symbol_calls() = {};
}

}  // namespace
}  // namespace zor::drawing::test
