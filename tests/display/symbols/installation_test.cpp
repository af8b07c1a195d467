/*
 * Checks that one call to install_symbol_hooks connects the window and drawing layers to the
 * symbol library. Patterns and colour entries set on one side are then read back through the
 * other. The checks share global tables, so the installation comes first.
 */
#include "display/symbols/installation.h"

#include <gtest/gtest.h>

#include "display/kernel/symbol_calls.h"
#include "display/symbols/colour_map.h"
#include "display/symbols/colour_models.h"
#include "display/symbols/patterns.h"
#include "window/map_layer/map_layer.h"

namespace zor::symbols {
namespace {

TEST(Installation, TheLayersBelowReachTheSymbolLibrary) {
  install_symbol_hooks();
  pat_table_alloc(3);
  const std::vector<std::uint8_t> bits{0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
  ASSERT_EQ(pat_define(3, 8, 2, bits), 0);
  std::vector<std::uint8_t> tile(16);
  ASSERT_EQ(window::pat_get(3, 8, 4, tile), 0);  // each row twice
  EXPECT_EQ(tile, (std::vector<std::uint8_t>{0xF0, 0, 0, 0, 0xF0, 0, 0, 0, 0x0F, 0, 0, 0, 0x0F, 0,
                                             0, 0}));
  EXPECT_EQ(window::pat_get(4, 8, 4, tile), 2);
  pat_table_free();

  const drawing::PlotFileColours& plot = drawing::plot_file_colours();
  ASSERT_TRUE(plot.open && plot.set && plot.index);
  plot.open();
  EXPECT_EQ(cmap_entry_count(), 5);
  const ColorRecord blue = ColourFields{-1, 32000, 32000, 0, 0, 0}.record();
  EXPECT_EQ(plot.index(blue), 4);
  plot.set(4, ColourFields{-1, 0, 0, 32000, 0, 0}.record());  // now yellow
  EXPECT_EQ(cmap_get_entry(4), (RgbBytes{255, 255, 0}));

  int reserved = 8, ramp = 8, cube = 240, total = 256;
  ASSERT_EQ(window::map_layer().cmap_layout(reserved, ramp, cube, total, 0, 256), 1);
  EXPECT_EQ(cube, 216);
  // 204, 51 and 51 are steps 4, 1 and 1 of a six-level cube: 4 * 36 + 6 + 1 = 151, and the 256 -
  // 216 = 40 entries before the cube make it 191.
  EXPECT_EQ(window::map_layer().cmap_match(204, 51, 51), 0x01000000U + 191);
}

}  // namespace
}  // namespace zor::symbols
