/*
 * Checks that colour tables parsed from text give the right colour for a cell value, and that
 * written tables read back alike. Apart from the last, the tests hand a literal table to parsed
 * and compare what colours_of answers for a few cells. The last one works on files below a base
 * folder, so the base is set before anything is written or read.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "raster/grass/cell_headers.h"
#include "raster/grass/colour_tables.h"

namespace zor::raster {
namespace {

// The lookup fills three parallel arrays, which must already be as long as the cells; they are
// zipped here so that a test compares whole colours.
std::vector<GrassColour> colours_of(GrassColors& table, std::vector<std::int32_t> cells) {
  std::vector<std::uint8_t> red(cells.size()), green(cells.size()), blue(cells.size());
  grsColorLookup(cells, red, green, blue, table);
  std::vector<GrassColour> colours;
  for (std::size_t at = 0; at < cells.size(); ++at)
    colours.push_back({red[at], green[at], blue[at]});
  return colours;
}

// A function that returns a value cannot use ASSERT, so a failed parse is reported with its text
// and the test carries on.
GrassColors parsed(std::string_view text) {
  GrassColors table;
  EXPECT_EQ(grsParseColors(text, table), Status::ok) << text;
  return table;
}

// The answer for a cell that no rule covers, such as 0 or 11 in a table of 1 to 10.
constexpr GrassColour white{255, 255, 255};

TEST(GrassColours, InterpolatesRulesTruncatingTowardZero) {
  // For 5 the offset alone is truncated: -1020 / 9 = -113.3 becomes -113, which gives 142.
  // Rounding it down, or truncating the sum of 141.7, would give 141.
  auto table = parsed("% 1 10\n1:255 10:0\n");
  EXPECT_EQ(table.version, ColourVersion::rules);
  // 4 x (0 - 255) / 9 + 255, truncated toward zero.
  EXPECT_EQ(colours_of(table, {5, 1, 10, 11, 0}),
            (std::vector<GrassColour>{{142, 142, 142}, {255, 255, 255}, {0, 0, 0}, white, white}));

  // The components climb by 90 over 9 steps, 10 a value, so 3 has 20:30:40.
  auto shifted = parsed("% 1 10\nshift: 2\n1:0:10:20 10:90:100:110\n");
  // 9 + 2 wraps to 1, whose own colour the rule gives; 1 + 2 takes the colour of 3.
  EXPECT_EQ(colours_of(shifted, {9, 1}), (std::vector<GrassColour>{{0, 10, 20}, {20, 30, 40}}));

  // The second rule covers the same values and replaces the first, so one rule is left.
  auto later = parsed("% 1 10\n1:10 10:10\n1:50 10:50\n");
  EXPECT_EQ(colours_of(later, {4})[0], (GrassColour{50, 50, 50}));
  EXPECT_EQ(later.normal.rules.size(), 1u);

  auto inverted = parsed("% 1 10\ninvert\n1:0 10:90\n");
  EXPECT_EQ(colours_of(inverted, {1})[0], (GrassColour{90, 90, 90}));
}

TEST(GrassColours, WideRulesAndModularRulesAnswerWithoutATable) {
  // The same rule over 3000 values and over 2000, which gets a lookup table.
  auto wide = parsed("% 1 3000\n1:0 3000:255\n");
  // 999 x 255 / 2999 truncates to 84 and 999 x 255 / 1999 to 127.
  auto narrow = parsed("% 1 2000\n1:0 2000:255\n");
  EXPECT_EQ(colours_of(wide, {1000})[0],
            (GrassColour{std::uint8_t(999 * 255 / 2999), std::uint8_t(999 * 255 / 2999),
                         std::uint8_t(999 * 255 / 2999)}));
  EXPECT_FALSE(wide.normal.lookup_built);
  EXPECT_EQ(colours_of(narrow, {1000})[0].red, 999 * 255 / 1999);
  EXPECT_TRUE(narrow.normal.lookup_built);

  // Values beyond the normal rules fall to the modular set, wrapped into its range.
  auto modular = parsed("% 1 4\n%%\n1:10 2:20\n%%\n3:99\n");
  // 3 has a normal rule of its own. The modular range 1 to 2 is two values wide, so 5 wraps to 1,
  // and 4 and 6 wrap to 2.
  EXPECT_EQ(colours_of(modular, {3, 5, 6, 4}),
            (std::vector<GrassColour>{{99, 99, 99}, {10, 10, 10}, {20, 20, 20}, {20, 20, 20}}));
  // Full 32-bit ranges: widths and steps in 64 bits.
  auto whole = parsed("% -2147483648 2147483647\nshift:5\n%%\n-2147483648:0 2147483647:255\n%%\n");
  // 2147483647 + 5 goes round to -2147483644, four steps above the bottom, and 4 x 255 /
  // 4294967295 truncates to 0.
  EXPECT_EQ(colours_of(whole, {2147483647})[0].red, 0);
}

TEST(GrassColours, ReadsTheOldFormats) {
  // The line after the heading colours cell 0, and those below it count up from 5. A missing
  // component repeats the last one given, and 300 and -4 are held to 255 and 0.
  auto old = parsed("#5 first color\n1 2 3\n200\n10 20\n300 -4 7\n");
  EXPECT_EQ(old.version, ColourVersion::old_format);
  EXPECT_EQ(old.range.minimum, 5);
  EXPECT_EQ(old.range.maximum, 7);
  EXPECT_EQ(
      colours_of(old, {0, 5, 6, 7, 8}),
      (std::vector<GrassColour>{{1, 2, 3}, {200, 200, 200}, {10, 20, 20}, {255, 0, 7}, white}));
  auto floating = parsed("colours\n0 0 0\n0.5 1 0.25\n");
  EXPECT_EQ(colours_of(floating, {0, 1}), (std::vector<GrassColour>{{0, 0, 0}, {128, 255, 64}}));
  // Levels far beyond 0 to 1 are held to the ends of a component.
  auto huge = parsed("colours\n1e30 -1e30 3e38\n-0.5 1.5 0.999\n");
  EXPECT_EQ(colours_of(huge, {0, 1}), (std::vector<GrassColour>{{255, 0, 255}, {0, 255, 255}}));
  GrassColors table;
  for (const char* text : {"", "#x\n", "#1\n1 1 1\n\n", "c\n0.5 0.5\n", "c\nnan 0 0\n",
                           "c\n0 inf 0\n", "c\n0 0 -inf\n", "c\n0 1e999 0\n"}) {
    EXPECT_EQ(grsParseColors(text, table), Status::failed) << text;
  }
}

TEST(GrassColours, WritesTablesThatReadBackInBothFormats) {
  const test::TempWorkspace workspace;
  std::filesystem::create_directories("db/loc/PERMANENT/colr");
  ASSERT_EQ(grsSetBase("db/loc"), Status::ok);
  // The first entry is for cell 0 and the others for 4, 5 and 6. Both formats write 170 for cell
  // 0, whatever its entry here.
  const std::vector<std::uint8_t> red = {0, 10, 20, 30}, green = {0, 10, 25, 30},
                                  blue = {0, 10, 20, 99};
  ASSERT_EQ(grsWriteColors("elev", "PERMANENT", red, green, blue, 4, 6), Status::ok);
  EXPECT_EQ(test::read_file("db/loc/PERMANENT/colr/elev"),
            "% 4 6\n0:170\n4:10\n5:20:25:20\n6:30:30:99\n");
  ::setenv("FORCE_GRASS3_COLORS", "", 1);
  ASSERT_EQ(grsWriteColors("old", "PERMANENT", red, green, blue, 4, 6), Status::ok);
  ::unsetenv("FORCE_GRASS3_COLORS");
  EXPECT_EQ(test::read_file("db/loc/PERMANENT/colr/old"),
            "#4 first color\n170 170 170\n10\n20 25 20\n30 30 99\n");
  for (const char* name : {"elev", "old"}) {
    GrassColors table;
    ASSERT_EQ(grsReadColors(name, "PERMANENT", table), 1) << name;
    EXPECT_EQ(table.version,
              name == std::string("old") ? ColourVersion::old_format : ColourVersion::rules);
    EXPECT_EQ(colours_of(table, {0, 4, 5, 6}),
              (std::vector<GrassColour>{{170, 170, 170}, {10, 10, 10}, {20, 25, 20}, {30, 30, 99}}))
        << name;
  }
  GrassColors table;
  // 1 means read, 0 no such table and -1 a table that does not parse.
  EXPECT_EQ(grsReadColors("absent", "PERMANENT", table), 0);
  test::write_file("db/loc/PERMANENT/colr/empty", "");
  EXPECT_EQ(grsReadColors("empty", "PERMANENT", table), -1);
  // 4 to 7 needs five entries, one for cell 0 and four for the range, but the arrays hold four.
  EXPECT_EQ(grsWriteColors("short", "PERMANENT", red, green, blue, 4, 7), Status::failed);
}

}  // namespace
}  // namespace zor::raster
