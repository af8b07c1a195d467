// Stroke text drawn into a plot file, judged by the runs the independent reader finds: the
// reference font written by the script, the built-in font, and Hershey glyphs converted by the
// script over the documented file layout.

#include "display/text/strokes/stroke_text.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include <gmock/gmock.h>

#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/text/fonts/font_zero.h"
#include "display/text/primitives.h"
#include "display/text/settings.h"
#include "display/text/text_fixture.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::text::test {
namespace {

class StrokeText : public TextTest {
 protected:
  StrokeText() { write_stroke_font("fnt005", reference_font()); }
};

const PenRun a_left{{1, 1}, {1.3, 1.9}, {1.6, 1}};
const PenRun a_bar{{1.1, 1.3}, {1.5, 1.3}};

PenRun shifted(const PenRun& run, double dx, double dy) {
  PenRun out = run;
  for (auto& [x, y] : out) {
    x += dx;
    y += dy;
  }
  return out;
}

TEST_F(StrokeText, ReferenceCharacterIsDrawnInItsCell) {
  TXFONT(5);
  MOVE(1, 1);
  TEXT(1, "A");
  const auto got = runs();
  ASSERT_EQ(got.size(), 2U);
  EXPECT_TRUE(same_run(got[0], a_left));
  EXPECT_TRUE(same_run(got[1], a_bar));
}

TEST_F(StrokeText, SecondCharacterFollowsOneCellOn) {
  TXFONT(5);
  MOVE(1, 1);
  TEXT(-1, "AA");
  const auto got = runs();
  ASSERT_EQ(got.size(), 4U);
  EXPECT_TRUE(same_run(got[2], shifted(a_left, 0.6, 0)));
  EXPECT_TRUE(same_run(got[3], shifted(a_bar, 0.6, 0)));
}

TEST_F(StrokeText, AngleTurnsTheCharacterAboutThePen) {
  TXFONT(5);
  TXANGL(90);
  MOVE(1, 1);
  TEXT(1, "A");
  const auto got = runs();
  ASSERT_GE(got.size(), 1U);
  EXPECT_TRUE(same_run(got[0], {{1, 1}, {0.1, 1.3}, {1, 1.6}}));
}

TEST_F(StrokeText, CentredReferencePointMovesTheStart) {
  TXFONT(5);
  TXICUR(5);
  MOVE(1, 1);
  TEXT(1, "A");
  const auto got = runs();
  ASSERT_GE(got.size(), 1U);
  EXPECT_NEAR(got[0][0].first, 0.7, 1e-5);
  EXPECT_NEAR(got[0][0].second, 0.45, 1e-5);
}

TEST_F(StrokeText, DamagedCharacterIsAPlaceholderWithAWarning) {
  MessageCapture messages;
  TXFONT(5);
  MOVE(1, 1);
  TEXT(1, "B");
  EXPECT_EQ(IERRNM(0), 29432);
  const auto got = runs();
  ASSERT_EQ(got.size(), 3U);
  EXPECT_TRUE(same_run(got[0], {{1.6, 2.1}, {1, 2.1}, {1, 1}, {1.6, 1}, {1.6, 2.1}}));
  EXPECT_TRUE(
      same_run(got[1], {{1.2, 1.8}, {1.2, 1.9}, {1.4, 1.9}, {1.4, 1.6}, {1.3, 1.6}, {1.3, 1.4}}));
  EXPECT_TRUE(same_run(got[2], {{1.3, 1.2}, {1.3, 1.1}}));
  // The damaged file is named once, however often its damage is drawn.
  TEXT(-1, "BAB");
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ::testing::ElementsAre(
                  "Cannot read character 66 of font 5 from FNT005.  Drawing a box instead."));
}

/// Constant spacing fits whole cells and gaps; the other modes measure each stroke character by
/// its width box, a character without one as a full cell, and stop before the one that crosses.
TEST_F(StrokeText, LinesAreMeasuredByCellsOrWidthBoxes) {
  // "A" has a width box of half its cell; "B" starts with a point word; "C" has no box.
  write_stroke_font("fnt006", R"({"directory": 0, "fonts": [{"number": 0, "cell": [0, 6, 0, 11],
      "first": 65, "last": 67, "characters": {
        "65": [-308, 10001, 10000, 10004, 10000, -301, 10000, 10000, 10003, 10009],
        "66": [10000, -301, 10000, 10000, 10006, 10011],
        "67": [-301, 10000, 10000, 10006, 10011]}}], "patches": []})");
  TXFONT(6);
  ASSERT_EQ(kernel().text_font, 6);
  TXGAP(1.2F, 1);  // a gap of a fifth of the character width
  const float cw = kernel().text_size[0];
  const auto codes = [](std::string_view text) {
    return std::vector<std::int32_t>(text.begin(), text.end());
  };
  struct Case {
    bool proportional;
    std::string text;
    float max;  // character widths
    std::int32_t count;
    float width, width_without_last_gap;
    std::int32_t warning, warning_without_last_gap;
  };
  const std::vector<Case> cases{
      {false, "CCCCCCCCCC", 4.7F, 4, 4.8F, 4.6F, 0, 0},
      {false, "CCCCCCCCCC", 0, 10, 12, 11.8F, 0, 0},
      {true, "ACA", 2, 2, 1.9F, 1.7F, 0, 0},
      {true, "ACA", 0, 3, 2.6F, 2.4F, 0, 0},
      {true, "B", 0, 1, 1.2F, 1, 1731, 62881},
  };
  for (const Case& c : cases) {
    if (c.proportional) {
      TXPROP();
    } else {
      TXCONS();
    }
    const std::string what = c.text + (c.proportional ? " proportional" : " constant");
    const LineMeasure with = LINSIZ(codes(c.text), c.max * cw);
    EXPECT_EQ(IERRNM(1), c.warning) << what;
    const LineMeasure without = LINSIZ2(codes(c.text), c.max * cw);
    EXPECT_EQ(IERRNM(1), c.warning_without_last_gap) << what;
    EXPECT_EQ(with.count, c.count) << what;
    EXPECT_EQ(without.count, c.count) << what;
    EXPECT_NEAR(with.width / cw, c.width, 1e-5) << what;
    EXPECT_NEAR(without.width / cw, c.width_without_last_gap, 1e-5) << what;
  }
}

TEST_F(StrokeText, BuiltInFontDrawsEveryPrintableCharacterInsideItsCell) {
  std::string all;
  for (char c = 33; c < 127; ++c)
    all.push_back(c);
  MOVE(0, 3);
  TEXT(-1, all);
  EXPECT_EQ(IERRNM(0), 0);
  const auto got = runs();
  EXPECT_GE(got.size(), all.size());
  for (const PenRun& run : got) {
    for (const auto& [x, y] : run) {
      EXPECT_GE(y, 3 - 0.3 - 1e-5);
      EXPECT_LE(y, 3 + 1.1 + 1e-5);
      EXPECT_GE(x, -1e-5);
      EXPECT_LE(x, 0.6 * static_cast<double>(all.size()) + 1e-5);
    }
  }
  for (const int code : {0, 15, 33, 65, 126})
    EXPECT_FALSE(font_zero_strokes(code).empty());
  EXPECT_TRUE(font_zero_strokes(16).empty());
  EXPECT_TRUE(font_zero_strokes(127).empty());
}

TEST_F(StrokeText, ZeroHeightDrawsNothingAndKeepsTheLineSettings) {
  TXFONT(5);
  DASHPT(31);
  const ColorRecord line = kernel().line_colour;
  kernel().text_size = {0.6F, 0};
  MOVE(1, 1);
  TEXT(1, "A");
  EXPECT_EQ(IERRNM(0), 29425);
  EXPECT_EQ(kernel().dash_pattern, 31);
  EXPECT_EQ(kernel().line_colour, line);
  EXPECT_TRUE(runs().empty());
}

/// Glyphs of a Hershey font, converted to a stroke font by the script, drawn at every reference
/// point: each stroke as the source gives it, scaled into the 40 × 40 cell.
TEST_F(StrokeText, HersheyGlyphsKeepTheirStrokesAtEveryReferencePoint) {
  const std::string listing =
      run_font_script({"hershey", "fnt007", "/usr/share/hershey-fonts/futural.jhf", "40"});
  std::vector<std::pair<int, PenRun>> strokes;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int code = 0;
    words >> code;
    PenRun run;
    for (double x = 0, y = 0; words >> x >> y;)
      run.push_back({x, y});
    strokes.push_back({code, run});
  }
  ASSERT_GT(strokes.size(), 40U);
  TXFONT(7);
  ASSERT_EQ(kernel().text_font, 7);
  const double cw = 0.6;
  const double ch = 1.1;
  std::vector<PenRun> expected;
  for (int position = 1; position <= 9; ++position) {
    TXICUR(position);
    const double jx = 0.5 * ((position - 1) % 3);
    const double jy = 0.5 * ((position - 1) / 3);
    for (std::size_t i = 0; i < 40; ++i) {
      const double x0 = 2 + 2 * static_cast<double>(i % 10) + 22 * ((position - 1) % 3) - jx * cw;
      const double y0 = 2 + 2 * static_cast<double>(i / 10) + 9 * ((position - 1) / 3) - jy * ch;
      MOVE(static_cast<float>(x0 + jx * cw), static_cast<float>(y0 + jy * ch));
      TEXT(1, std::string(1, static_cast<char>(33 + i)));
      for (const auto& [code, run] : strokes) {
        if (code != static_cast<int>(33 + i)) continue;
        PenRun scaled;
        for (const auto& [x, y] : run)
          scaled.push_back({x0 + (x + 20) * cw / 40, y0 + (y + 20) * ch / 40});
        expected.push_back(scaled);
      }
    }
  }
  const auto got = runs();
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(same_run(got[i], expected[i], 1e-4)) << "run " << i;
}

}  // namespace
}  // namespace zor::drawing::text::test
