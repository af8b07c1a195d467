/*
 * Checks how shade symbols turn into colour tables and files. Each test defines symbols through
 * cshputC in the shared symbol tables, then reads them back singly, as a map over the whole range,
 * or through a colour file. Because the tables are global, the fixture empties them before and
 * after each test. The map has one leading entry that belongs to no symbol, so entry i stands for
 * symbol minimum + i - 1.
 */
#include "display/images/colours/shade_colours.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "display/images/colours/shade_bridges.h"
#include "display/maps/symbol_tables.h"
#include "display/symbols/colour_map.h"
#include "harness/workspace.h"

namespace zor::images {
namespace {

/// Device colour index `index` as a stored record: the index in the first word's high half.
ColorRecord index_colour(int index) { return {index << 16, 0, 0}; }
/// A component colour: -1 first, then cyan, magenta, yellow and black (0 to 32000).
ColorRecord cmyk_colour(int c, int m, int y, int k) {
  // The high half 0xFFFF is the -1 mark; cyan shares that word, magenta and yellow share the next.
  // Full cyan gives 0xFFFF7D00, 0, 0.
  return {static_cast<std::int32_t>(0xFFFF0000U | static_cast<std::uint32_t>(c)), m << 16 | y,
          k << 16};
}

class ShadeColoursTest : public testing::Test {
 protected:
  void SetUp() override { drawing::maps::reset_symbol_tables(); }
  void TearDown() override { drawing::maps::reset_symbol_tables(); }
  static void define(int n, ColorRecord colour) {
    ShadeLayer layer = symbols::short_record_layer();
    layer.type = 8;
    layer.colour = colour;
    ASSERT_EQ(cshputC(n, 1, layer), 0);
  }
  test::TempWorkspace workspace;
};

TEST_F(ShadeColoursTest, MapCoversTheDefinedSymbolsBelowAThousand) {
  define(5, index_colour(1));
  define(7, cmyk_colour(32000, 0, 0, 0));
  // Symbol 1000 lies just past the range of the map, so the maximum stays 7 and the count is 3
  // symbols plus the leading entry.
  define(1000, index_colour(2));
  ShadeSetColours map;
  ASSERT_EQ(imgShadeSetColours(map), 4);
  EXPECT_EQ(map.minimum, 5);
  EXPECT_EQ(map.maximum, 7);
  const symbols::RgbBytes one = symbols::cmap_get_entry(1);
  // Only symbol 5 was defined by a device index; the leading entry, the undefined symbol and the
  // component colour hold -1.
  EXPECT_EQ(map.deviceValues, (std::vector<std::int32_t>{-1, 1, -1, -1}));
  EXPECT_EQ(map.red[1], one.red);
  EXPECT_EQ(map.green[1], one.green);
  // Symbol 6 is undefined: black; symbol 7 is full cyan.
  EXPECT_EQ(map.red[2] + map.green[2] + map.blue[2], 0);
  EXPECT_EQ(map.red[3], 0);
  EXPECT_EQ(map.green[3], 255);
  EXPECT_EQ(map.blue[3], 255);
}

TEST_F(ShadeColoursTest, SymbolColoursAndBridgeStatuses) {
  define(9, index_colour(3));
  ShadeColour colour;
  ASSERT_EQ(imgShadeSymbolColour(9, colour), 1);
  EXPECT_EQ(colour.device, 3);
  EXPECT_EQ(imgShadeSymbolColour(8, colour), -1);
  ShadeLayer layer;
  EXPECT_EQ(cshgetC(1061, 1, layer), -3);
  EXPECT_TRUE(imgShadeSymbolDefined(9));
  EXPECT_FALSE(imgShadeSymbolDefined(8));
}

TEST_F(ShadeColoursTest, EmptyShadeSetWritesNoFile) {
  ShadeSetColours map;
  EXPECT_EQ(imgShadeSetColours(map), -1);
  EXPECT_EQ(imgWriteShadeSetFile("set.clr"), -1);
  EXPECT_FALSE(std::filesystem::exists("set.clr"));
}

TEST_F(ShadeColoursTest, ShadeSetFileReadsBackAsTheMap) {
  define(3, cmyk_colour(0, 32000, 0, 0));
  define(4, cmyk_colour(0, 0, 0, 32000));
  ASSERT_EQ(imgWriteShadeSetFile("set.clr"), 3);
  raster::StandardColours read;
  ASSERT_GE(imgReadColourFile("set.clr", read), 1);
  EXPECT_EQ(read.minimum, 3);
  EXPECT_EQ(read.maximum, 4);
  raster::StandardColours shades;
  // The reserved name reads the current symbols without a file: full magenta in entry 1, black in
  // entry 2.
  ASSERT_EQ(imgReadColourFile("_SHADESET_", shades), 3);
  EXPECT_EQ(shades.red[1], 255);
  EXPECT_EQ(shades.green[1], 0);
  EXPECT_EQ(shades.red[2], 0);
  EXPECT_EQ(imgReadColourFile("missing.clr", read), -1);
}

}  // namespace
}  // namespace zor::images
