// The combined stroke-font file the build writes from the Hershey data: every font it holds
// draws its strokes, the capital A of font 1 is the Hershey glyph scaled into the cell the file
// gives, and only a number the file does not hold falls back to font 0.
#include <algorithm>
#include <sstream>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/text/primitives.h"
#include "display/text/settings.h"
#include "display/text/text_fixture.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"

namespace zor::drawing::text::test {
namespace {

constexpr int fonts_held = 32;
constexpr double hershey_base_line = 9;  // docs/fonts.md: font y = 9 - Hershey y

class CombinedFonts : public TextTest {
 protected:
  [[nodiscard]] static std::string combined_file() { return ANAME("vgkfnt", PathCode::plotters); }
};

struct Cell {
  double xmin = 0;
  double xmax = 0;
  double ymin = 0;
  double ymax = 0;
};

/// The cell of `font` as the independent reader finds it in the file.
Cell cell_of(const std::string& file, int font) {
  std::istringstream lines(run_font_script({"read", file, std::to_string(font)}));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  std::istringstream words(line);
  std::string tag;
  int first = 0;
  int last = 0;
  Cell cell;
  words >> tag >> first >> last >> cell.xmin >> cell.xmax >> cell.ymin >> cell.ymax;
  EXPECT_EQ(tag, "font") << line;
  return cell;
}

/// The strokes of the Hershey glyph of `code` in `jhf`, y upwards, as the script reads the source.
std::vector<PenRun> hershey_strokes(const std::string& jhf, int code) {
  std::istringstream lines(run_font_script({"glyph", jhf, std::to_string(code)}));
  std::vector<PenRun> strokes;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    PenRun run;
    for (double x = 0, y = 0; words >> x >> y;)
      run.push_back({x, y});
    strokes.push_back(run);
  }
  return strokes;
}

TEST_F(CombinedFonts, CapitalAOfFontOneIsTheHersheyGlyphInItsCell) {
  const Cell cell = cell_of(combined_file(), 1);
  ASSERT_GT(cell.xmax, cell.xmin);
  ASSERT_GT(cell.ymax, cell.ymin);
  const auto source = hershey_strokes("/usr/share/hershey-fonts/rowmans.jhf", 'A');
  ASSERT_EQ(source.size(), 3U);
  MessageCapture messages;
  TXFONT(1);
  ASSERT_EQ(kernel().text_font, 1);
  MOVE(1, 1);
  TEXT(1, "A");
  const auto got = runs();
  EXPECT_TRUE(messages.texts(MessageKind::nonftl).empty());
  ASSERT_EQ(got.size(), source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    PenRun expected;
    for (const auto& [x, y] : source[i]) {
      expected.push_back({1 + (x - cell.xmin) * 0.6 / (cell.xmax - cell.xmin),
                          1 + (y + hershey_base_line - cell.ymin) * 1.1 / (cell.ymax - cell.ymin)});
    }
    EXPECT_TRUE(same_run(got[i], expected, 1e-4)) << i;
    for (const auto& [x, y] : got[i]) {
      EXPECT_GE(x, 1 - 1e-6);
      EXPECT_LE(x, 1.6 + 1e-6);
      EXPECT_GE(y, 1 - 1e-6);
      EXPECT_LE(y, 2.1 + 1e-6);
    }
  }
}

TEST_F(CombinedFonts, FontOneDiffersFromTheBuiltInFont) {
  TXFONT(0);
  MOVE(1, 1);
  TEXT(1, "A");
  TXFONT(1);
  MOVE(3, 1);
  TEXT(1, "A");
  const auto got = runs();
  ASSERT_EQ(got.size(), 5U);  // font 0's A is two runs, font 1's three
  for (std::size_t i = 2; i < got.size(); ++i) {
    PenRun back;
    for (const auto& [x, y] : got[i])
      back.push_back({x - 2, y});
    EXPECT_FALSE(same_run(back, got[0], 1e-3) || same_run(back, got[1], 1e-3)) << i;
  }
}

/// Where the A of `font` is drawn.
std::pair<double, double> place_of(int font) {
  return {1 + (font - 1) % 8 * 2, 1 + (font - 1) / 8 * 2};
}

TEST_F(CombinedFonts, EveryFontHeldDrawsAndOnlyTheOthersFallBack) {
  MessageCapture messages;
  for (int font = 1; font <= fonts_held; ++font) {
    TXFONT(font);
    EXPECT_EQ(kernel().text_font, font);
    const auto [x, y] = place_of(font);
    MOVE(static_cast<float>(x), static_cast<float>(y));
    TEXT(1, "A");
  }
  EXPECT_TRUE(messages.texts(MessageKind::nonftl).empty());
  TXFONT(fonts_held + 1);
  EXPECT_EQ(kernel().text_font, 0);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ::testing::ElementsAre(fmt::format(
                  "Cannot read font {} from VGKFNT.  Using font 0 instead.", fonts_held + 1)));
  const auto got = runs();
  for (int font = 1; font <= fonts_held; ++font) {
    const auto [x0, y0] = place_of(font);
    const bool drawn = std::ranges::any_of(got, [&](const PenRun& run) {
      return run.size() >= 2 && std::ranges::all_of(run, [&](const auto& p) {
               return p.first > x0 - 0.5 && p.first < x0 + 1.1 && p.second > y0 - 0.8 &&
                      p.second < y0 + 1.9;
             });
    });
    EXPECT_TRUE(drawn) << font;
  }
}

}  // namespace
}  // namespace zor::drawing::text::test
