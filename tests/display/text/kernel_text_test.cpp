// The text setters and their refusals, saved state records, number text, arcs, thick strokes and
// the terminal delay, each judged by values worked out apart from the code.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <gmock/gmock.h>

#include "display/kernel/device_entries.h"
#include "display/kernel/device_table.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/fills.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/state.h"
#include "display/kernel/terminal_protocol.h"
#include "display/kernel/viewing.h"
#include "display/text/number_text.h"
#include "display/text/output.h"
#include "display/text/primitives.h"
#include "display/text/settings.h"
#include "display/text/state/text_state.h"
#include "display/text/state_records.h"
#include "display/text/strokes/arcs.h"
#include "display/text/strokes/thick_lines.h"
#include "display/text/text_fixture.h"

namespace zor::drawing::text::test {
namespace {

// Calls set or draw something, and the result is judged in one of three places: the error word,
// the kernel and text state, or the plot file, read back as pen runs by runs() or as raw records
// by records(). IERRNM(0) leaves the pending word in place and IERRNM(1) clears it, so the choice
// between them decides what a later check sees.
class KernelText : public TextTest {};

// One integer a character, the form CVA2R takes.
std::vector<std::int32_t> codes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST_F(KernelText, LongTextIsCutWithAWarning) {
  TXSIZE(0, 0.06F, 0.11F);
  MOVE(1, 1);
  TEXT(-1, std::string(400, 'A'));
  EXPECT_EQ(IERRNM(0), 2021);
  // The built-in A is two runs, so 640 runs mean 320 of the 400 characters were drawn. The word
  // 2021 is a warning: the text is cut, not refused.
  EXPECT_EQ(runs().size(), 2U * 320U);
}

TEST_F(KernelText, TextExtentRefusesEveryNegativeCount) {
  TXSIZE(0, 0.06F, 0.11F);
  MOVE(1, 1);
  // TEXT accepts -1 and takes the whole string, but here it is refused like -2.
  for (const std::int32_t n : {-1, -2}) {
    const TextExtent e = TXTENT2(n, "AB", GapAfterLast::with);
    EXPECT_EQ(IERRNM(1), 30851) << n;  // error 1 of routine 628
    EXPECT_EQ(e.x2 - e.x1, 0) << n;
  }
  const TextExtent two = TXTENT2(2, "AB", GapAfterLast::with);
  EXPECT_EQ(IERRNM(1), 0);
  EXPECT_GT(two.x2, two.x1);
}

TEST_F(KernelText, EarlierWarningOutlivesASuccessfulText) {
  TXSIZE(-1, 0, 0);
  EXPECT_EQ(IERRNM(0), 14101);
  MOVE(1, 1);
  TEXT(1, "A");
  // Success does not reset the pending word, so the warning from TXSIZE is still there. The
  // refusal that follows replaces it.
  EXPECT_EQ(IERRNM(0), 14101);
  TEXT(-2, "A");
  EXPECT_EQ(IERRNM(1), 2001);
}

TEST_F(KernelText, SettersRefuseAndStore) {
  const KernelState& k = kernel();
  TXSLNT(90);
  EXPECT_EQ(IERRNM(1), 13201);
  // A refused slant leaves the old value, which the repeated TXSLNT(0) further down relies on.
  EXPECT_EQ(k.text_slant, 0);
  TXGAP(-99, 1.5F);
  EXPECT_FLOAT_EQ(VALOF(47), 1.5F);
  // -99 takes the gap from the character cell, as a fraction of the cell's width; the second gap
  // is stored as given.
  EXPECT_FLOAT_EQ(k.gaps[0], k.character_cell[2] / k.character_cell[0]);
  TXSIZE(0, 0, 2);
  EXPECT_FLOAT_EQ(k.text_size[1], 2 * k.units_factor);
  // With the width left at 0, it follows from the height in the proportions of the cell.
  EXPECT_FLOAT_EQ(k.text_size[0], k.text_size[1] * k.character_cell[0] / k.character_cell[1]);
  TXSIZE(7, 0, 0);
  // With a first argument above 0, the size is that multiple of the cell.
  EXPECT_FLOAT_EQ(k.text_size[0], 7 * k.character_cell[0]);
  kernel().text_changed = false;
  TXSLNT(0);
  // Setting the slant already in force does not mark the text state as changed.
  EXPECT_FALSE(k.text_changed);
  REMOVE();
  TXTCLR({5, 0, 0});
  // Between REMOVE and APPEAR the setter has no effect; the same call is taken once APPEAR has
  // run.
  EXPECT_NE(k.text_colour[0], 5);
  APPEAR();
  TXTCLR({5, 0, 0});
  EXPECT_EQ(k.text_colour[0], 5);
}

TEST_F(KernelText, TransformationRecordNeedsElevenWords) {
  std::array<float, 11> whole{};
  SVETRN(whole);
  EXPECT_EQ(IERRNM(1), 0);
  // A record opens with its kind, 3, and its length, 11, and closes with -9999.
  EXPECT_THAT(whole, ::testing::ElementsAre(3, 11, 0, 0, 1, 0, 0, 0, 1, 0, -9999));
  std::array<float, 10> cut{};
  SVETRN(cut);
  EXPECT_EQ(IERRNM(1), 16301);
  // The words that fit are still written, as word 8 shows, but a length of 0 tells the short
  // record from a complete one.
  EXPECT_EQ(cut[1], 0);
  EXPECT_EQ(cut[8], 1);
}

TEST_F(KernelText, TextRecordRestoresWhatWasSaved) {
  // One word less than the 63 a text record takes.
  std::array<float, 62> short_buffer{};
  SVETXT(short_buffer);
  EXPECT_EQ(IERRNM(1), 16401);

  TXTMSK(2, 0.5F, {1, 2, 3});
  TXTDIR(3);
  TXANGL(30);
  std::array<float, text_record_words> saved{};
  SVETXT(saved);
  ASSERT_EQ(saved[1], 63);
  TXANGL(60);
  TXTDIR(1);
  RESTOR(saved);
  EXPECT_EQ(IERRNM(0), 0);
  EXPECT_FLOAT_EQ(VALOF(35), 30);
  EXPECT_EQ(kernel().text_direction, 3);

  std::array<float, text_record_words> cut = saved;
  // Makes a shorter record that ends after word 51: the end mark moves forward and the length
  // drops to 52. Items past the end take their defaults and do not keep their present values, so
  // the direction goes from 3 to 0.
  cut[51] = -9999;
  cut[1] = 52;
  RESTOR(cut);
  EXPECT_EQ(text_state().mask_mode, 0);
  EXPECT_EQ(text_state().mask_width, -1);
  EXPECT_EQ(kernel().marker_mask_size, -1);
  EXPECT_EQ(kernel().text_direction, 0);

  // The saved record holds 30, so an angle still at 45 shows that none of the altered records was
  // applied. An unfamiliar kind, 5, passes without a check of the error word; a length of 1000,
  // beyond the array, and the altered word 4 are refused with 15101.
  TXANGL(45);
  std::array<float, text_record_words> other = saved;
  other[0] = 5;
  RESTOR(other);
  EXPECT_FLOAT_EQ(VALOF(35), 45);
  other = saved;
  other[1] = 1000;
  RESTOR(other);
  EXPECT_EQ(IERRNM(1), 15101);
  other = saved;
  other[4] = 12;
  RESTOR(other);
  EXPECT_EQ(IERRNM(1), 15101);
  EXPECT_FLOAT_EQ(VALOF(35), 45);
}

TEST_F(KernelText, GraphicsRecordDefaultsItsLaterItems) {
  std::array<float, 41> short_buffer{};
  SVEGRA(short_buffer);
  EXPECT_EQ(IERRNM(1), 16201);
  EXPECT_EQ(short_buffer[1], 0);
  std::array<float, graphics_record_words> saved{};
  SVEGRA(saved);
  ASSERT_EQ(saved[1], 42);
  // Changed inside the part that is kept, to show that a shortened record is still read up to its
  // end.
  saved[14] = 0.25F;  // marker size
  saved[28] = -9999;
  saved[1] = 29;
  RESTOR(saved);
  EXPECT_EQ(IERRNM(0), 0);
  const KernelState& k = kernel();
  EXPECT_EQ(k.pen_widths[0], -1);
  EXPECT_EQ(k.line_cap, -1);
  EXPECT_EQ(k.line_join, -1);
  EXPECT_EQ(k.marker[1], 0.25F);

  std::array<float, 220> all{};
  TXANGL(20);
  SVEALL(all);
  EXPECT_EQ(IERRNM(0), 0);
  EXPECT_EQ(all[0], 1);
  // 119 is the 42, 63 and 11 words of the graphics, text and transformation records plus three.
  EXPECT_EQ(all[1], 119);
  TXANGL(50);
  RESTOR(all);
  EXPECT_FLOAT_EQ(VALOF(35), 20);
}

// One text with the value expected from it. The field last is the position, counted from 1, of the
// character that stopped the reading, or one past the end when all of it was read: "12.5" gives 5
// and "1.5E2;" gives 6.
struct NumberCase {
  const char* text;
  float value;
  std::int32_t last;
  std::int32_t error;
};

TEST_F(KernelText, NumberTextIsReadWhereItStops) {
  // A missing mantissa counts as 1, so "E3" is 1000; blanks are skipped, so "- 3.2 5" is -3.25; a
  // small e is no exponent, so "2e3" stops at position 2 with the value 2. An exponent of 75 is
  // held to the largest float.
  const std::vector<NumberCase> cases{
      {"12.5", 12.5F, 5, 0},
      {"1.5E2;", 150, 6, 23471},
      {".", 0, 2, 23473},
      {"E3", 1000, 3, 0},
      {"- 3.2 5", -3.25F, 8, 0},
      {"2e3", 2, 2, 23471},
      {"1E75", std::numeric_limits<float>::max(), 5, 0},
  };
  for (const NumberCase& c : cases) {
    // No case expects -1, so an output that was not written shows up.
    float value = -1;
    std::int32_t last = -1;
    static_cast<void>(IERRNM(1));
    CVA2R(codes_of(c.text), value, last);
    EXPECT_EQ(IERRNM(1), c.error) << c.text;
    EXPECT_FLOAT_EQ(value, c.value) << c.text;
    EXPECT_EQ(last, c.last) << c.text;
  }
  float value = 7;
  std::int32_t last = 7;
  // One exponent further the number is refused, and both outputs keep what they held.
  CVA2R(codes_of("1E76"), value, last);
  EXPECT_EQ(IERRNM(1), 23472);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(last, 7);
  CVA2R({}, value, last);
  EXPECT_EQ(IERRNM(1), 23451);
}

TEST_F(KernelText, ThreePointArcsRunTheWayOfTheirPoints) {
  MOVE(6, 5);
  ARC3PT(5, 6, 4, 5);
  MOVE(4, 8);
  ARC3PT(5, 9, 6, 8);
  const auto got = runs();
  ASSERT_EQ(got.size(), 2U);
  for (std::size_t i = 0; i < 2; ++i) {
    const double cy = i == 0 ? 5 : 8;
    // Starting values outside the range 0 to pi, so the first point passes in either direction.
    // The first arc runs counterclockwise from 0 to pi about (5, 5), the second clockwise from pi
    // to 0 about (5, 8).
    double previous = i == 0 ? -1 : 4;
    for (const auto& [x, y] : got[i]) {
      EXPECT_NEAR(std::hypot(x - 5, y - cy), 1, 1e-5);
      const double angle = std::atan2(y - cy, x - 5);
      // Both middle points lie above their centres, so the arcs stay in the upper half; one taken
      // the other way round would give negative angles.
      EXPECT_GE(angle, -1e-5);
      if (i == 0) {
        EXPECT_GE(angle, previous - 1e-6);
      } else {
        EXPECT_LE(angle, previous + 1e-6);
      }
      previous = angle;
    }
    EXPECT_NEAR(got[i].back().first, i == 0 ? 4 : 6, 1e-5);
  }
  EXPECT_GT(got[0].size(), 4U);
}

/// An end on the start is the circle on the diameter to the middle point; collinear points are
/// straight, and with the middle point outside the others the line goes out through infinity.
TEST_F(KernelText, ThreePointArcsOfCirclesAndLines) {
  MOVE(5, 5);
  ARC3PT(7, 5, 5, 5);
  MOVE(1, 1);
  ARC3PT(2, 2, 3, 3);
  MOVE(2, 2);
  ARC3PT(1, 2, 4, 2);
  const auto got = runs();
  // One run for the circle, one for the straight line and two for the line that leaves the page
  // and comes back.
  ASSERT_EQ(got.size(), 4U);
  for (const auto& [x, y] : got[0])
    EXPECT_NEAR(std::hypot(x - 6, y - 5), 1, 1e-5);
  EXPECT_GT(got[0].size(), 8U);
  EXPECT_NEAR(got[0].front().first, 5, 1e-5);
  EXPECT_NEAR(got[0].back().first, 5, 1e-5);
  EXPECT_TRUE(same_run(got[1], {{1, 1}, {2, 2}, {3, 3}}));
  // Away from the end beyond the start to the page's edge, then in from the opposite edge.
  ASSERT_EQ(got[2].size(), 2U);
  EXPECT_TRUE(same_run({got[2].front()}, {{2, 2}}));
  EXPECT_LT(got[2].back().first, 1);
  EXPECT_NEAR(got[2].back().second, 2, 1e-5);
  ASSERT_EQ(got[3].size(), 2U);
  EXPECT_GT(got[3].front().first, 4);
  EXPECT_NEAR(got[3].front().second, 2, 1e-5);
  EXPECT_TRUE(same_run({got[3].back()}, {{4, 2}}));
}

TEST_F(KernelText, ThickStrokeIsTheCentreLineAndClosedOutlines) {
  const std::array<float, 2> xs{2, 6};
  const std::array<float, 2> ys{5, 5};
  FATLIN(xs, ys, 2, 0.5F, 1);
  // A width of zero or not-a-number leaves the centre line alone, so the three calls give 3 + 1 +
  // 1 = 5 runs, with centre lines at 0, 3 and 4.
  FATLIN(xs, ys, 2, 0, 1);
  FATLIN(xs, ys, 2, std::numeric_limits<float>::quiet_NaN(), 1);
  const auto got = runs();
  ASSERT_EQ(got.size(), 5U);
  // Least x and y, then greatest x and y. Outline n lies n × 0.5 outside the line from (2, 5) to
  // (6, 5), at its ends too: the first reaches from 1.5 to 6.5, the second from 1 to 7.
  const std::array<std::array<double, 4>, 2> extents{{{1.5, 4.5, 6.5, 5.5}, {1, 4, 7, 6}}};
  for (std::size_t o = 0; o < 2; ++o) {
    const PenRun& outline = got[1 + o];
    // Starts inside out, so the first point sets all four sides.
    std::array<double, 4> box{1e9, 1e9, -1e9, -1e9};
    for (const auto& [x, y] : outline) {
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(box[i], extents[o][i], 1e-5) << o;
    EXPECT_NEAR(outline.front().first, outline.back().first, 1e-5);
    EXPECT_NEAR(outline.front().second, outline.back().second, 1e-5);
  }
  for (const std::size_t centre : {0U, 3U, 4U})
    EXPECT_TRUE(same_run(got[centre], {{2, 5}, {6, 5}}));
}

/// A turn to the right gets a mitre point inside it and a round join of 30-degree steps outside;
/// the flat nib zigzags a nib at 30 degrees along the line, a step at a time.
TEST_F(KernelText, ThickStrokesTurnAndSweep) {
  FATLIN(std::array<float, 3>{2, 6, 6}, std::array<float, 3>{5, 5, 1}, 1, 0.5F, 1);
  FATLIN(std::array<float, 2>{2, 3}, std::array<float, 2>{5, 5}, 2, 0.5F, flat_nib);
  const auto got = runs();
  ASSERT_EQ(got.size(), 3U);
  const PenRun& outline = got[1];
  const auto has = [&outline](double x, double y) {
    return std::any_of(outline.begin(), outline.end(), [&](const auto& p) {
      return std::fabs(p.first - x) < 1e-4 && std::fabs(p.second - y) < 1e-4;
    });
  };
  EXPECT_TRUE(has(5.5, 4.5));  // the mitre, d / cos 45 degrees from the corner
  // Points 0.5 from the corner (6, 5) at 0, 30, 60 and 90 degrees.
  for (const auto& [x, y] : {std::pair{6.5, 5.0}, {6.4330127, 5.25}, {6.25, 5.4330127}, {6.0, 5.5}})
    EXPECT_TRUE(has(x, y)) << x << ", " << y;
  // The nib reaches 2 × 0.5 = 1 to either side, an offset of (cos 30°, sin 30°) = (0.866, 0.5).
  // The run goes from the start plus the offset to the start minus it, then to the end plus it.
  EXPECT_TRUE(same_run(got[2], {{2.8660254, 5.5}, {1.6339746, 4.5}, {3.8660254, 5.5}}, 1e-5));
}

TEST_F(KernelText, DelayFillsTheTerminalBufferWithSyn) {
  const auto syn = [] { return std::ranges::count(terminal_state().buffer, 22); };
  kernel().baud_rate = 960;
  DDELAY(0.5F, 100);
  // 960 codes a second for 0.5 seconds are 480, less the 100 passed in: 380. The shorter delay
  // needs 48, fewer than 100, so the count stays.
  EXPECT_EQ(syn(), 380);
  DDELAY(0.05F, 100);
  EXPECT_EQ(syn(), 380);
  DDELAY(-1, 0);
  EXPECT_EQ(IERRNM(1), 23001);

  KernelState& k = kernel();
  // The device number is changed by hand below to reach the refusals, and is put back before the
  // last two queries.
  const std::int32_t device = k.device;
  k.device = 12;
  DDSEND();
  EXPECT_EQ(IERRNM(1), 22842);
  k.device = 13;
  DDSEND();
  EXPECT_EQ(IERRNM(1), 0);
  k.device = 5;
  DDOUT(text_op::string, 0, {}, {});
  EXPECT_EQ(IERRNM(1), 22235);
  k.device = device;
  EXPECT_EQ(txx_state(), 0);
  EXPECT_EQ(dev_query("tty"), 0);
}

TEST_F(KernelText, EmptyStringMovesThePenOneLineDown) {
  MOVE(1, 5);
  TEXT(0, "");
  const DevicePoint p = WHERE();
  EXPECT_NEAR(p.x, 1, 1e-5);
  // One line is the character height, 1.1.
  EXPECT_NEAR(p.y, 5 - 1.1, 1e-5);
  TXFCUR(2);
  MOVE(1, 5);
  TEXT(1, "A");
  // After TXFCUR(2) the pen stays at the end of the text, one character width of 0.6 to the right
  // on the same line.
  EXPECT_NEAR(WHERE().x, 1.6, 1e-5);
  EXPECT_NEAR(WHERE().y, 5, 1e-5);
}

TEST_F(KernelText, ErrorOfTheOutputBecomesTheCallersOwn) {
  VGKERR(561, 1);
  EXPECT_TRUE(ERRCNV(561, 20));
  // The error number is kept and the routine changes from 561 to 20: 20 × 100 + 1 = 2001. A second
  // call finds no error of 561 left to convert, returns false and clears the flag.
  EXPECT_EQ(IERRNM(0), 2001);
  EXPECT_TRUE(kernel().converted);
  EXPECT_FALSE(ERRCNV(561, 20));
  EXPECT_FALSE(kernel().converted);
}

TEST_F(KernelText, BoxOfTurnedTextStandsAboveThePen) {
  TXANGL(90);
  MOVE(3, 3);
  const TextBox b = TXBOX(2, "AA");
  // At 90 degrees the text runs upwards, two widths of 0.6 making 1.2, and its height of 1.1
  // extends to the left of the pen.
  EXPECT_NEAR(b.box[0], 3 - 1.1, 1e-5);
  EXPECT_NEAR(b.box[1], 3, 1e-5);
  EXPECT_NEAR(b.box[2], 3, 1e-5);
  EXPECT_NEAR(b.box[3], 3 + 1.2, 1e-5);
}

/// The plot file takes sizes of its cell's shape and turns text, but sets no spacing of its own:
/// the kernel places each character, 0.66 apart along 30 degrees.
TEST_F(KernelText, DeviceDrawsCharactersItCanSizeAndTurn) {
  TXQUAL(2);
  TXSIZE(0, 0, 1.1F);
  TXANGL(30);
  MOVE(2, 2);
  TEXT(-1, "AB");
  EXPECT_EQ(IERRNM(0), 0);
  EXPECT_EQ(text_state().precision, TextPrecision::character);
  std::vector<PlotRecord> texts;
  std::vector<PlotRecord> sizes;
  for (const PlotRecord& r : records()) {
    // Code -1 is a text record and code 4 a size record, which holds the height in x and the angle
    // in y.
    if (r.code == -1) texts.push_back(r);
    if (r.code == 4) sizes.push_back(r);
    EXPECT_NE(r.code, 2);
  }
  ASSERT_EQ(texts.size(), 2U);
  EXPECT_EQ(texts[0].text, "A");
  EXPECT_NEAR(texts[0].x, 2, 1e-5);
  EXPECT_NEAR(texts[0].y, 2, 1e-5);
  EXPECT_EQ(texts[1].text, "B");
  // The step of 0.66 has the parts 0.66 cos 30° along x and 0.66 sin 30° = 0.33 along y.
  EXPECT_NEAR(texts[1].x, 2 + 0.66 * std::cos(std::numbers::pi / 6), 1e-5);
  EXPECT_NEAR(texts[1].y, 2 + 0.33, 1e-5);
  // One size record serves both characters.
  ASSERT_EQ(sizes.size(), 1U);
  EXPECT_NEAR(sizes[0].x, 1.1, 1e-5);
  EXPECT_NEAR(sizes[0].y, 30, 1e-3);
}

/// Characters the device draws are trimmed to the clip window: the fewest codes whose width
/// covers the part outside go, and at the head the pen moves past them.
TEST_F(KernelText, DeviceTextIsTrimmedToTheClipWindow) {
  // A clip window in x and the places where characters should still start.
  struct Case {
    float xmin, xmax;
    std::vector<double> starts;
  };
  // The four characters start at 1, 1.66, 2.32 and 2.98. A right edge at 3.5 cuts into the last,
  // which goes; a left edge at 1.2 cuts into the first, and the rest keep their places; a left
  // edge at 4.5 lies beyond the whole text.
  const std::vector<Case> cases{
      {0, 3.5F, {1, 1.66, 2.32}}, {1.2F, 10, {1.66, 2.32, 2.98}}, {4.5F, 10, {}}};
  TXQUAL(2);
  TXSIZE(0, 0, 1.1F);  // the device cell's shape: the device draws each character
  CLIP();
  for (const Case& c : cases) {
    EDGE(c.xmin, c.xmax, 0, 10);
    MOVE(1, 1);
    TEXT(-1, "AAAA");
  }
  std::vector<double> starts;
  for (const PlotRecord& r : records())
    if (r.code == -1) starts.push_back(r.x);
  // The plot file holds the texts of all cases one after another, so the expected starts are
  // joined in the same order.
  std::vector<double> expected;
  for (const Case& c : cases)
    expected.insert(expected.end(), c.starts.begin(), c.starts.end());
  ASSERT_EQ(starts.size(), expected.size());
  for (std::size_t i = 0; i < starts.size(); ++i)
    EXPECT_NEAR(starts[i], expected[i], 1e-5) << i;
}

TEST_F(KernelText, SizeTheDeviceCannotTakeIsDrawnAsStrokes) {
  TXQUAL(2);
  TXSIZE(0, 0.6F, 1.1F);  // not the device cell's shape
  MOVE(2, 2);
  TEXT(-1, "A");
  // TXQUAL(2) is the same request as in the device tests above; the size alone makes the precision
  // fall back to strokes.
  EXPECT_EQ(text_state().precision, TextPrecision::stroke);
  const auto got = runs();
  ASSERT_EQ(got.size(), 2U);
  EXPECT_TRUE(same_run(got[0], {{2, 2}, {2.3, 2.9}, {2.6, 2}}));
}

/// A tile the plot file cannot fill is a colour fill outlined as the tile-panel switch says.
TEST_F(KernelText, TilePanelSwitchReachesTheFillOfAPanel) {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  PLTCLS();
  ASSERT_EQ(PLTOPN("text.plt"), PlotStatus::ok);
  model = 1039;
  variant = 2;  // the plot file that fills panels
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  FILPAN(0, 0);
  // The 7 shows that a value other than 0 or 1 reaches the file as 1.
  for (const std::int32_t on : {1, 0, 7}) {
    TILPAN(4, on);
    PANEL(std::vector<float>{1, 2, 2}, std::vector<float>{1, 1, 2});
  }
  std::vector<double> outlines;
  for (const PlotRecord& r : records()) {
    if (r.code == 10) outlines.push_back(r.y);  // a polygon's start: fill value, outline
  }
  EXPECT_THAT(outlines, ::testing::ElementsAre(1, 0, 1));
}

}  // namespace
}  // namespace zor::drawing::text::test
