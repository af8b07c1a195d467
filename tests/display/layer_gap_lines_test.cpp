// Gap lines over the polygons of a shapefile layer against shapely's pieces of the same lines
// inside the polygon and the map's extent; the label points and boxes built on them; and the
// shading of a layer's shape.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/layers/entries/gap_lines.h"
#include "display/layers/entries/shape_shading.h"
#include "display/layers/interface/cursors.h"
#include "display/layers/shapefiles/shapefile_driver.h"
#include "display/maps/label_calls.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "display/maps_fixture.h"
#include "display/symbols/gap_fill.h"
#include "harness/program.h"
#include "platform/vkshape/shapefile_script.h"

namespace zor::drawing::test {
namespace {

using namespace zor::layers;

/// The polygons of "shapes", one record each, as Python lists of rings.
const std::vector<std::string> polygons{
    // A U whose arms are longer than its base.
    "[[[10,10],[10,50],[20,50],[20,20],[40,20],[40,50],[50,50],[50,10],[10,10]]]",
    "[[[60,60],[60,80],[80,80],[80,60],[60,60]]]",
    // Leaves the extent on the top edge and comes back on the left.
    "[[[-20,50],[-20,130],[50,130],[50,50],[-20,50]]]",
    // A square with an island.
    "[[[55,5],[55,45],[95,45],[95,5],[55,5]], [[65,15],[85,15],[85,35],[65,35],[65,15]]]",
    "[[[40,90],[50,90],[45,90],[40,90]]]",
};

/// A ring of 1,201 points round (30, 75), which the lines take in three chunks.
std::string circle() {
  std::string ring = "[[";
  for (int i = 0; i <= 1200; ++i) {
    const double a = -2 * std::numbers::pi * (i % 1200) / 1200;
    ring += fmt::format("{}[{:.12f},{:.12f}]", i == 0 ? "" : ",", 30 + 15 * std::cos(a),
                        75 + 15 * std::sin(a));
  }
  return ring + "]]";
}

class LayerGapLines : public MapsTest {
 protected:
  LayerGapLines() {
    maps::MAPEXT(0, 0, 100, 100);
    maps::MAPLMT(0, 0, 10, 10);
    std::string shapes = "[";
    for (const std::string& rings : polygons)
      shapes += "{'parts': " + rings + "},";
    shapes += "{'parts': " + circle() + "}]";
    zor::test::run_shapefile_script("write({'base': 'shapes', 'type': 5, 'shapes': " + shapes +
                                    "})\nopen('rings.txt', 'w').write(repr(" + shapes + "))\n");
    register_layer_driver(DatasourceKind::shapefile, shapefile_driver());
    LAYER_Init();
    EXPECT_EQ(LAYER_Define("Shapes", DatasourceKind::shapefile, "shapes.shp", "", "poly"), 0);
    EXPECT_EQ(LAYER_CursorOpen("Shapes", {}, cursor_), 0);
  }
  ~LayerGapLines() override { LAYER_End(); }

  /// Positions the cursor on record `n`.
  void go_to(std::int32_t n) {
    std::int32_t feature = 0;
    ASSERT_EQ(LAYER_CursorFirst(cursor_, feature), 0);
    while (feature < n)
      ASSERT_EQ(LAYER_CursorNext(cursor_, feature), 0);
  }

  /// Every merged segment of record `n` at `separation` as "y x1 x2" lines.
  std::string segments(std::int32_t n, double separation) {
    go_to(n);
    double xmin = 0;
    EXPECT_EQ(LGPSTA(cursor_, 0, separation, 0, 0.33, 0, xmin), 0);
    std::string out;
    GapSegment s;
    while (LGPSEG(cursor_, s) == 0)
      out += fmt::format("{:.12f} {:.12f} {:.12f}\n", s.y, s.x1, s.x2);
    return out;
  }

  std::int32_t cursor_ = 0;
};

TEST_F(LayerGapLines, SegmentsArePiecesOfTheLinesInsidePolygonAndExtent) {
  std::string found = "found = {";
  for (std::int32_t n = 1; n <= 6; ++n) {
    if (n == 5) continue;
    found += fmt::format("{}: '''{}''',", n, segments(n, 0.7));
  }
  zor::test::run_shapefile_script(
      found +
      "}\n"
      "from shapely.geometry import Polygon, LineString, box\n"
      "shapes = eval(open('rings.txt').read())\n"
      "extent = box(0, 0, 100, 100)\n"
      "for n, text in found.items():\n"
      "    rings = shapes[n - 1]['parts']\n"
      "    area = Polygon(rings[0], rings[1:]).intersection(extent)\n"
      "    got = [tuple(map(float, l.split())) for l in text.splitlines()]\n"
      "    assert got, n\n"
      "    ys = sorted({g[0] for g in got})\n"
      "    assert all(abs(b - a - 0.7) < 1e-9 for a, b in zip(ys, ys[1:])), (n, ys)\n"
      "    for y in ys:\n"
      "        cut = area.intersection(LineString([(-1e3, y), (1e3, y)]))\n"
      "        parts = sorted((min(c.xy[0]), max(c.xy[0])) for c in getattr(cut, 'geoms', [cut]))\n"
      "        mine = [(g[1], g[2]) for g in got if g[0] == y]\n"
      "        assert len(mine) == len(parts) and all(abs(a[0] - b[0]) < 1e-4 and"
      " abs(a[1] - b[1]) < 1e-4 for a, b in zip(mine, parts)), (n, y, mine, parts)\n");
}

TEST_F(LayerGapLines, LabelPointsAndBoxes) {
  Point label;
  go_to(1);
  ASSERT_EQ(LGPLAB(cursor_, label), 0);
  go_to(2);
  Point square;
  ASSERT_EQ(LGPLAB(cursor_, square), 0);
  // Every line of the square is as long, so the lowest one inside it holds the point.
  EXPECT_DOUBLE_EQ(square.x, 70);
  EXPECT_GE(square.y, 60);
  EXPECT_LT(square.y, 64);
  std::array<double, 4> box{};
  ASSERT_EQ(LGPBOX(cursor_, 2, 1, 0.5, box), 0);
  EXPECT_GE(box[0], 60 - 1e-9);
  EXPECT_LE(box[1], 80 + 1e-9);
  EXPECT_GE(box[2], 60 - 1e-9);
  EXPECT_LE(box[3], 80 + 1e-9);
  EXPECT_NEAR(box[1] - box[0], 2 * (box[3] - box[2]), 1e-9);
  EXPECT_GT((box[1] - box[0]) * (box[3] - box[2]), 190);
  EXPECT_EQ(LGPBOX(cursor_, 30, 30, 0.5, box), -1);
  // A flat polygon has no line to cut.
  go_to(5);
  EXPECT_EQ(LGPLAB(cursor_, square), -1);
  EXPECT_EQ(square.x, 0);
  zor::test::run_shapefile_script(
      fmt::format("from shapely.geometry import Polygon, Point\n"
                  "u = eval(open('rings.txt').read())[0]['parts'][0]\n"
                  "assert Polygon(u).contains(Point({}, {})), ({}, {})\n",
                  label.x, label.y, label.x, label.y));
}

TEST_F(LayerGapLines, StrokesOfAPenThinnerThanTheLine) {
  go_to(2);
  double xmin = 0;
  ASSERT_EQ(LGPSTA(cursor_, 1, 2, 0, 0, 0.1F, xmin), 0);
  EXPECT_EQ(symbols::gapcmn().strokes, 14);
  EXPECT_DOUBLE_EQ(symbols::gapcmn().stroke_step, 1.0 / 14);
  EXPECT_DOUBLE_EQ(xmin, 60);
  // Lines of no separation, or a pen of no width, would never end.
  EXPECT_EQ(LGPSTA(cursor_, 1, 0, 0, 0, 0.1F, xmin), -1);
  EXPECT_EQ(LGPSTA(cursor_, 1, std::nan(""), 0, 0, 0.1F, xmin), -1);
  EXPECT_EQ(LGPSTA(cursor_, 1, 2, 0, 0, 0, xmin), -1);
}

TEST_F(LayerGapLines, ShadingHandsTheShapeToTheMap) {
  std::vector<double> xs, ys;
  maps::label_calls().shade_polygon = [&](std::span<double> x, std::span<double> y) {
    xs.assign(x.begin(), x.end());
    ys.assign(y.begin(), y.end());
  };
  EXPECT_EQ(SHPSHD(cursor_, 3), -14);
  EXPECT_TRUE(xs.empty());
  go_to(4);
  EXPECT_EQ(SHPSHD(cursor_, 3), 0);
  EXPECT_EQ(maps::cshcmn().current, 3);
  // The island follows the outer ring, and the ring closes back on the shape's first point.
  EXPECT_THAT(xs, ::testing::ElementsAre(55, 55, 95, 95, 55, 65, 85, 85, 65, 65, 55));
  EXPECT_THAT(ys, ::testing::ElementsAre(5, 45, 45, 5, 5, 15, 15, 35, 35, 15, 5));
  EXPECT_EQ(SHPSHD(99, 3), -1);
  maps::label_calls().shade_polygon = {};
}

}  // namespace
}  // namespace zor::drawing::test
