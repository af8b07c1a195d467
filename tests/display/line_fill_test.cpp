// The line, dash, dot and marker layers of polygon shading, drawn along the fill lines of the
// line fill into a plot file that takes no polygons, read back by the script over the file's
// layout. The page is laid out so that map (x, y) lands on page ((x + 2) / 2, (y + 1) / 2); the
// page origin is map (-2, -1), so lines two map units apart lie at map y = 1, 3, 5, ... "lots" is
// the universe and two squares (0..10 and 10..20 by 0..10) made by the topology program.
#include "display/features/shading/line_fill.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/channels/polygons/polygon_channels.h"
#include "display/features/shading/polygon_shading.h"
#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/state.h"
#include "display/maps/canvases.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/tables.h"
#include "display/maps/text_calls.h"
#include "display/maps_fixture.h"
#include "harness/program.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::features::shading;
using namespace zor::drawing::maps;
using ::testing::ElementsAreArray;

using PenRun = std::pair<std::pair<double, double>, std::pair<double, double>>;

std::string moss_line(int id, const std::vector<std::pair<double, double>>& points) {
  auto text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const auto& [x, y] : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", x, y);
  return text;
}

[[nodiscard]] double inches(double v) { return std::round(v * 1e5) / 1e5; }

class ShadeLayers : public MapsTest {
 protected:
  ShadeLayers() {
    reset_symbol_tables();
    zor::test::write_file("lots.moss", moss_line(1, {{10, 0}, {0, 0}, {0, 10}, {10, 10}}) +
                                           moss_line(2, {{10, 10}, {20, 10}, {20, 0}, {10, 0}}) +
                                           moss_line(3, {{10, 0}, {10, 10}}));
    EXPECT_EQ(zor::test::zorexec({"moss", "import", "lots.moss", "lots", "--class", "line"}).status,
              0);
    EXPECT_EQ(zor::test::zorexec({"topology", "lots", "--class", "poly"}).status, 0);
    polygons = channels::PFTCRE("lots", false, 3).channel;
    west = west_square();
    ShadeTable& shades = cshcmn();
    shades.rows[1] = ShadeRow{};
    shades.rows[1].type = 2;
    shades.rows[1].size = {0, 0};
    shades.rows[1].separation = {0, 1};
    shades.rows[1].pen_width = 0.01F;
    shades.rows[1].owner = 5;
    shades.count = 1;
    shades.first_row[5] = 1;
    CSHSCL(1);
    fresh_plot();
  }
  ~ShadeLayers() override {
    channels::PFTCLS(polygons);
    reset_symbol_tables();
  }

  /// The square whose ring begins at (0, 0) .. (10, 10).
  [[nodiscard]] static int west_square() {
    const auto pal = PALOPN("lots");
    for (int p = 2; p <= 3; ++p) {
      Polygon polygon;
      if (PALRDR(*pal, p, polygon) == FeatureRead::ok && polygon.box.xmax <= 10) return p;
    }
    return 0;
  }
  static void fresh_plot(const std::string& name = "shade.plt") {
    end_plot();
    open_plot(name);
    MAPLMT(0, 0, 12, 6);
    MAPEXT(-2, -1, 22, 11);
    EXPECT_EQ(CUNITS(2), Status::ok);
    kernel().polygon_limit = -1;
  }
  /// The pen runs of the plot, each a move and one draw.
  [[nodiscard]] static std::vector<PenRun> runs(const std::string& name = "shade.plt") {
    end_plot();
    std::vector<PenRun> found;
    std::pair<double, double> at{};
    bool moved = false;
    for (const PlotRecordLine& r : read_plot(name).records) {
      if (r.code == 1) {
        at = {inches(r.x), inches(r.y)}, moved = true;
      } else if (r.code == 2 && moved) {
        found.emplace_back(at, std::pair{inches(r.x), inches(r.y)});
        at = found.back().second;
      }
    }
    return found;
  }
  [[nodiscard]] static std::vector<PenRun> five_lines() {
    std::vector<PenRun> lines;
    for (double k = 1; k <= 5; ++k)
      lines.push_back({{1, k}, {6, k}});
    return lines;
  }

  std::int32_t polygons = 0;
  int west = 0;
};

TEST_F(ShadeLayers, ALineLayerDrawsOneRunAlongEachFillLineInsideThePolygon) {
  ASSERT_EQ(VALOF(118), -1);  // the layered route
  EXPECT_EQ(PFTSHD(polygons, west, 5), 0);
  EXPECT_THAT(runs(), ElementsAreArray(five_lines()));

  // A band as wide as the gap, with no pen: still one line for each fill line.
  cshcmn().rows[1].size = {0, 0.5F};
  cshcmn().rows[1].separation = {0, 0.5F};
  cshcmn().rows[1].pen_width = 0;
  PENSIZ(0, 0);
  fresh_plot();
  EXPECT_EQ(PFTSHD(polygons, west, 5), 0);
  EXPECT_THAT(runs(), ElementsAreArray(five_lines()));
}

TEST_F(ShadeLayers, DashesKeepTheirPhaseAndLinesTheirHeightsAcrossPolygons) {
  // Dashes 1 map unit long every 4 (page 0.25 and 1 with the scale 0.5 of map units).
  cshcmn().rows[1].type = 3;
  cshcmn().rows[1].size = {0.5F, 0};
  cshcmn().rows[1].separation = {1.5F, 1};
  EXPECT_EQ(PFTSHD(polygons, west, 5), 0);
  const auto dashes = runs();
  ASSERT_FALSE(dashes.empty());
  for (const auto& [from, to] : dashes) {
    EXPECT_EQ(from.second, to.second);
    EXPECT_GE(from.first, 1);
    EXPECT_LE(to.first, 6);
    EXPECT_LE(to.first - from.first, 0.5 + 1e-5);
  }
  // Every dash starts one period after the one before on its line, or at the polygon's edge.
  for (std::size_t i = 1; i < dashes.size(); ++i) {
    if (dashes[i].first.second != dashes[i - 1].first.second) continue;
    EXPECT_NEAR(dashes[i].first.first - dashes[i - 1].first.first, 2, 1e-5);
  }
}

TEST_F(ShadeLayers, ScatteredDotsAreTheSameOnEveryRedraw) {
  const auto drawing = [this](std::int32_t type, const std::string& name) {
    cshcmn().rows[1].type = type;
    cshcmn().rows[1].size = {0.05F, 0};
    cshcmn().rows[1].separation = {0.95F, 1};
    fresh_plot(name);
    EXPECT_EQ(PFTSHD(polygons, west, 5), 0);
    end_plot();
    std::vector<std::tuple<std::int32_t, double, double>> records;
    for (const PlotRecordLine& r : read_plot(name).records)
      records.emplace_back(r.code, r.x, r.y);
    return records;
  };
  const auto plain = drawing(4, "plain.plt");
  const auto first = drawing(5, "first.plt");
  const auto again = drawing(5, "again.plt");
  EXPECT_GT(plain.size(), 20U);
  EXPECT_NE(first, plain);
  EXPECT_EQ(first, again);
}

TEST_F(ShadeLayers, MarkersStandOnePeriodApartAlongEachFillLine) {
  // After a line layer, which keeps the dicer out, markers every page unit (2 map units) along
  // and across: the fill lines at map y 1 to 9, the places in step with the page origin at
  // x 2, 4, .. 10, that is page x 2 to 6 and y 1 to 5; the band of each line one stroke.
  ShadeRow& row = cshcmn().rows[2];
  row = cshcmn().rows[1];
  row.type = 6;
  row.size = {0.25F, 0};
  row.separation = {0.75F, 1};
  row.marker_font = 1;
  row.pattern = 65;
  cshcmn().count = 2;
  std::vector<std::tuple<double, double, std::int32_t>> drawn;
  text_calls().marker = [&](float x, float y, std::int32_t character) {
    drawn.emplace_back(inches(x), inches(y), character);
  };
  EXPECT_EQ(PFTSHD(polygons, west, 5), 0);
  std::vector<std::tuple<double, double, std::int32_t>> places;
  for (double y = 1; y <= 5; ++y)
    for (double x = 2; x <= 6; ++x)
      places.emplace_back(x, y, 65);
  EXPECT_THAT(drawn, ::testing::UnorderedElementsAreArray(places));
  // Scattered, each moves about its place, alike on every drawing.
  row.type = 7;
  const auto scattered = [&] {
    drawn.clear();
    EXPECT_EQ(PFTSHD(polygons, west, 5), 0);
    return drawn;
  };
  const auto first = scattered();
  EXPECT_EQ(first.size(), places.size());
  EXPECT_NE(first, places);
  EXPECT_EQ(scattered(), first);
  text_calls().marker = nullptr;
}

TEST_F(ShadeLayers, ASeparationOfNoLengthSkipsTheLayer) {
  double left = 0;
  EXPECT_EQ(GAPSET(polygons, west, 0, 0, 0, 0, 0.01F, left), -1);
  EXPECT_EQ(GAPSET(polygons, west, 0, std::nan(""), 0, 0, 0.01F, left), -1);
  cshcmn().rows[1].separation = {0, 0};
  cshcmn().rows[2] = cshcmn().rows[1];
  cshcmn().rows[2].separation = {0, 1};
  cshcmn().count = 2;
  EXPECT_EQ(PFTSHD(polygons, west, 5), 0);
  // The first layer is skipped, the second draws.
  EXPECT_THAT(runs(), ElementsAreArray(five_lines()));
}

TEST_F(ShadeLayers, AnUnreadablePolygonEndsTheFill) {
  double left = 0;
  EXPECT_EQ(GAPSET(polygons, 9, 0, 2, 0, 0, 0.01F, left), -1);
  ASSERT_EQ(GAPSET(polygons, west, 0, 2, 0, 0, 0.01F, left), 0);
  EXPECT_EQ(left, 0);
  // The polygon cannot be read when its first band is built: the fill ends at once.
  symbols::gapcmn().polygon = 9;
  LineSegment s;
  EXPECT_EQ(GAPNXT(s), -1);
  EXPECT_TRUE(symbols::gapmem().pairs.empty());
}

TEST_F(ShadeLayers, EachMapCanvasIsShadedAtItsOwnScaleAndThePlotOnce) {
  // A solid layer after a line layer is not drawn: the fill of the whole symbol is only tried
  // when its first layer is no line layer.
  cshcmn().rows[2] = cshcmn().rows[1];
  cshcmn().rows[2].type = 1;
  cshcmn().count = 2;
  window_calls() = {};
  // Map canvas 2 shows twice as much of the map as canvas 1, and is current when shading starts.
  ASSERT_EQ(CANCIN(7, 1, nullptr).canvas, 2);
  MAPLMT(0, 0, 12, 6);
  MAPEXT(-2, -1, 46, 23);
  ASSERT_EQ(CUNITS(2), Status::ok);
  ASSERT_EQ(CANCIN(8, 3, nullptr).canvas, 3);
  ASSERT_EQ(CANKUR(2), Status::ok);
  std::vector<int> selected;
  window_calls().select_canvas = [&](std::int32_t window) {
    selected.push_back(window);
    (void)CANCUR(window);
    return 0;
  };
  EXPECT_EQ(PFTSHD(polygons, west, 5), 0);
  // Canvases 1 and 2 shaded, 3 passed over as no map canvas, and 2 current again.
  EXPECT_EQ(selected, (std::vector<int>{workstation_window, 7, 8, 7}));
  EXPECT_EQ(VALCAN(2), 2);
  EXPECT_FALSE(PLTHLQ());
  // The plot has canvas 1's lines alone, one page unit apart at its own scale.
  EXPECT_THAT(runs(), ElementsAreArray(five_lines()));
}

TEST_F(ShadeLayers, TheFillHandsOutSegmentsBandByBandThenEnds) {
  double left = 0;
  ASSERT_EQ(GAPSET(polygons, west, 0, 2, 90, 0, 0.01F, left), 0);
  // At 90 degrees the fill lines are map x = const: frame y = -x; the page origin x -2 keeps
  // them at x = -2 + 2k: x = 2, 4, 6, 8 cross the square, and x = 0 runs along its west side,
  // which a line on the boundary belongs to (lines on the east side belong to the neighbour).
  std::vector<double> heights;
  for (LineSegment s; GAPNXT(s) == 0;) {
    EXPECT_NEAR(s.x2 - s.x1, 10, 1e-9);
    heights.push_back(std::round(-s.y * 1e6) / 1e6);
  }
  EXPECT_THAT(heights, ::testing::UnorderedElementsAre(0, 2, 4, 6, 8));
  LineSegment s;
  EXPECT_EQ(GAPNXT(s), -1);
}

}  // namespace
}  // namespace zor::drawing::test
