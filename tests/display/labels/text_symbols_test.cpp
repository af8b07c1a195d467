// The text-symbol setters and the plotting of codes one at a time, drawn with the reference
// stroke font: "A" is the strokes (0, 0) (3, 9) (6, 0) and (1, 3) (5, 3) in a cell of 6 × 11.
#include "display/labels/text_symbols.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/kernel/state.h"
#include "display/labels/labels_fixture.h"
#include "display/maps/marker_engine.h"
#include "display/maps/symbol_tables.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::labels {
namespace {

using test::LabelsTest;
using test::PenRun;

class TextSymbols : public LabelsTest {
 protected:
  TextSymbols() {
    zor::test::write_file("font.json", R"({"directory": 0, "fonts": [{"number": 0,
        "cell": [0, 6, 0, 11], "first": 65, "last": 66, "characters": {
        "65": [-301, 10000, 10000, 10003, 10009, 10006, 10000, -301, 10001, 10003, 10005, 10003],
        "66": [10000, -301, 10000, 10000, 10006, 10011]}}], "patches": []})");
    const auto run = zor::test::run_program(
        {"/usr/bin/python3", zor::test::source_path("tests/display/text/stroke_font.py").string(),
         "font", "fnt005", "font.json"});
    EXPECT_EQ(run.status, 0) << run;
    maps::ctxcmn().slots[1].font = 5;
  }
};

// Points are compared in order, within 1e-5 of an inch. Unequal lengths end only this helper,
// before an index can run past the shorter run; the calling test carries on.
void expect_run(const PenRun& got, const PenRun& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-5) << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-5) << i;
  }
}

// The numbers given to VALCTX pick the field to read back: 2 the angle, 9 the spacing, 11 and 12
// the two gaps, 30 the alignment.
TEST_F(TextSymbols, SettersChangeTheCurrentSymbolOnly) {
  maps::TextTable& t = maps::ctxcmn();
  CTXANG(30);
  CTXGAP(2, -100);
  CTXSPA(2);
  EXPECT_EQ(maps::VALCTX(2), 30);
  EXPECT_EQ(maps::VALCTX(11), 2);
  EXPECT_EQ(maps::VALCTX(12), -100);
  EXPECT_EQ(maps::VALCTX(9), 2);
  t.changed = false;
  // A spacing of 5 is not stored, so field 9 keeps its 2, yet the call still marks the table as
  // changed.
  CTXSPA(5);
  EXPECT_EQ(maps::VALCTX(9), 2);
  EXPECT_TRUE(t.changed);
  // While 1061 is the current symbol the setter touches nothing: the changed flag stays down, and
  // symbol 1 still has its 30 degrees afterwards.
  t.current = 1061;
  t.changed = false;
  CTXANG(45);
  EXPECT_FALSE(t.changed);
  t.current = 1;
  EXPECT_EQ(maps::VALCTX(2), 30);
  // Alignment 0 is stored as 1 and 4 is kept as given, while 5 aborts the command with a message.
  CTXALN(0);
  EXPECT_EQ(maps::VALCTX(30), 1);
  CTXALN(4);
  EXPECT_EQ(maps::VALCTX(30), 4);
  MessageCapture messages;
  EXPECT_THROW(CTXALN(5), CommandAborted);
  EXPECT_NE(messages.text().find("Bad alignment option."), std::string::npos);
}

TEST_F(TextSymbols, ScratchSymbolsAreTheFreeOnesOf1002To1010) {
  maps::TextTable& t = maps::ctxcmn();
  EXPECT_EQ(CTXSCR(), 1002);
  // A non-zero entry in the slot map marks a symbol as taken, so the search moves on to the next
  // number. With 1002 to 1010 all filled there is no value to return.
  t.slot_map[1002] = 2;
  EXPECT_EQ(CTXSCR(), 1003);
  for (std::size_t n = 1003; n <= 1010; ++n)
    t.slot_map[n] = 3;
  EXPECT_FALSE(CTXSCR().has_value());
}

TEST_F(TextSymbols, AcrossTheDirectionCharactersFollowLikeLines) {
  Point at{1, 1};
  const std::array<std::int32_t, 2> codes{65, 65};
  CTXPLTV(codes, 90, at, Upright::no);
  // The point advances by one character height for each code, 1 + 2 × 1.1 = 3.2, and does not move
  // sideways.
  EXPECT_NEAR(at.x, 1, 1e-5);
  EXPECT_NEAR(at.y, 3.2, 1e-5);
  const auto got = runs();
  ASSERT_EQ(got.size(), 4U);
  // Turned by 180 degrees about each character's origin, one character height apart.
  expect_run(got[0], {{1, 1}, {0.7, 0.1}, {0.4, 1}});
  // Each A leaves two runs, so run 2 is the first stroke of the second A, its origin one height up
  // at y = 2.1.
  expect_run(got[2], {{1, 2.1}, {0.7, 1.2}, {0.4, 2.1}});
}

TEST_F(TextSymbols, UprightStrokeCharactersStandBesideTheLine) {
  Point at{1, 1};
  const std::array<std::int32_t, 2> codes{65, 65};
  CTXPLTV(codes, 90, at, Upright::yes);
  // Standing characters advance by their width instead of their height: 1 + 2 × 0.6 = 2.2.
  EXPECT_NEAR(at.y, 2.2, 1e-5);
  const auto got = runs();
  ASSERT_EQ(got.size(), 4U);
  // The A keeps its own orientation and is set one width to the left of the line, so its strokes
  // start at x = 1 - 0.6 = 0.4. The second A starts 0.6 higher.
  expect_run(got[0], {{0.4, 1}, {0.7, 1.9}, {1, 1}});
  expect_run(got[2], {{0.4, 1.6}, {0.7, 2.5}, {1, 1.6}});
}

TEST_F(TextSymbols, UprightAtAngleZeroIsTheLastQuarter) {
  // 0 is taken as 360: the stroke origin is (x, y - h (360 - 360) / 90), the point itself.
  Point at{1, 1};
  const std::array<std::int32_t, 1> codes{65};
  CTXPLTV(codes, 0, at, Upright::yes);
  // The line runs along x here, so one character moves the point by its width, from 1 to 1.6.
  EXPECT_NEAR(at.x, 1.6, 1e-5);
  const auto got = runs();
  ASSERT_EQ(got.size(), 2U);
  expect_run(got[0], {{1, 1}, {1.3, 1.9}, {1.6, 1}});
}

TEST_F(TextSymbols, CodesComeBackAsCharacters) {
  // Code 67 lies beyond the last character of the test font, 66, and still becomes a C: the
  // conversion does not depend on the glyphs a font holds.
  const std::array<std::int32_t, 3> codes{65, 66, 67};
  EXPECT_EQ(TXCHARS(codes), "ABC");
  EXPECT_EQ(TXCHARS({}), "");
}

}  // namespace
}  // namespace zor::drawing::labels

namespace zor::drawing::labels {
namespace {

// No font is built here and no slot is set beforehand, so the tests draw from the fonts that are
// installed.
class InstalledFonts : public test::LabelsTest {};

/// Where the A of `font` is drawn: six to a row, well inside the page.
Point place_of(int font) { return {1.0 + 1.4 * (font % 6), 1.0 + 1.4 * (font / 6)}; }

TEST_F(InstalledFonts, ASymbolOfEveryFontTheCombinedFileHoldsDrawsItsOwnStrokes) {
  constexpr int held = 32;
  MessageCapture messages;
  const std::array<std::int32_t, 1> a{65};
  // The loop runs one past the last font held, so that number 33 shows the fallback beside the
  // fonts that can be read.
  for (int font = 0; font <= held + 1; ++font) {
    maps::ctxcmn().slots[1].font = font;
    Point at = place_of(font);
    CTXPLTV(a, -90, at, Upright::no);  // upright: the characters follow downwards
  }
  // Only the number the file does not hold falls back, once, to the built-in font.
  EXPECT_EQ(messages.texts(MessageKind::nonftl),
            std::vector<std::string>{"Cannot read font 33 from VGKFNT.  Using font 0 instead."});
  const auto got = runs();
  // A run belongs to a font when its first point lies in the window round that font's place. The
  // window is 1.2 wide and the places are 1.4 apart, so neighbours in a row are not mixed up.
  const auto drawn_at = [&](int font) {
    std::vector<PenRun> there;
    for (const PenRun& run : got) {
      const Point p = place_of(font);
      if (run.front().first > p.x - 0.3 && run.front().first < p.x + 0.9 &&
          run.front().second > p.y - 0.3 && run.front().second < p.y + 1.3)
        there.push_back(run);
    }
    return there;
  };
  // The runs are taken by value, so the caller's strokes stay where they are. From font 0 to font
  // 33 the move is 1.4 × 3 = 4.2 across and 1.4 × 5 = 7 up.
  const auto shifted = [](std::vector<PenRun> runs, int from, int to) {
    for (PenRun& run : runs) {
      for (auto& [x, y] : run) {
        x += place_of(to).x - place_of(from).x;
        y += place_of(to).y - place_of(from).y;
      }
    }
    return runs;
  };
  const std::vector<PenRun> built_in = drawn_at(0);
  ASSERT_FALSE(built_in.empty());
  for (int font = 1; font <= held; ++font) {
    EXPECT_FALSE(drawn_at(font).empty()) << font;
  }
  // The simplex roman A of font 1 is three strokes, the built-in one two.
  EXPECT_EQ(drawn_at(1).size(), 3U);
  EXPECT_EQ(built_in.size(), 2U);
  // Equal stroke counts would not prove the fallback, so every stroke of font 33 is also compared
  // with the built-in A moved to its place.
  const std::vector<PenRun> fallback = drawn_at(held + 1);
  ASSERT_EQ(fallback.size(), built_in.size());
  for (std::size_t i = 0; i < fallback.size(); ++i)
    expect_run(fallback[i], shifted(built_in, 0, held + 1)[i]);
}

TEST_F(InstalledFonts, AMarkerLayerOfAFontThatCannotBeReadIsDrawnInTheBuiltInFont) {
  constexpr int symbol = 4;
  maps::MarkerTable& t = maps::cmkcmn();
  // The marker is one row written straight into the table. The row names symbol 4 as its owner and
  // the symbol's first row points back to row 1, so the two must be changed together.
  t.rows[1] = {.size = {0.6F, 1.1F}, .font = 36, .layer = 1, .character = 65, .owner = symbol};
  t.count = 1;
  t.first_row[symbol] = 1;
  t.scale_x = t.scale_y = 1;
  maps::CMKSYM(symbol);
  MessageCapture messages;
  maps::CMARK(5, 5, 0);
  EXPECT_EQ(messages.texts(MessageKind::nonftl),
            std::vector<std::string>{"Cannot read font 36 from VGKFNT.  Using font 0 instead."});
  // The kernel is left with the font really used, 0, and not with the 36 the row asks for.
  EXPECT_EQ(kernel().marker_font, 0);
  // The built-in A: two strokes.
  EXPECT_EQ(runs().size(), 2U);
}

}  // namespace
}  // namespace zor::drawing::labels
