// The line engine on the plot-file device: a plain layer read back from the plot file, any
// other symbol through the recorded layer drawer. Values by hand from the 107.9844 by 34.8 inch
// page, limits 0..10 by 0..10, the extent 0..100 by 0..50 and map units without projection.
#include "display/maps/line_engine.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/colours.h"
#include "display/kernel/device_table.h"
#include "display/kernel/pen.h"
#include "display/kernel/symbol_calls.h"
#include "display/maps/canvases.h"
#include "display/maps/composition.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "display/maps_fixture.h"
#include "platform/vkbase/messages.h"
#include "project/definition/state.h"
#include "project/files/projection_file.h"
#include "project/files/side_setup.h"
#include "project/transform/projecting.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;

constexpr int plain = 1;
constexpr int offset_line = 2;

// Gathers output by two routes: a plain layer is looked up in the plot file with pen_records, a
// layer with an offset arrives in layers_ through the replaced line_kinds hook. The symbol
// selected with CLNSYM decides the route.
class LineEngineTest : public MapsTest {
 protected:
  LineEngineTest() {
    reset_symbol_tables();
    // Limits of 10 page units over an extent of 100 map units give a scale of 0.1, so map (100,
    // 50) lands on page (10, 5).
    MAPLMT(0, 0, 10, 10);
    MAPEXT(0, 0, 100, 50);
    EXPECT_EQ(CUNITS(3), Status::ok);
    // Symbol 1: one plain layer. Symbols 2 and 1001: a plain kind with an offset, which the
    // layer drawer draws.
    add_row(plain, {.width = 0.01F, .type = 8, .owner = plain, .colour = HDWCLR(1)});
    add_row(offset_line, {.width = 0.01F, .offset = 0.1F, .type = 8, .owner = offset_line});
    add_row(1001, {.width = 0.01F, .offset = 0.1F, .type = 8, .owner = 1001});
    // The hook holds this fixture's address, so the destructor has to clear it; the points are
    // copied because layers_ is read after the call has returned.
    symbol_calls().line_kinds = [this](const LineKindCall& call) {
      layers_.emplace_back(call.points.begin(), call.points.end());
    };
  }
  ~LineEngineTest() override {
    symbol_calls().line_kinds = nullptr;
    reset_symbol_tables();
  }

  // Rows start at 1, because count is raised before the row is stored. A second call for the same
  // symbol would move first_row to the later row, so this suits symbols of one layer.
  static void add_row(int symbol, LineRow row) {
    LineTable& t = clncmn();
    t.rows[++t.count] = row;
    t.first_row[symbol] = t.count;
  }

  /// The points that the layer drawer received, one line a call, page units.
  [[nodiscard]] std::vector<std::vector<double>> drawn_by_layers() const { return layers_; }

  /// The moves and draws of the plot file, in order.
  static std::vector<PlotRecordLine> pen_records(const std::string& name) {
    // Dropping the other codes makes a line's move and draw neighbours in the result. The plot has
    // to be ended with end_plot before its file is read.
    std::vector<PlotRecordLine> pen;
    for (const PlotRecordLine& r : read_plot(name).records)
      if (r.code == 1 || r.code == 2) pen.push_back(r);
    return pen;
  }

  Recorder recorder;
  std::vector<std::vector<double>> layers_;
};

TEST_F(LineEngineTest, APlainLayerReachesThePlotFileWhereTheMapPutsIt) {
  struct Case {
    double angle;
    int flag;
    std::array<double, 4> line;
  };
  // Flag 2 keeps map (0, 0) on the page origin, flag 1 puts the map's centre on page (5, 5), and
  // the scale stays 0.1. At 30 degrees map (100, 50) turns to (61.6025, 93.3013), so flag 2 ends
  // the line at (6.16025, 9.33013) and flag 1 starts it at x 5 - 3.08013 = 1.91987.
  const Case cases[] = {{0, 2, {0, 0, 10, 5}},
                        {30, 1, {1.91987, 0.33494, 8.08013, 9.66506}},
                        {90, 1, {7.5, 0, 2.5, 10}},
                        {30, 2, {0, 0, 6.16025, 9.33013}}};
  CLNSYM(plain);
  for (const Case& c : cases) {
    MAPANG(c.angle);
    MAPPOS(c.flag, 0, 0, c.flag, 0, 0);
    const std::array<double, 4> xy{0, 0, 100, 50};
    EXPECT_EQ(CLINE(xy), LineStatus::drawn);
  }
  end_plot();
  const std::vector<PlotRecordLine> pen = pen_records("maps.plt");
  // Each line is a move to its start followed by a draw to its end.
  const auto near = [](const PlotRecordLine& r, int code, double x, double y) {
    return r.code == code && std::abs(r.x - x) < 1e-5 && std::abs(r.y - y) < 1e-5;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    bool found = false;
    // Written as j + 1 < size because size - 1 would wrap round for an empty list.
    for (std::size_t j = 0; j + 1 < pen.size() && !found; ++j)
      found = near(pen[j], 1, c.line[0], c.line[1]) && near(pen[j + 1], 2, c.line[2], c.line[3]);
    EXPECT_TRUE(found);
  }
}

TEST_F(LineEngineTest, ALongLineIsDrawnWholeWithoutBeingCut) {
  CLNSYM(plain);
  std::vector<double> xy;
  for (int i = 0; i < 2000; ++i) {
    xy.push_back(i * 0.05);
    xy.push_back(20 + (i % 2));
  }
  const MessageCapture capture;
  EXPECT_EQ(CLINE(xy), LineStatus::drawn);
  EXPECT_TRUE(capture.texts().empty());
  end_plot();
  const std::vector<PlotRecordLine> pen = pen_records("maps.plt");
  const auto draws =
      std::count_if(pen.begin(), pen.end(), [](const auto& r) { return r.code == 2; });
  // 2000 joined points need 1999 draws; a lost segment would lower the count.
  EXPECT_EQ(draws, 1999);
  const auto last_draw =
      std::find_if(pen.rbegin(), pen.rend(), [](const auto& r) { return r.code == 2; });
  EXPECT_NEAR(last_draw->x, 1999 * 0.005, 1e-5);
}

TEST_F(LineEngineTest, ReversedOrderDrawsTheReversedLine) {
  CLNSYM(offset_line);
  const std::array<double, 6> xy{0, 0, 50, 10, 100, 50};
  // The pairs are in reverse order but x still comes before y; reversing the bare numbers would
  // swap the coordinates.
  const std::array<double, 6> reversed{100, 50, 50, 10, 0, 0};
  EXPECT_EQ(CLINE(xy, LineOrder::reversed), LineStatus::drawn);
  EXPECT_EQ(CLINE(reversed), LineStatus::drawn);
  const auto lines = drawn_by_layers();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_THAT(lines[0], ::testing::ElementsAre(10, 5, 5, 1, 0, 0));
}

TEST_F(LineEngineTest, EqualPointsGoStraightToThePolyline) {
  CLNSYM(offset_line);
  const std::array<double, 4> dot{30, 20, 30, 20};
  // A line whose points coincide counts as drawn but passes the layer drawer by, although this
  // symbol's offset would send a longer line there.
  EXPECT_EQ(CLINE(dot), LineStatus::drawn);
  EXPECT_TRUE(drawn_by_layers().empty());
  EXPECT_EQ(kernel().dash_pattern, 0);
  const std::array<double, 2> one{30, 20};
  EXPECT_EQ(CLINE(one), LineStatus::not_drawn);
  CLNSYM(0);
  EXPECT_EQ(CLINE(one), LineStatus::drawn);  // no symbol: nothing to draw, and no failure
  CLNSYM(7);
  EXPECT_EQ(CLINE(dot), LineStatus::not_drawn);  // a symbol without layers
}

TEST_F(LineEngineTest, ReductionByTolerance) {
  CLNSYM(offset_line);
  LineTable& t = clncmn();
  t.reduce = true;
  // A middle point 0.5 map units off the chord: 0.05 page units.
  const std::array<double, 6> bent{0, 0, 50, 0.5, 100, 0};
  // Clears layers_ first, so that entry 0 is the line of this call. Half the number of values is
  // the number of points.
  const auto points_drawn = [&] {
    layers_.clear();
    EXPECT_EQ(CLINE(bent), LineStatus::drawn);
    return drawn_by_layers().at(0).size() / 2;
  };
  // The tolerance is in page units, against the 0.05 by which the middle point stands off: 0 keeps
  // it and 0.1 drops it. A negative tolerance takes the default pen width instead, so 0.01 keeps
  // the point and 0.2 drops it.
  t.tolerance = 0;
  EXPECT_EQ(points_drawn(), 3U);
  t.tolerance = 0.1F;  // 1 map unit
  EXPECT_EQ(points_drawn(), 2U);
  t.tolerance = -1;  // the pen width
  pencmn().default_width = 0.01F;
  EXPECT_EQ(points_drawn(), 3U);
  pencmn().default_width = 0.2F;
  EXPECT_EQ(points_drawn(), 2U);
  t.reduction_method = 2;
  EXPECT_EQ(points_drawn(), 2U);
}

TEST_F(LineEngineTest, ArrowHeadsAreOneUnitAtTwentyTwoDegrees) {
  CLNSYM(offset_line);
  // The head's sides are 1 map unit long. With cos 22° = 0.927184 and sin 22° = 0.374607 they
  // start at x 3 - 0.927184 = 2.072816, 0.374607 to either side of the line.
  const std::array<double, 4> xy{0, 0, 3, 0};
  ADWARW(xy, 0);
  const auto lines = drawn_by_layers();
  ASSERT_EQ(lines.size(), 2U);
  // From head 1 to the tip, then from the tip to head 2; page units are a tenth of map units.
  EXPECT_NEAR(lines[0][0] * 10, 2.072816, 1e-6);
  EXPECT_NEAR(lines[0][1] * 10, 0.374607, 1e-6);
  EXPECT_NEAR(lines[0][2] * 10, 3.0, 1e-9);
  EXPECT_NEAR(lines[1][2] * 10, 2.072816, 1e-6);
  EXPECT_NEAR(lines[1][3] * 10, -0.374607, 1e-6);
  EXPECT_EQ(clncmn().current, offset_line);
  EXPECT_DOUBLE_EQ(VALMAP(5), 3.0);

  layers_.clear();
  // Equal ends give the head no direction, so nothing is drawn.
  const std::array<double, 4> still{3, 3, 3, 3};
  ADWARW(still, 0);
  EXPECT_TRUE(drawn_by_layers().empty());
}

TEST_F(LineEngineTest, ColourOfTheSelectedLayer) {
  LineTable& t = clncmn();
  t.first_row[9] = t.count + 1;
  int colour_index = 11;
  for (const int layer : {1, 2, 2}) {
    ++t.count;
    t.rows[t.count] = {.type = 8, .layer = layer, .owner = 9, .colour = HDWCLR(colour_index++)};
  }
  CLNSYM(9);
  // The rows of layers 1, 2 and 2 have colours 11, 12 and 13. Two rows match layer 2, and the
  // later one's colour is returned.
  t.selector = 2;
  ColorRecord colour{};
  CLNGCL(colour);
  EXPECT_EQ(colour, HDWCLR(13));
}

TEST_F(LineEngineTest, EveryMapCanvasTakesTheLineAndThePlotFileOnce) {
  window_calls().select_canvas = [](std::int32_t window) {
    (void)CANCUR(window);
    return 0;
  };
  // Canvas 2 shows twice the extent in the same limits, a scale of 0.05. Canvas 3 is created with
  // 2 instead of 1 as its second argument and gets no line, hence two lines for three canvases.
  ASSERT_EQ(CANCIN(2, 1, nullptr).canvas, 2);
  MAPLMT(0, 0, 10, 10);
  MAPEXT(0, 0, 200, 100);
  ASSERT_EQ(CUNITS(3), Status::ok);
  ASSERT_EQ(CANCIN(3, 2, nullptr).canvas, 3);
  ASSERT_EQ(CANKUR(1), Status::ok);
  EXPECT_DOUBLE_EQ(VALMAP(1), 0.1);

  CLNSYM(offset_line);
  const std::array<double, 4> xy{0, 0, 100, 50};
  EXPECT_EQ(CLINE(xy), LineStatus::drawn);
  const auto lines = drawn_by_layers();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_THAT(lines[0], ::testing::ElementsAre(0, 0, 10, 5));
  EXPECT_THAT(lines[1], ::testing::ElementsAre(0, 0, 5, 2.5));
  EXPECT_EQ(VALCAN(2), 1);

  // The offset symbol went to the recording hook, so the draws in the plot file come from this
  // plain line: one draw, although two canvases took it.
  CLNSYM(plain);
  EXPECT_EQ(CLINE(xy), LineStatus::drawn);
  end_plot();
  const std::vector<PlotRecordLine> pen = pen_records("maps.plt");
  const auto draws =
      std::count_if(pen.begin(), pen.end(), [](const auto& r) { return r.code == 2; });
  EXPECT_EQ(draws, 1);
}

TEST_F(LineEngineTest, AProjectedLineIsDrawnWholeThroughTheProjection) {
  // The projection state outlives the test, so it is emptied here and again at the end, lest a
  // later test draw through this projection.
  project::prjcmn() = {};
  project::PRJSC1(project::Side::input);
  project::PRJREG();
  // The unnamed streams are destroyed at the end of their statements, which writes and closes the
  // files before PRJSCM loads them.
  std::ofstream("geographic.prj") << "PROJECTION GEOGRAPHIC\nUNITS DD\nPARAMETERS\n";
  std::ofstream("utm.prj") << "PROJECTION UTM\nZONE 10\nPARAMETERS\n";
  const auto load = [](project::Side side, std::string_view name) {
    return project::PRJSCM(side, project::Load::always, project::DatasetKind::projection_file,
                           name);
  };
  ASSERT_EQ(load(project::Side::input, "geographic.prj"), zor::Status::ok);
  ASSERT_EQ(load(project::Side::output, "utm.prj"), zor::Status::ok);
  ASSERT_NE(project::VALPRJ(project::Side::input, project::SideItem::active_projection), -1);
  MAPEXT(400000, 4900000, 600000, 5100000);
  ASSERT_EQ(CUNITS(2), Status::ok);

  std::vector<double> xy;
  for (int i = 0; i < 2000; ++i) {
    xy.push_back(-123.5 + i * 0.0005);
    xy.push_back(45.0 + 0.2 * std::sin(i * 0.01));
  }
  CLNSYM(offset_line);
  const MessageCapture capture;
  EXPECT_EQ(CLINE(xy), LineStatus::drawn);
  EXPECT_TRUE(capture.texts().empty());
  const auto lines = drawn_by_layers();
  ASSERT_EQ(lines.size(), 1U);
  // Projecting must neither add nor drop points, as the loop below pairs input and output by
  // index.
  ASSERT_EQ(lines[0].size(), xy.size());
  for (std::size_t i = 0; i < xy.size(); i += 2) {
    // PRJPNT changes its argument in place, so a copy is projected and then put on the page. The
    // engine's result must agree with this point-by-point route.
    Point p{xy[i], xy[i + 1]};
    project::PRJDIR(project::Side::input);
    ASSERT_EQ(project::PRJPNT(p), project::TransformStatus::ok);
    const PagePoint page = TRNPGE(p.x, p.y, 2);
    ASSERT_NEAR(lines[0][i], page.x, 1e-9) << i;
    ASSERT_NEAR(lines[0][i + 1], page.y, 1e-9) << i;
  }
  project::prjcmn() = {};
}

TEST_F(LineEngineTest, EachWorkstationCanvasGetsItsOwnPixels) {
  // Windows of 2000 by 1000 pixels: the window layer resizes the surface and composes the map.
  WindowRecorder window;
  std::int32_t model = 9999;
  std::int32_t variant = 0;
  NEWDEV(model, variant);
  std::int32_t selected = workstation_window;
  // Selecting a window also sizes its surface and composes its map, so that the line drawn next
  // uses that window's own transformation.
  window_calls().select_canvas = [&selected](std::int32_t window) {
    selected = window;
    VGKRESIZE(2000, 1000, window);
    CMAP();
    return 0;
  };
  VGKRESIZE(2000, 1000, workstation_window);
  MAPLMT(0, 0, 10, 10);
  MAPEXT(0, 0, 100, 50);
  ASSERT_EQ(CUNITS(3), Status::ok);
  ASSERT_EQ(CANCIN(2, 1, nullptr).canvas, 2);
  MAPEXT(0, 0, 200, 100);
  MAPLMT(0, 0, 10, 10);
  ASSERT_EQ(CUNITS(3), Status::ok);
  ASSERT_EQ(CANCIN(3, 2, nullptr).canvas, 3);
  ASSERT_EQ(CANKUR(1), Status::ok);

  std::vector<std::int32_t> drawn_on;
  // Installed once the canvases are set up. It notes the window selected when a polyline arrives,
  // so drawn_on[i] belongs to window.polylines[i].
  window::map_layer().draw_captured_polyline = [&](std::span<const float> points) {
    drawn_on.push_back(selected);
    window.polylines.emplace_back(points.begin(), points.end());
  };
  CLNSYM(plain);
  const std::array<double, 4> xy{0, 0, 100, 50};
  EXPECT_EQ(CLINE(xy), LineStatus::drawn);
  // In device units, of which the shorter side of each window has 100.
  ASSERT_EQ(drawn_on.size(), 2U);
  EXPECT_EQ(drawn_on[0], workstation_window);
  // Page 10 becomes 81.28, which is 8.128 device units a page unit. On canvas 2 the line ends at
  // page (5, 2.5), hence 40.64 and 20.32 below.
  EXPECT_THAT(window.polylines[0], ::testing::ElementsAre(0, 0, ::testing::FloatNear(81.28, 1e-3),
                                                          ::testing::FloatNear(40.64, 1e-3)));
  EXPECT_EQ(drawn_on[1], 2);
  EXPECT_THAT(window.polylines[1], ::testing::ElementsAre(0, 0, ::testing::FloatNear(40.64, 1e-3),
                                                          ::testing::FloatNear(20.32, 1e-3)));
  EXPECT_EQ(VALCAN(2), 1);
}

}  // namespace
}  // namespace zor::drawing::test
