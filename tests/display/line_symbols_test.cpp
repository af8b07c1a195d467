// Line symbols drawn through the kernel's layer drawer into the plot file: dashes, ticks, double
// lines and markers, with values worked out by hand from the layer's words, and hostile layers
// and lines that must end.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>

#include <gmock/gmock.h>

#include "display/kernel/colours.h"
#include "display/kernel/device_table.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/symbol_calls.h"
#include "display/kernel/unit_state.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"
#include "display/symbols/installation.h"
#include "display/text/fonts/font_table.h"
#include "display/text/startup.h"
#include "harness/program.h"
#include "window/map_layer/map_layer.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing::test {
namespace {

// A line layer with named fields, which words() packs by position. The defaults let a test name
// just the fields it needs; designated initialisers must follow the order of declaration, so
// moving a field breaks the calls.
struct Layer {
  std::int32_t kind = 8;
  float offset = 0;
  float width = 0;
  float inner = 0;
  // The length that one count of the pattern stands for, and the spacing of ticks and dots. Kinds
  // 4, 9 and 10 fit two steps of their figure into it.
  float unit = 0;
  // Digits count units on and off in turn: "31" is three units drawn and one left out.
  std::string pattern;
  // Read according to the kind: a device dash code for kind 8, 1 to close the ends of a double
  // line, and for markers the font times 10000 plus the character, so 50065 is character 65 of
  // font 5.
  std::int32_t code = 0;
  float along = 0;
  float across = 0;
  float pen = 0;
  // The turn, in degrees, up to which a corner that falls in a gap is still drawn; at 0 the right
  // angle tested below stays open.
  float corner = 0;
  float join = 0;
  // Lets the unit stretch so that whole periods fill the line. Where the tests leave it at 0, the
  // unit keeps its exact length.
  float tolerance = 0;
};

// Integers go in through DeviceReal::word and reals through DeviceReal::of, so a field has to use
// the one that fits its type. Words 16 and 17 have no field here and keep their initial value.
LineLayer words(const Layer& l) {
  LineLayer w{};
  w[0] = DeviceReal::word(l.kind);
  const ColorRecord colour = HDWCLR(1);
  for (std::size_t i = 0; i < 3; ++i)
    w[1 + i] = DeviceReal::word(colour[i]);
  w[4] = DeviceReal::of(l.offset);
  w[5] = DeviceReal::of(l.width);
  w[6] = DeviceReal::of(l.inner);
  w[7] = DeviceReal::of(l.unit);
  std::string text = l.pattern;
  // Pads a short pattern with blanks and cuts a long one, so that the loop below finds exactly
  // four words of four characters.
  text.resize(16, ' ');
  // The first character goes into the lowest byte: "31" followed by blanks gives 0x20203133 as the
  // first word. The cast to unsigned char keeps a character above 127 from spreading its sign over
  // the higher bytes.
  for (std::size_t word = 0; word < 4; ++word) {
    std::uint32_t bits = 0;
    for (unsigned byte = 0; byte < 4; ++byte)
      bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[4 * word + byte]))
              << (8 * byte);
    w[8 + word] = DeviceReal{bits};
  }
  w[12] = DeviceReal::word(l.code);
  w[13] = DeviceReal::of(l.along);
  w[14] = DeviceReal::of(l.across);
  w[15] = DeviceReal::of(l.pen);
  w[18] = DeviceReal::of(l.corner);
  w[19] = DeviceReal::of(l.join);
  w[20] = DeviceReal::of(l.tolerance);
  return w;
}

using PenRun = std::vector<std::pair<double, double>>;

// Draws through the installed symbol hooks into a plot file and reads the pen's path back. As
// runs() ends the plot, a test that draws again has to call reopen() with a new name first.
class LineSymbols : public KernelTest {
 protected:
  LineSymbols() {
    symbols::install_symbol_hooks();
    open_plot("lines.plt");
    TRIDNT(1);
  }
  ~LineSymbols() override {
    // The hooks and the map layer's calls are shared by the whole program, so they are emptied for
    // the next test.
    symbol_calls() = {};
    window::map_layer() = {};
  }

  /// Starts the plot file `name` as the fixture starts its own.
  static void reopen(const std::string& name) {
    open_plot(name);
    TRIDNT(1);
  }

  /// The pen-down runs of the plot file, which this ends.
  static std::vector<PenRun> runs(const std::string& name = "lines.plt") {
    // The plot is ended and closed before it is read, so that the file holds the complete drawing.
    end_plot();
    PLTCLS();
    std::vector<PenRun> found;
    for (const PlotRecordLine& r : read_plot(name).records) {
      // A move starts a run and the draws after it extend it; a draw before the first move has no
      // start and is passed over.
      if (r.code == 1) found.push_back({{r.x, r.y}});
      if (r.code == 2 && !found.empty()) found.back().emplace_back(r.x, r.y);
    }
    // Moves that no draw follows are removed, so a returned run has at least two points and
    // front() and back() can be used on it.
    std::erase_if(found, [](const PenRun& run) { return run.size() < 2; });
    return found;
  }

  static void draw(const Layer& layer, std::vector<double> points) { CLNDRW(points, words(layer)); }
};

/// Expects the run's points, within 1e-5.
void expect_points(const PenRun& run, const PenRun& expected) {
  // Stops this helper before an index could pass the end of the shorter run; the calling test
  // itself goes on.
  ASSERT_EQ(run.size(), expected.size());
  for (std::size_t i = 0; i < run.size(); ++i) {
    EXPECT_NEAR(run[i].first, expected[i].first, 1e-5) << i;
    EXPECT_NEAR(run[i].second, expected[i].second, 1e-5) << i;
  }
}

// Compares the x of the first and last points, so direction counts but height does not; y needs
// its own check.
MATCHER_P2(RunAlongX, from, to, "") {
  return std::abs(arg.front().first - from) < 1e-5 && std::abs(arg.back().first - to) < 1e-5;
}

TEST_F(LineSymbols, DashesFitTheirUnitAndStandOnWholePeriods) {
  draw({.kind = 8, .unit = 0.5, .pattern = "31", .pen = 0.01F, .tolerance = 10}, {1, 1, 9.5, 1});
  const auto dashes = runs();
  // Period 2 on a line of 8.5: four periods stretched by 0.125 each, a unit of 0.53125.
  ASSERT_EQ(dashes.size(), 4U);
  // 8.5 / 4 gives a period of 2.125, the distance between starts, and three units of 0.53125 give
  // the dash length of 1.59375. The last dash ends at 8.96875, and its gap fills the line up to
  // 9.5.
  const double starts[] = {1, 3.125, 5.25, 7.375};
  for (std::size_t i = 0; i < 4; ++i) {
    // Three units make four points, because the resampled line has a point at the end of each
    // unit.
    EXPECT_EQ(dashes[i].size(), 4U);
    EXPECT_THAT(dashes[i], RunAlongX(starts[i], starts[i] + 1.59375));
    for (const auto& [x, y] : dashes[i])
      EXPECT_NEAR(y, 1, 1e-6);
  }
  // A device dash code holds while the line is drawn and the pen is solid again after it.
  reopen("coded.plt");
  draw({.kind = 8, .code = 11, .pen = 0.01F}, {1, 1, 9.5, 1});
  EXPECT_EQ(kernel().dash_pattern, 0);
  EXPECT_GT(runs("coded.plt").size(), 1U);
}

TEST_F(LineSymbols, PatternCharactersOtherThanDigitsCountNothing) {
  const auto drawn = [](const std::string& pattern, const std::string& file) {
    reopen(file);
    draw({.kind = 8, .unit = 0.5, .pattern = pattern, .pen = 0.01F, .tolerance = 10},
         {1, 1, 9.5, 1});
    return runs(file);
  };
  (void)runs();
  // The '#' counts as a zero rather than being skipped, so "3#" must draw exactly what "30" does.
  const auto hashed = drawn("3#", "hashed.plt");
  EXPECT_EQ(hashed, drawn("30", "zero.plt"));
  EXPECT_GT(hashed.size(), 1U);
  // None of these patterns holds a digit, so there is no period to divide the line by and it is
  // drawn as one solid run.
  for (const std::string pattern : {"", "    ", "##", "ab"}) {
    const auto blank = drawn(pattern, "blank.plt");
    ASSERT_EQ(blank.size(), 1U) << '"' << pattern << '"';
    EXPECT_THAT(blank[0], RunAlongX(1, 9.5));
  }
}

TEST_F(LineSymbols, ACornerInAGapIsBridgedWithinTheCornerAngle) {
  // Units of 0.5 along (1, 1), (2.75, 1), (2.75, 3), one on and one off: the corner lies in the
  // gap from (2.5, 1) to (2.75, 1.25).
  const Layer dashes{.kind = 8, .unit = 0.5F, .pattern = "11", .pen = 0.01F};
  Layer bridged = dashes;
  // The line turns by exactly 90 degrees, so this also shows that a turn equal to the corner angle
  // is still bridged.
  bridged.corner = 90;
  draw(bridged, {1, 1, 2.75, 1, 2.75, 3});
  const auto drawn = runs();
  ASSERT_EQ(drawn.size(), 5U);
  // Measured along the line, the corner is at 1.75, inside the gap from 1.5 to 2. The dashes start
  // at 0, 1, 2 and 3; the one from 2 to 2.5 therefore runs from (2.75, 1.25) to (2.75, 1.75). The
  // bridge is a run of its own, the fifth.
  expect_points(drawn[0], {{1, 1}, {1.5, 1}});
  expect_points(drawn[1], {{2, 1}, {2.5, 1}});
  expect_points(drawn[2], {{2.5, 1}, {2.75, 1}, {2.75, 1.25}});
  expect_points(drawn[3], {{2.75, 1.25}, {2.75, 1.75}});
  expect_points(drawn[4], {{2.75, 2.25}, {2.75, 2.75}});

  reopen("unbridged.plt");
  draw(dashes, {1, 1, 2.75, 1, 2.75, 3});
  EXPECT_EQ(runs("unbridged.plt").size(), 4U);
}

TEST_F(LineSymbols, TicksStandAcrossTheLineAtEveryUnitAndSlantOverOne) {
  // A length of 3 has six units of 0.5 and so seven ticks, both ends included. Half of the width
  // less the pen, (0.3 - 0.02) / 2 = 0.14, puts the tips at 3.14 and 2.86.
  draw({.kind = 2, .width = 0.3F, .unit = 0.5, .pen = 0.02F}, {1, 3, 4, 3});
  auto ticks = runs();
  ASSERT_EQ(ticks.size(), 7U);
  for (std::size_t k = 0; k < 7; ++k) {
    ASSERT_EQ(ticks[k].size(), 2U);
    EXPECT_NEAR(ticks[k][0].first, 1 + 0.5 * static_cast<double>(k), 1e-5);
    EXPECT_NEAR(ticks[k][1].first, 1 + 0.5 * static_cast<double>(k), 1e-5);
    EXPECT_NEAR(ticks[k][0].second, 3.14, 1e-5);
    EXPECT_NEAR(ticks[k][1].second, 2.86, 1e-5);
  }
  reopen("slanted.plt");
  draw({.kind = 3, .width = 0.3F, .unit = 0.5, .pen = 0.02F}, {1, 3, 4, 3});
  ticks = runs("slanted.plt");
  // A slanted tick leads from the upper track at one unit to the lower track at the next, so there
  // is one tick fewer than there are unit ends.
  ASSERT_EQ(ticks.size(), 6U);
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_NEAR(ticks[k][0].first, 1 + 0.5 * static_cast<double>(k), 1e-5);
    EXPECT_NEAR(ticks[k][0].second, 3.14, 1e-5);
    EXPECT_NEAR(ticks[k][1].first, 1.5 + 0.5 * static_cast<double>(k), 1e-5);
    EXPECT_NEAR(ticks[k][1].second, 2.86, 1e-5);
  }
}

TEST_F(LineSymbols, ClosedDoubleLineIsTwoUShapes) {
  draw({.kind = 1, .width = 0.2F, .inner = 0.3F, .code = 1, .pen = 0.02F}, {1, 2, 5, 2});
  const auto sides = runs();
  ASSERT_EQ(sides.size(), 2U);
  for (std::size_t i = 0; i < 2; ++i) {
    // The sides stand off by half of the width less one and a half pens: (0.2 - 0.03) / 2 = 0.085.
    const double y = i == 0 ? 2.085 : 1.915;
    // A closed side starts on the centre line, goes out, along and back to it, so the two U shapes
    // together close both ends.
    const PenRun expected{{1, 2}, {1, y}, {5, y}, {5, 2}};
    ASSERT_EQ(sides[i].size(), 4U);
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_NEAR(sides[i][j].first, expected[j].first, 1e-5);
      EXPECT_NEAR(sides[i][j].second, expected[j].second, 1e-5);
    }
  }
}

TEST_F(LineSymbols, ADashedDoubleLineClosesEachDash) {
  draw({.kind = 1,
        .width = 0.2F,
        .inner = 0.3F,
        .unit = 0.5F,
        .pattern = "11",
        .code = 1,
        .pen = 0.02F},
       {1, 2, 5, 2});
  const auto drawn = runs();
  // A period of one unit on and one off is 1 long, so the line of 4 has four dashes, each drawn as
  // an upper and a lower U.
  ASSERT_EQ(drawn.size(), 8U);
  for (std::size_t d = 0; d < 4; ++d) {
    const double x = 1 + static_cast<double>(d);
    expect_points(drawn[2 * d], {{x, 2}, {x, 2.085}, {x + 0.5, 2.085}, {x + 0.5, 2}});
    expect_points(drawn[2 * d + 1], {{x, 2}, {x, 1.915}, {x + 0.5, 1.915}, {x + 0.5, 2}});
  }
}

/// The heights of the horizontal runs, highest first.
std::vector<double> heights(const std::vector<PenRun>& runs) {
  std::vector<double> found;
  for (const PenRun& run : runs) {
    // One height can stand for the run only if its ends are level.
    EXPECT_NEAR(run.front().second, run.back().second, 1e-6);
    found.push_back(run.front().second);
  }
  // Sorting makes the comparison independent of the order in which the sides and the filling are
  // drawn.
  std::ranges::sort(found, std::greater<>());
  return found;
}

TEST_F(LineSymbols, OpenDoubleLineIsFilledAPenApartAndAPenOfNothingFillsNothing) {
  // The outer lines stand (2.25 - 0.375) / 2 = 0.9375 from the centre. The filling moves inwards
  // in steps of 0.125, half the pen, as far as 0.1875, and one line on the centre makes fifteen.
  draw({.kind = 1, .width = 2.25F, .pen = 0.25F}, {1, 2, 5, 2});
  std::vector<double> expected;
  for (const double o : {0.9375, 0.8125, 0.6875, 0.5625, 0.4375, 0.3125, 0.1875})
    expected.push_back(2 + o);
  expected.push_back(2);
  for (const double o : {0.1875, 0.3125, 0.4375, 0.5625, 0.6875, 0.8125, 0.9375})
    expected.push_back(2 - o);
  const auto drawn = heights(runs());
  ASSERT_EQ(drawn.size(), expected.size());
  for (std::size_t i = 0; i < drawn.size(); ++i)
    EXPECT_NEAR(drawn[i], expected[i], 1e-5) << i;

  reopen("thin.plt");
  // With no pen to take off, the sides are at the full half width, 2 ± 1.125, and there is no step
  // to fill by.
  draw({.kind = 1, .width = 2.25F, .pen = 0}, {1, 2, 5, 2});
  // The sides at ±1.125 and the inner edges, both on the centre.
  EXPECT_THAT(heights(runs("thin.plt")),
              testing::Pointwise(testing::DoubleNear(1e-5), {3.125, 2.0, 2.0, 0.875}));
}

/// The records of a graphics file, each its code and then its integers and reals.
std::vector<std::vector<double>> captured_records(const std::string& file) {
  // A Python script decodes the binary file and prints one record a line, which is parsed back
  // into numbers here.
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/graphics_file.py").string(), file,
       "--values"});
  EXPECT_EQ(run.status, 0) << run;
  std::vector<std::vector<double>> records;
  for (const std::string& line : zor::test::lines_of(run.out)) {
    std::istringstream words(line);
    std::vector<double> record;
    double value = 0;
    while (words >> value)
      record.push_back(value);
    // Removes the second and third values: a marker record printed as its code, two counts, 65,
    // 1.1 and 1 becomes {27, 65, 1.1, 1}.
    if (record.size() >= 3) record.erase(record.begin() + 1, record.begin() + 3);  // the counts
    records.push_back(record);
  }
  return records;
}

TEST_F(LineSymbols, MarkersGoToEveryVertexTurnedAlongTheLine) {
  text::start_text();
  // Font 5 as the font table makes it usable: 0 where its file is missing.
  std::int32_t font = 5;
  // FNTGET may change its argument, so the expected records use the font as it stands afterwards,
  // not the literal 5.
  text::FNTGET(font, text::FontReport::off);
  ASSERT_EQ(create_graphics_file("markers.gra"), Status::ok);
  kernel().capture = true;
  kernel().capture_open = true;
  // A copy, unlike the reference taken after drawing, so that the text settings the markers borrow
  // can be compared with their earlier values.
  const KernelState before = kernel();
  draw({.kind = 11, .width = 0.21F, .code = 50065, .along = 0.1F, .pen = 0.01F},
       {1, 1, 3, 1, 3, 4});
  // The bounds are read while the capture is still open, before CPCLOS ends it.
  const PageBox box = CPBNDC();
  const KernelState& after = kernel();
  EXPECT_EQ(after.text_font, before.text_font);
  EXPECT_EQ(after.text_size, before.text_size);
  EXPECT_EQ(after.text_angle, before.text_angle);
  EXPECT_EQ(after.text_quality, before.text_quality);
  EXPECT_EQ(after.text_colour, before.text_colour);
  EXPECT_EQ(after.justification, before.justification);
  // The marker size is the width less the pen, 0.21 - 0.01 = 0.2.
  EXPECT_NEAR(after.marker[0], 0.2, 1e-6);
  EXPECT_NEAR(after.marker[1], 0.2, 1e-6);
  ASSERT_EQ(CPCLOS(), Status::ok);
  const auto records = captured_records("markers.gra");
  // The marker records after the pen's, and no record of the text primitives the markers use.
  std::vector<std::vector<double>> marker_records;
  for (const auto& r : records) {
    if (r[0] == 628 || r[0] == 131 || r[0] == 627 || r[0] == 27) marker_records.push_back(r);
    EXPECT_FALSE(r[0] == 20 || r[0] == 133 || r[0] == 141 || r[0] == 917 || r[0] == 151) << r[0];
  }
  const double f = font;
  const std::vector<std::vector<double>> expected{
      {628, 0.2, 0.2},  {131, f},  {627, 0},         {27, 65, 1.1, 1}, {627, 90},
      {27, 65, 3, 1.1}, {627, 90}, {27, 65, 3, 4.1}, {627, 0}};
  // Each marker is moved 0.1 along the line's direction. The corner (3, 1) takes the direction of
  // the segment leaving it, 90 degrees, and lands on (3, 1.1); the last vertex keeps that of the
  // segment reaching it and lands on (3, 4.1). The closing 627 record sets the angle back to 0.
  ASSERT_EQ(marker_records.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_THAT(marker_records[i], testing::Pointwise(testing::DoubleNear(1e-4), expected[i])) << i;
  }
  // The box reaches half a marker, 0.1, beyond the shifted places: x from 1.1 - 0.1 to 3 + 0.1, y
  // from 1 - 0.1 to 4.1 + 0.1.
  EXPECT_NEAR(box.xmin, 1.0, 1e-5);
  EXPECT_NEAR(box.ymin, 0.9, 1e-5);
  EXPECT_NEAR(box.xmax, 3.1, 1e-5);
  EXPECT_NEAR(box.ymax, 4.2, 1e-5);
}

// Figures between the tracks at 1.14 and 0.86 of a line along y = 1 from x = 0 to 4, a unit of
// 0.5 (kinds 4, 9 and 10 take two units a figure, so their word is 1) and a pattern of one unit.
TEST_F(LineSymbols, ZigzagsAndBraidsRunBetweenTheTracks) {
  draw({.kind = 5, .width = 0.3F, .unit = 0.5F, .pen = 0.02F}, {0, 1, 4, 1});
  auto drawn = runs();
  ASSERT_EQ(drawn.size(), 1U);
  // Eight units give nine points, starting on the lower track and changing track at each step.
  PenRun zigzag;
  for (int k = 0; k <= 8; ++k)
    zigzag.emplace_back(0.5 * k, k % 2 == 0 ? 0.86 : 1.14);
  expect_points(drawn[0], zigzag);

  reopen("braid.plt");
  draw({.kind = 4, .width = 0.3F, .unit = 1, .pen = 0.02F}, {0, 1, 4, 1});
  drawn = runs("braid.plt");
  ASSERT_EQ(drawn.size(), 2U);
  // Two mirrored strands begin and end on the line itself and change track between the quarter
  // points, crossing each other at x = 1, 2 and 3.
  expect_points(drawn[0], {{0, 1}, {0.5, 1.14}, {1.5, 0.86}, {2.5, 1.14}, {3.5, 0.86}, {4, 1}});
  expect_points(drawn[1], {{0, 1}, {0.5, 0.86}, {1.5, 1.14}, {2.5, 0.86}, {3.5, 1.14}, {4, 1}});
}

TEST_F(LineSymbols, ArcsSpanTwoUnitsAndFansSpreadFiveRays) {
  draw({.kind = 9, .width = 0.3F, .unit = 1, .pen = 0.02F}, {0, 1, 4, 1});
  auto drawn = runs();
  ASSERT_EQ(drawn.size(), 4U);
  // The circle through (0, 0.86), (0.5, 1.14), (1, 0.86): centre (0.5, c), radius 1.14 - c.
  const double c = (0.86 * 0.86 + 0.25 - 1.14 * 1.14) / (2 * (0.86 - 1.14));
  // Here c is about 0.5536 and the radius about 0.5864. The ends alone would also fit a straight
  // chord, so the loop checks the distance of each point from the centre.
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& arc = drawn[k];
    EXPECT_GT(arc.size(), 3U);
    EXPECT_NEAR(arc.front().first, static_cast<double>(k), 1e-5);
    EXPECT_NEAR(arc.back().first, static_cast<double>(k) + 1, 1e-5);
    for (const auto& [x, y] : arc)
      EXPECT_NEAR(std::hypot(x - static_cast<double>(k) - 0.5, y - c), 1.14 - c, 1e-5);
  }

  reopen("fans.plt");
  draw({.kind = 10, .width = 0.3F, .unit = 1, .pen = 0.02F}, {0, 1, 4, 1});
  drawn = runs("fans.plt");
  ASSERT_EQ(drawn.size(), 20U);
  const double spread = 30 / 57.29577951;
  for (std::size_t f = 0; f < 4; ++f) {
    const double x = 0.5 + static_cast<double>(f);
    // Not quite upright: the tip is 0.0001 to the side, ten times the tolerance of expect_points,
    // so a plain right angle would not match.
    const double up = std::atan(0.28 / 0.0001);
    // One ray the full 0.28 between the tracks, then pairs 30 and 63 degrees to either side at
    // 0.92 and 0.7 of that length, in drawing order. They start on the lower track at the middle
    // of the figure.
    const std::pair<double, double> rays[] = {{up, 0.28},
                                              {up + spread, 0.92 * 0.28},
                                              {up - spread, 0.92 * 0.28},
                                              {up + 2.1 * spread, 0.7 * 0.28},
                                              {up - 2.1 * spread, 0.7 * 0.28}};
    for (std::size_t r = 0; r < 5; ++r) {
      const auto& [angle, length] = rays[r];
      expect_points(drawn[5 * f + r],
                    {{x, 0.86}, {x + length * std::cos(angle), 0.86 + length * std::sin(angle)}});
    }
  }
}

TEST_F(LineSymbols, DotsAreCirclesFilledWithRingsAPenApart) {
  draw({.kind = 6, .width = 0.3F, .unit = 0.5F, .pen = 0.02F}, {1, 1, 5, 1});
  const auto drawn = runs();
  // Nine dots of radius 0.14, each then nine rings from 0.01 out by 0.016.
  ASSERT_EQ(drawn.size(), 18U);
  for (std::size_t k = 0; k < 9; ++k) {
    const double x = 1 + 0.5 * static_cast<double>(k);
    const auto& outline = drawn[2 * k];
    ASSERT_EQ(outline.size(), 29U);
    // The circle's first point is at 0.1 and 0.99 of the radius: 0.014 and 0.1386 for 0.14.
    EXPECT_NEAR(outline[0].first, x + 0.014, 1e-5);
    EXPECT_NEAR(outline[0].second, 1 + 0.1386, 1e-5);
    EXPECT_NEAR(outline[6].first, x + 0.1386, 1e-5);
    const auto& rings = drawn[2 * k + 1];
    // The rings form a single run, so the pen stays down from one to the next. The ninth has
    // radius 0.01 + 8 * 0.016 = 0.138.
    ASSERT_EQ(rings.size(), 9U * 29U);
    EXPECT_NEAR(rings[0].second, 1 + 0.0099, 1e-5);
    EXPECT_NEAR(rings.back().second, 1 + 0.99 * 0.138, 1e-5);
  }
}

TEST_F(LineSymbols, LongLinesAreCutIntoStretchesWithoutSeams) {
  // 640 units of 1/16 on a straight line: the resampler hands them on in stretches of at most
  // 499 points, and no tick is drawn twice or lost where two stretches meet.
  draw({.kind = 2, .width = 0.3F, .unit = 0.0625F, .pen = 0.001F}, {0, 1, 40, 1});
  std::vector<double> at;
  for (const PenRun& tick : runs())
    at.push_back(tick.front().first);
  // 40 / 0.0625 = 640 units have 641 ends. A tick repeated at a seam would raise the count and a
  // lost one would lower it.
  ASSERT_EQ(at.size(), 641U);
  // Sorted so that entry k can be compared with unit k whatever order the stretches were drawn in.
  std::ranges::sort(at);
  for (std::size_t k = 0; k < at.size(); ++k)
    EXPECT_NEAR(at[k], 0.0625 * static_cast<double>(k), 1e-4);

  // Slanted ticks span a unit each: the one over a seam is drawn once.
  reopen("slanted.plt");
  draw({.kind = 3, .width = 0.3F, .unit = 0.0625F, .pen = 0.001F}, {0, 1, 40, 1});
  at.clear();
  for (const PenRun& tick : runs("slanted.plt"))
    at.push_back(tick.front().first);
  ASSERT_EQ(at.size(), 640U);
  std::ranges::sort(at);
  for (std::size_t k = 0; k < at.size(); ++k)
    EXPECT_NEAR(at[k], 0.0625 * static_cast<double>(k), 1e-4);

  // Dashes of three units without gaps cover the whole line across the seams.
  reopen("dashes.plt");
  draw({.kind = 8, .unit = 0.0625F, .pattern = "3", .pen = 0.001F}, {0, 1, 40, 1});
  double covered = 0;
  for (const PenRun& dash : runs("dashes.plt"))
    covered += dash.back().first - dash.front().first;
  // Overlapping dashes would raise the sum above the length of the line, and a hole at a seam
  // would lower it.
  EXPECT_NEAR(covered, 40, 1e-3);
}

TEST_F(LineSymbols, AHundredThousandPointDoubleLineIsDrawnWhole) {
  constexpr std::size_t n = 100000;
  std::vector<double> arc;
  for (std::size_t i = 0; i < n; ++i) {
    // Dividing by n - 1 makes the last point fall on pi, so the points cover the half circle of
    // radius 4 about (5, 5) from end to end.
    const double t = std::numbers::pi * static_cast<double>(i) / (n - 1);
    arc.push_back(5 + 4 * std::cos(t));
    arc.push_back(5 + 4 * std::sin(t));
  }
  // An inner width above the width: the two sides and nothing between.
  draw({.kind = 1, .width = 0.2F, .inner = 0.2F, .pen = 0.01F}, arc);
  PLTCLS();
  // Sides (0.19 - 0.005) / 2 off the centre line.
  std::size_t draws = 0;
  double worst = 0;
  for (const PlotRecordLine& r : read_plot("lines.plt").records) {
    if (r.code != 2) continue;
    ++draws;
    // The distance from the centre less 4 is positive on one side and negative on the other; the
    // absolute value folds both onto 0.0925, and the largest deviation is kept.
    worst = std::max(worst, std::abs(std::abs(std::hypot(r.x - 5, r.y - 5) - 4) - 0.0925));
  }
  // Two sides of 99999 segments, 199998 draws: fewer would mean that points were lost.
  EXPECT_EQ(draws, 2 * (n - 1));
  EXPECT_LT(worst, 1e-5);
}

TEST_F(LineSymbols, HostileLayersAndLinesEnd) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // In order: one undefined coordinate, a very long line, nothing but undefined coordinates, three
  // equal points, and a single point.
  const std::vector<std::vector<double>> lines{
      {1, 1, nan, 2, 3, 3}, {0, 0, 1e30, 1e30}, {nan, nan, nan, nan}, {1, 1, 1, 1, 1, 1}, {1, 1}};
  const std::vector<std::string> patterns{"", "                ", "abcdefghijklmnop",
                                          "9999999999999999", "1"};
  for (const std::int32_t kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    for (const auto& line : lines) {
      for (const std::string& pattern : patterns) {
        for (const float pen : {0.0F, -1.0F, 0.01F}) {
          for (const float size : {0.0F, -1.0F, 0.3F}) {
            // No result is checked inside the loops: 11 kinds, 5 lines, 5 patterns, 3 pens and 3
            // sizes make 2475 calls, and the test passes this part by returning from all of them.
            draw({.kind = kind,
                  .width = size,
                  .inner = size / 2,
                  .unit = size,
                  .pattern = pattern,
                  .code = 50065,
                  .pen = pen,
                  .corner = 90,
                  .tolerance = 10},
                 line);
          }
        }
      }
    }
  }
  // The line kinds leave the kernel drawing on the next page.
  (void)runs();
  reopen("after.plt");
  // Without a unit or pattern the line is solid, so one run shows that no dash setting or broken
  // pen state was left behind.
  draw({.kind = 8, .pen = 0.01F}, {1, 1, 2, 2});
  EXPECT_EQ(runs("after.plt").size(), 1U);
}

}  // namespace
}  // namespace zor::drawing::test
