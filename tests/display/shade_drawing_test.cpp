// Shade layers drawn over polygons into the plot file, read back by the independent reader: hatch
// lines, dashes, dots clipped to the polygon through the shade picture buffer, and the clipping
// of recorded figures on its own; values worked out by hand, random polygons judged by GEOS, and
// hostile layers and points that must end.
#include "display/symbols/shade_drawing.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/colours.h"
#include "display/kernel/fills.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/symbol_calls.h"
#include "display/kernel_fixture.h"
#include "display/maps/symbol_tables.h"
#include "display/symbols/figure_clipping.h"
#include "display/symbols/installation.h"
#include "display/symbols/shade_picture.h"
#include "harness/program.h"
#include "window/map_layer/map_layer.h"

namespace zor::drawing::test {
namespace {

using maps::ShadeLayer;
using symbols::CSHDRW;

// Draws shade layers over polygons into plot files, reads the files back and compares the strokes
// and filled panels with expected values. A test describes a layer in short form, layer_of turns
// it into the real one, and CSHDRW draws it between start and finish. The records that finish
// returns are then reduced to strokes by pen_records or to polygon areas by panels. Later tests
// call the picture buffer and the clipping routines directly. The kernel, the symbol hooks and the
// picture buffer are global, so tests must put them back.
struct Shade {
  // The tests use 1 for a device pattern, 2 for a hatch, 3 for a dashed hatch, 4 for dots and 5
  // for jittered dots; 0 draws nothing.
  std::int32_t type = 2;
  float angle = 0;
  // For a hatch the second entry is the line width, and with the second entry of separation it
  // gives the spacing: 0.25 + 0.75 puts a line at every whole unit. The first entries are the dash
  // and the gap along the line.
  std::array<float, 2> size{};
  std::array<float, 2> separation{};
  std::array<float, 2> offset{};
  // A line wider than the pen is filled with several parallel strokes.
  float pen = 0;
  std::int32_t dash = 0;
};

// Members that Shade lacks keep the defaults of ShadeLayer, so a test that needs one, such as the
// pattern, sets it on the result.
ShadeLayer layer_of(const Shade& s) {
  ShadeLayer layer;
  layer.type = s.type;
  layer.colour = HDWCLR(1);
  layer.angle = s.angle;
  layer.size = s.size;
  layer.separation = s.separation;
  layer.offset = s.offset;
  layer.pen_width = s.pen;
  layer.dash = s.dash;
  return layer;
}

struct Polygon {
  std::vector<float> x;
  std::vector<float> y;
};

// With x1 < x2 and y1 < y2 the ring runs clockwise from the lower left corner, and its fifth point
// repeats the first to close it.
Polygon square(float x1, float y1, float x2, float y2) {
  return {{x1, x1, x2, x2, x1}, {y1, y2, y2, y1, y1}};
}

class ShadeDrawing : public KernelTest {
 protected:
  ShadeDrawing() { symbols::install_symbol_hooks(); }
  ~ShadeDrawing() override {
    // Both objects are global and outlive the test, so they are put back to their defaults for the
    // next one.
    symbol_calls() = {};
    window::map_layer() = {};
  }

  // The tests that count filled panels pass variant 2; those that look at strokes keep 1.
  static void start(const std::string& name, std::int32_t variant = 1) {
    open_plot(name, variant);
    TRIDNT(1);
  }
  // The plot is ended and closed first, since the reader works on the finished file.
  static PlotDump finish(const std::string& name) {
    end_plot();
    PLTCLS();
    return read_plot(name);
  }
};

/// The moves and draws of the plot file, without the moves that draw nothing after them.
std::vector<PlotRecordLine> pen_records(const PlotDump& dump) {
  std::vector<PlotRecordLine> found;
  for (const PlotRecordLine& r : dump.records) {
    if (r.code != 1 && r.code != 2) continue;
    // A move straight after a move makes the earlier one pointless: codes 1, 1, 2, 1 come out as
    // 1, 2, the last move being dropped after the loop.
    if (!found.empty() && found.back().code == 1 && r.code == 1) found.pop_back();
    found.push_back(r);
  }
  if (!found.empty() && found.back().code == 1) found.pop_back();
  return found;
}

/// The shoelace areas of the filled polygons of the plot file, with their vertex counts (the
/// closing repeat not counted).
std::vector<std::pair<double, std::size_t>> panels(const PlotDump& dump) {
  std::vector<std::pair<double, std::size_t>> found;
  std::vector<std::pair<double, double>> ring;
  for (const PlotRecordLine& r : dump.records) {
    if (r.code == plot_code::polygon_start) ring.clear();
    // The end record carries a vertex of its own, so it is added before the ring is measured.
    if (r.code == plot_code::polygon_vertex || r.code == plot_code::polygon_end)
      ring.emplace_back(r.x, r.y);
    if (r.code != plot_code::polygon_end) continue;
    // A closing repeat adds nothing to the area but would raise the vertex count that the dot test
    // compares.
    if (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const auto& [x1, y1] = ring[i];
      // The remainder joins the last vertex to the first, so an open ring is measured as a closed
      // one.
      const auto& [x2, y2] = ring[(i + 1) % ring.size()];
      twice += x1 * y2 - x2 * y1;
    }
    // The sign of the sum tells only the direction of the ring and is dropped. A unit square sums
    // to 2 or -2 and gives 1.
    found.emplace_back(std::abs(twice) / 2, ring.size());
  }
  return found;
}

TEST_F(ShadeDrawing, HatchLinesStandOnThePageGridAndTurnAfterEveryStroke) {
  // The ring is left open on purpose: the closing point is missing and the hatch must still fill
  // it.
  const Polygon open_square{{0.5F, 0.5F, 3.5F, 3.5F}, {0.25F, 3.25F, 3.25F, 0.25F}};
  start("hatch.plt");
  // Lines lie at whole units counted from the page's zero, not from the polygon's lower edge at
  // 0.25, so the polygon gets y = 1, 2 and 3. The pen of 0.3 covers the width of 0.25 in one
  // stroke.
  EXPECT_EQ(CSHDRW(open_square.x, open_square.y,
                   layer_of({.size = {0, 0.25F}, .separation = {0, 0.75F}, .pen = 0.3F})),
            0);
  const auto drawn = pen_records(finish("hatch.plt"));
  // The stroke at y = 0 is empty and turns the direction all the same.
  const std::vector<std::array<double, 3>> expected{{1, 0.5, 1}, {2, 3.5, 1}, {1, 3.5, 2},
                                                    {2, 0.5, 2}, {1, 0.5, 3}, {2, 3.5, 3}};
  // The sizes must agree before the loop uses one index for both lists.
  ASSERT_EQ(drawn.size(), expected.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].code, expected[i][0]) << i;
    EXPECT_NEAR(drawn[i].x, expected[i][1], 1e-5) << i;
    EXPECT_NEAR(drawn[i].y, expected[i][2], 1e-5) << i;
  }

  // A pen finer than the line: 0.25 / (0.75 × 0.1), 4 strokes 0.0625 apart.
  start("strokes.plt");
  EXPECT_EQ(CSHDRW(open_square.x, open_square.y,
                   layer_of({.size = {0, 0.25F}, .separation = {0, 0.75F}, .pen = 0.1F})),
            0);
  std::vector<double> heights;
  for (const PlotRecordLine& r : pen_records(finish("strokes.plt"))) {
    // Each stroke starts with one move, so the moves alone give the heights of the strokes.
    if (r.code == 1) heights.push_back(r.y);
  }
  // Three lines of four strokes. In the loop i / 4 is the line and i % 4 the stroke: i = 5 is the
  // second stroke of the second line, at 2.0625.
  ASSERT_EQ(heights.size(), 12U);
  for (std::size_t i = 0; i < 12; ++i)
    EXPECT_NEAR(heights[i], 1 + static_cast<double>(i / 4) + 0.0625 * static_cast<double>(i % 4),
                1e-5);
}

TEST_F(ShadeDrawing, DashedHatchKeepsItsPhaseFromTheGrid) {
  // A span 0.5..5.5 drawn upward (the second line), dash 2 and gap 1 from v = 0: 0.5..2, 3..5.
  const Polygon box = square(0.5F, 0.25F, 5.5F, 1.75F);
  start("dashed.plt");
  // The spacing of 0.5 + 0.5 puts one line, y = 1, inside the box. The dash period is 2 + 1, so
  // the line is on from 0 to 2 and from 3 to 5; the box cuts the first dash at 0.5, and its last
  // half unit falls in a gap.
  EXPECT_EQ(CSHDRW(box.x, box.y,
                   layer_of({.type = 3, .size = {2, 0.5F}, .separation = {1, 0.5F}, .pen = 1})),
            0);
  const auto drawn = pen_records(finish("dashed.plt"));
  ASSERT_EQ(drawn.size(), 4U);
  EXPECT_NEAR(drawn[0].y, 1, 1e-6);
  EXPECT_NEAR(drawn[0].x, 0.5, 1e-5);
  EXPECT_NEAR(drawn[1].x, 2, 1e-5);
  EXPECT_NEAR(drawn[2].x, 3, 1e-5);
  EXPECT_NEAR(drawn[3].x, 5, 1e-5);

  // A dash period of 0 leaves the line whole.
  start("undashed.plt");
  EXPECT_EQ(CSHDRW(box.x, box.y,
                   layer_of({.type = 3, .size = {0, 0.5F}, .separation = {0, 0.5F}, .pen = 1})),
            0);
  const auto whole_line = pen_records(finish("undashed.plt"));
  ASSERT_EQ(whole_line.size(), 2U);
  EXPECT_NEAR(whole_line[0].x, 0.5, 1e-5);
  EXPECT_NEAR(whole_line[1].x, 5.5, 1e-5);
}

// An outside script makes the polygons and later judges the plots, so the expected result does not
// come from the code under test.
TEST_F(ShadeDrawing, RandomPolygonsWithHolesAreHatchedExactlyInside) {
  const auto made = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/symbols/hatch_judge.py").string(),
       "make", "1000", "7"});
  ASSERT_EQ(made.status, 0) << made;
  // The same text is parsed below and kept on disk, where the judge reads it again.
  std::ofstream("polygons.txt") << made.out;
  std::istringstream lines(made.out);
  std::string word;
  std::size_t count = 0;
  // The angle 30 and the 0.1 are repeated in the arguments of the judge and must change together
  // with them.
  const ShadeLayer hatch =
      layer_of({.angle = 30, .size = {0, 0.05F}, .separation = {0, 0.05F}, .pen = 0.1F});
  // Each polygon is a word, a point count and that many x y pairs; the loop ends when no further
  // pair of word and count can be read.
  for (std::size_t n = 0; lines >> word >> n; ++count) {
    Polygon p;
    for (std::size_t i = 0; i < n; ++i) {
      float x = 0;
      float y = 0;
      lines >> x >> y;
      p.x.push_back(x);
      p.y.push_back(y);
    }
    // The coordinates are compared after drawing, because CSHDRW must leave the caller's points as
    // they were.
    const Polygon before = p;
    // The number in the name is the polygon's place in the list, and each plot stays on disk for
    // the judge.
    const std::string name = "hatch" + std::to_string(count) + ".plt";
    start(name);
    ASSERT_EQ(CSHDRW(p.x, p.y, hatch), 0);
    end_plot();
    PLTCLS();
    ASSERT_EQ(p.x, before.x);
    ASSERT_EQ(p.y, before.y);
  }
  // Guards against a list that was cut short or misread, which would leave fewer polygons to
  // judge.
  ASSERT_EQ(count, 1000U);
  const auto judged = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/symbols/hatch_judge.py").string(),
       "judge", "polygons.txt", ".", "30", "0.1"});
  ASSERT_EQ(judged.status, 0) << judged;
  EXPECT_THAT(judged.out, ::testing::StartsWith("checked ")) << judged.out.substr(0, 2000);
}

TEST_F(ShadeDrawing, DotsOnTheBoundaryAreClippedToThePolygon) {
  // Dots 0.2 wide stand 0.2 + 0.8 = 1 apart, at 1, 2 and 3 both ways. The box ends 0.05 beyond the
  // outer centres, half a radius, so eight of the nine dots are cut.
  const Polygon box = square(0.95F, 0.95F, 3.05F, 3.05F);
  start("dots.plt", 2);
  EXPECT_EQ(
      CSHDRW(box.x, box.y,
             layer_of({.type = 4, .size = {0.2F, 0.2F}, .separation = {0.8F, 0.8F}, .pen = 0.01F})),
      0);
  const auto filled = panels(finish("dots.plt"));
  ASSERT_EQ(filled.size(), 9U);
  double total = 0;
  int whole_dots = 0;
  int sides = 0;
  int corners = 0;
  for (const auto& [area, vertices] : filled) {
    total += area;
    // The middle dot stays whole. Its area is a little under the circle's 0.031416 because it is
    // drawn as a polygon with 29 vertices.
    if (std::abs(area - 0.030906) < 1e-6 && vertices == 29) ++whole_dots;
    if (std::abs(area - 0.0251674) < 1e-6) ++sides;
    if (std::abs(area - 0.0198534) < 1e-6) ++corners;
  }
  EXPECT_EQ(whole_dots, 1);
  EXPECT_EQ(sides, 4);
  EXPECT_EQ(corners, 4);
  // The total checks the three kinds together: 0.030906 + 4 × 0.0251674 + 4 × 0.0198534 =
  // 0.2109892.
  EXPECT_NEAR(total, 0.2109892, 1e-6);
}

// The jitter must depend on nothing left over from an earlier drawing: the second plot, made in
// the same process, has to repeat the first.
TEST_F(ShadeDrawing, JitteredDotsAreTheSameEveryTime) {
  const Polygon box = square(0.95F, 0.95F, 4.05F, 3.05F);
  const ShadeLayer jittered =
      layer_of({.type = 5, .size = {0.2F, 0.2F}, .separation = {0.3F, 0.3F}, .pen = 0.01F});
  std::vector<std::vector<std::pair<double, std::size_t>>> runs;
  for (const std::string name : {"first.plt", "second.plt"}) {
    start(name, 2);
    EXPECT_EQ(CSHDRW(box.x, box.y, jittered), 0);
    runs.push_back(panels(finish(name)));
  }
  // Two empty plots would be equal as well, so a fair number of dots is asked for first.
  EXPECT_GT(runs[0].size(), 10U);
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ShadeDrawing, DeviceFillsSetThePanelBeforeIt) {
  const Polygon box = square(1, 1, 2, 2);
  ShadeLayer pattern = layer_of({.type = 1});
  pattern.pattern = 3;
  start("pattern.plt", 2);
  EXPECT_EQ(CSHDRW(box.x, box.y, pattern), 0);
  // The pattern number is still set in the kernel after the call, and the shade colour is
  // HDWCLR(0) although the layer asks for HDWCLR(1).
  EXPECT_EQ(kernel().fill_value, 3);
  EXPECT_EQ(kernel().shade_colour, HDWCLR(0));
  const auto filled = panels(finish("pattern.plt"));
  ASSERT_EQ(filled.size(), 1U);
  EXPECT_NEAR(filled[0].first, 1, 1e-6);
}

TEST_F(ShadeDrawing, NothingIsDrawnForEmptyLayersAndCollapsedRings) {
  const Polygon box = square(1, 1, 3, 3);
  // A ring that runs out along a diagonal and back the same way, so it encloses no area.
  const Polygon collapsed{{1, 2, 2, 1}, {1, 2, 2, 1}};
  start("empty.plt");
  EXPECT_EQ(CSHDRW(collapsed.x, collapsed.y, layer_of({.size = {0, 1}, .separation = {0, 1}})), 0);
  EXPECT_EQ(CSHDRW(box.x, box.y, layer_of({.type = 0, .size = {0, 1}, .separation = {0, 1}})), 0);
  // A spacing of 0 + 0 gives no step from one line to the next; the call must return without
  // drawing.
  EXPECT_EQ(CSHDRW(box.x, box.y, layer_of({.size = {0, 0}, .separation = {0, 0}})), 0);
  EXPECT_TRUE(pen_records(finish("empty.plt")).empty());
}

// What gets drawn is not checked. Every call must come back with 0, and the plot must still be
// readable at the end.
TEST_F(ShadeDrawing, HostileLayersAndPointsEnd) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  // Three rings with a NaN or huge corner and one ordinary square, so that the bad layers are also
  // tried on a sound polygon.
  const std::vector<Polygon> polygons{square(nan, 1, 2, 2), square(1e30F, -1e30F, 2, 2),
                                      square(1, 1, 1e30F, 2), square(1, 1, 3, 3)};
  const std::vector<Shade> shades{
      {.size = {0, 0.1F}, .separation = {0, 0.1F}, .pen = -1},
      {.size = {1e-30F, 1e-30F}, .separation = {0, 1e-30F}, .pen = 1e-30F},
      {.type = 3, .size = {-1, 0.2F}, .separation = {-5, 0.2F}},
      {.type = 3, .size = {1e-9F, 0.2F}, .separation = {0, 0.2F}, .pen = 0.5F},
      {.size = {0, nan}, .separation = {0, 1}},
      {.size = {0, 1e-6F}, .separation = {0, 1e-6F}, .pen = 1e-9F},
  };
  start("hostile.plt", 2);
  for (const Polygon& p : polygons) {
    for (Shade s : shades) {
      // The list is built before s.type is overwritten, so the layer's own type comes first, with
      // its own sizes. From type 4 on the sizes are 0.1, and they stay so for 5, 8, 12 and -3, as
      // s is not reset until the next layer.
      for (const std::int32_t type : {s.type, 4, 5, 8, 12, -3}) {
        s.type = type;
        if (type == 4 || type == 5) s.size = {0.1F, 0.1F}, s.separation = {0.1F, 0.1F};
        EXPECT_EQ(CSHDRW(p.x, p.y, layer_of(s)), 0);
      }
    }
  }
  (void)finish("hostile.plt");
}

// ---- The picture buffer and the clipping of its figures.

TEST_F(ShadeDrawing, ThePictureExtentHoldsTheOriginAndEveryPoint) {
  symbols::SPBINI(10, 20);
  const std::array<float, 4> line{12, 21, 8, 25};
  symbols::SPBLIN(line);
  auto e = symbols::picture_extent();
  // Points are kept relative to the origin given to SPBINI: 12 and 8 less 10 are 2 and -2, 21 and
  // 25 less 20 are 1 and 5. The lower y is 0 and not 1 because the origin itself counts, which
  // makes the height 5.
  EXPECT_FLOAT_EQ(e.x, -2);
  EXPECT_FLOAT_EQ(e.y, 0);
  EXPECT_FLOAT_EQ(e.width, 4);
  EXPECT_FLOAT_EQ(e.height, 5);

  symbols::SPBINI(0, 0);
  // The 2 is the diameter, so the extent runs from -1 to 1.
  symbols::SPBCIR(2, HDWCLR(1));
  e = symbols::picture_extent();
  EXPECT_FLOAT_EQ(e.x, -1);
  EXPECT_FLOAT_EQ(e.y, -1);
  EXPECT_FLOAT_EQ(e.width, 2);
  EXPECT_FLOAT_EQ(e.height, 2);
  const PointList& circle = symbols::picture_points(0);
  // 36 steps of 10 degrees and the closing repeat. Point 1 has x = sin 10° = 0.1736, and point 9
  // is a quarter turn on, at x = 1.
  ASSERT_EQ(circle.size(), 37U);
  EXPECT_FLOAT_EQ(circle.x[0], 0);
  EXPECT_FLOAT_EQ(circle.y[0], 1);
  EXPECT_FLOAT_EQ(circle.x[9], 1);  // clockwise from the top
  EXPECT_FLOAT_EQ(circle.x[1], 0.1736F);

  // Rings are stored clockwise and closed.
  const std::array<float, 6> counter_clockwise{0, 0, 1, 0, 0, 1};
  symbols::SPBPOL(counter_clockwise);
  const PointList& ring = symbols::picture_points(1);
  // Three points went in without a closing one, so the fourth is the added repeat of the first.
  // The area is negative for a clockwise ring.
  ASSERT_EQ(ring.size(), 4U);
  EXPECT_LT(XY_Area(ring), 0);
  // Entries beyond 500 are kept.
  for (int i = 0; i < 600; ++i)
    symbols::SPBPT3(i);
  // The circle, the ring and the 600 entries of the loop.
  EXPECT_EQ(symbols::picture_entries().size(), 602U);
  symbols::SPBFRE();
  EXPECT_TRUE(symbols::picture_entries().empty());
}

TEST_F(ShadeDrawing, APictureTouchingAnEdgeBoxOnlyAlongASideIsNotOnTheBoundary) {
  const Polygon box = square(0, 0, 4, 4);
  symbols::SPBINI(0, 0);
  symbols::SPBCIR(1, HDWCLR(1));
  using symbols::PictureSide;
  // The circle reaches 0.5 from its origin, which is placed at the last two arguments. At (2, 2)
  // it lies within the box, and at x = 0.2 it spans -0.3 to 0.7 and crosses the left edge.
  EXPECT_EQ(symbols::SPBDRW(box.x, box.y, 2, 2), PictureSide::inside);
  EXPECT_EQ(symbols::SPBDRW(box.x, box.y, 0.2F, 2), PictureSide::boundary);
  // At x = 4.5 the extent is 4 to 5 and shares just the side x = 4 with the box; at -0.5 it shares
  // x = 0. Touching counts as outside in both cases.
  EXPECT_EQ(symbols::SPBDRW(box.x, box.y, 4.5F, 2), PictureSide::outside);
  EXPECT_EQ(symbols::SPBDRW(box.x, box.y, -0.5F, 2), PictureSide::outside);
  // The fixture's destructor does not empty the picture buffer, so the test does it.
  symbols::SPBFRE();
}

TEST_F(ShadeDrawing, LinesAreClippedToTheirInsidePart) {
  const Polygon box = square(1, 1, 3, 3);
  symbols::CrossingList crossings;
  start("clipped.plt");
  PointList inside;
  XY_Insert(inside, 1.5F, 2), XY_Insert(inside, 2.5F, 2);
  // A path wholly inside answers 0 and is neither changed nor drawn; the record count below would
  // show it otherwise.
  EXPECT_EQ(symbols::clp_lines(crossings, inside, box.x, box.y), 0);
  EXPECT_EQ(inside.size(), 2U);
  PointList across;
  XY_Insert(across, 0, 2), XY_Insert(across, 2, 2.5F), XY_Insert(across, 4, 2);
  // The path rises to (2, 2.5) and falls again with slope 0.25, so it meets the sides x = 1 and x
  // = 3 at y = 2.25. The answer 1 says that the inside part has been drawn.
  EXPECT_EQ(symbols::clp_lines(crossings, across, box.x, box.y), 1);
  const auto drawn = pen_records(finish("clipped.plt"));
  // Four records in all, so the first path added none; the third stands at the bend, which
  // clipping must keep.
  ASSERT_EQ(drawn.size(), 4U);
  EXPECT_EQ(drawn[0].code, 1);
  EXPECT_NEAR(drawn[0].x, 1, 1e-6);
  EXPECT_NEAR(drawn[0].y, 2.25, 1e-6);
  EXPECT_NEAR(drawn[2].x, 2, 1e-6);
  EXPECT_NEAR(drawn[2].y, 2.5, 1e-6);
  EXPECT_NEAR(drawn[3].x, 3, 1e-6);
  EXPECT_NEAR(drawn[3].y, 2.25, 1e-6);
}

// Keeps the points as given and adds no closing one; the tests pass both closed and open outlines.
PointList outline_of(std::initializer_list<std::pair<float, float>> points) {
  PointList list;
  for (const auto& [x, y] : points)
    XY_Insert(list, x, y);
  return list;
}

TEST_F(ShadeDrawing, OutlinesAreFilledWhereTheyOverlapThePolygonHolesAndAll) {
  // The clip: (0, 0)-(4, 4) with a hole (1, 1)-(2, 2), rings chained through the first point.
  const std::vector<float> x{0, 0, 4, 4, 0, 1, 2, 2, 1, 1, 0};
  const std::vector<float> y{0, 4, 4, 0, 0, 1, 1, 2, 2, 1, 0};
  // First and last index of each ring, both included: 0 to 4 is the outer ring and 5 to 9 the
  // hole. Point 10 only leads the chain back to the start and belongs to neither.
  const std::array<symbols::RingPart, 2> parts{{{0, 4}, {5, 9}}};
  start("outlines.plt", 2);
  // A square half over the right edge: the part inside is 1 × 2.
  const PointList half = outline_of({{3, 1}, {3, 3}, {5, 3}, {5, 1}, {3, 1}});
  EXPECT_EQ(symbols::mrk_outline(half, x, y, parts), 1);
  // A square over the hole: its area less the hole's.
  const PointList over_hole = outline_of({{0.5F, 0.5F}, {0.5F, 2.5F}, {2.5F, 2.5F}, {2.5F, 0.5F}});
  // The outline covers 2 × 2 = 4 and surrounds the hole of area 1, which leaves 3.
  EXPECT_EQ(symbols::mrk_outline(over_hole, x, y, parts), 1);
  // A square half over the hole's edge.
  const PointList into_hole = outline_of({{1.5F, 2.5F}, {2.5F, 2.5F}, {2.5F, 1.5F}, {1.5F, 1.5F}});
  // The unit square overlaps the hole in a corner of 0.5 × 0.5, so 0.75 is left.
  EXPECT_EQ(symbols::mrk_outline(into_hole, x, y, parts), 1);
  // Wholly inside: nothing decided, nothing drawn.
  const PointList inside = outline_of({{3, 3}, {3, 3.5F}, {3.5F, 3.5F}, {3.5F, 3}});
  EXPECT_EQ(symbols::mrk_outline(inside, x, y, parts), 0);
  const auto filled = panels(finish("outlines.plt"));
  // One panel for each outline that answered 1, in the order of the calls; the outline around the
  // hole also comes out as a single panel.
  ASSERT_EQ(filled.size(), 3U);
  EXPECT_NEAR(filled[0].first, 2, 1e-5);
  EXPECT_NEAR(filled[1].first, 3, 1e-5);
  EXPECT_NEAR(filled[2].first, 0.75, 1e-5);
}

TEST_F(ShadeDrawing, OutlinesWithCrossingLoopsAreRefused) {
  const Polygon box = square(0, 0, 10, 10);
  const std::array<symbols::RingPart, 1> parts{{{0, 4}}};
  ::testing::internal::CaptureStderr();
  // Eight points never count as loops.
  const PointList eight =
      outline_of({{1, 1}, {1, 2}, {2, 2}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {1, 1}});
  // The point (1, 1) comes back in the middle of this outline too, but at eight points that is not
  // taken for a loop. Any other answer is accepted.
  EXPECT_NE(symbols::mrk_outline(eight, box.x, box.y, parts), symbols::outline_self_crossing);
  // A ring back at its start before the end, with a vertex of its own repeated inside it.
  const PointList crossing = outline_of({{1, 1},
                                         {1, 4},
                                         {3, 4},
                                         {3, 2},
                                         {5, 2},
                                         {5, 3},
                                         {4, 3},
                                         {3, 2},
                                         {3, 1},
                                         {1, 1},
                                         {6, 6},
                                         {6, 7},
                                         {7, 7},
                                         {1, 1}});
  // The refusal is told by its own return value as well as by the message on standard error.
  EXPECT_EQ(symbols::mrk_outline(crossing, box.x, box.y, parts), symbols::outline_self_crossing);
  EXPECT_THAT(
      ::testing::internal::GetCapturedStderr(),
      ::testing::HasSubstr("marker contains self-crossing loops, try a larger marker size."));
}

}  // namespace
}  // namespace zor::drawing::test
