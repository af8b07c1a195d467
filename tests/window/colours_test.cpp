/*
 * Follows colours from one form to the next: CMYK components and palette indexes to RGB, stored
 * colour records to pixels, and pixels into the pens and brushes of canvases. The first tests need
 * no window. The fixture attaches two canvases and selects the second, so that a call reaching
 * every canvas can be told from one reaching only the current. Pixels hold red in their lowest
 * byte, unlike the order of the Rgb fields. Settings, map layer hooks, environment variables and
 * the palette are shared by the process, so tests and teardown put back what they change.
 */
#include "window/colours/colours.h"

#include <array>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/windows.h"
#include "window/settings/display_settings.h"

namespace zor::window {
namespace {

namespace ws = window_system;

TEST(Colours, CmykComponentsBecomeRgb) {
  struct Case {
    std::array<int, 4> cmyk;
    Rgb rgb;
  };
  // Components run from 0 to 32000 and values outside are held to that range, so -5 counts as 0
  // and 40000 as 32000. Black does not add to the other inks; the larger of the two decides. Cyan
  // 20000 with black 16000 gives red 255 * 12000 / 32000 = 95.6, cut to 95, while green and blue
  // have only the black and get 127.
  constexpr std::array cases{
      Case{{0, 0, 0, 0}, {255, 255, 255}},        Case{{32000, 0, 0, 0}, {0, 255, 255}},
      Case{{20000, 0, 0, 16000}, {95, 127, 127}}, Case{{-5, 40000, 0, 0}, {255, 0, 255}},
      Case{{0, 32000, 32000, 0}, {255, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cmyk_to_rgb(c.cmyk[0], c.cmyk[1], c.cmyk[2], c.cmyk[3]), c.rgb) << c.cmyk[0];
}

TEST(Colours, IndexesWithoutAPaletteAndRecordsAsPixels) {
  display_settings().black_background = 0;
  struct Case {
    int index;
    Rgb rgb;
  };
  // After the named colours, a grey ramp from black to white and a cube of six levels a component,
  // blue varying fastest; every value within 0 to 255.
  constexpr std::array cases{
      Case{0, {255, 255, 255}},   Case{1, {0, 0, 0}},         Case{8, {255, 165, 0}},
      Case{15, {105, 105, 105}},  Case{300, {0, 0, 0}},       Case{16, {0, 0, 0}},
      Case{23, {119, 119, 119}},  Case{31, {255, 255, 255}},  Case{32, {0, 0, 0}},
      Case{33, {0, 0, 51}},       Case{38, {0, 51, 0}},       Case{68, {51, 0, 0}},
      Case{139, {102, 255, 255}}, Case{247, {255, 255, 255}}, Case{248, {0, 0, 0}},
  };
  // The ramp starts at 16 in steps of 17, so 23 is 7 * 17 = 119. The cube starts at 32 in steps of
  // 51: 139 - 32 = 107 = 2 * 36 + 5 * 6 + 5, giving 102, 255, 255. It ends at 247, and the indexes
  // past it, 248 and 300, come out black.
  for (const Case& c : cases) {
    Rgb rgb;
    ASSERT_EQ(palette_color_of(c.index, rgb), 1);
    EXPECT_EQ(rgb, c.rgb) << c.index;
  }
  // Index 0 is the background, so its colour follows this setting instead of being fixed.
  display_settings().black_background = 1;
  Rgb background;
  palette_color_of(0, background);
  EXPECT_EQ(background, (Rgb{0, 0, 0}));
  display_settings().black_background = 0;

  // Stored with the halves of each word swapped: (-1, 0), (32000, 32000), (0, 0).
  const ColorRecord red{static_cast<std::int32_t>(0xFFFF0000U), 32000 << 16 | 32000, 0};
  EXPECT_EQ(colorrec_to_pixel(red), 0x0000FFU);
  // Only the first word shows the swap, since the halves of the second are equal and the third is
  // zero.
  ColorRecord in_order = red;
  SwapColorRecord(in_order);
  EXPECT_EQ(in_order, (ColorRecord{0x0000FFFF, 32000 << 16 | 32000, 0}));
  EXPECT_EQ(ColorRecordToPixel(in_order), 0x0000FFU);
  // The map layer's rule is given the record in order, and the caller's record stays as stored.
  std::optional<ColorRecord> given;
  // Once this hook is set its answer replaces the built-in conversion. It refers to a local
  // variable, so it has to be cleared before the test ends.
  map_layer().color_record_to_pixel = [&given](const ColorRecord& record) {
    given = record;
    return 0x123456U;
  };
  EXPECT_EQ(colorrec_to_pixel(red), 0x123456U);
  EXPECT_EQ(given, in_order);
  map_layer() = {};
  // The crosshair colour that the colour file names, made a pixel by the same rule.
  map_layer().colorfile_lookup = [&red](std::string_view, double, ColorRecord& record) {
    record = red;
    return ColorFileStatus::found;
  };
  ::setenv("CROSSHAIRCOLOR", "red", 1);
  // The environment variable and the lookup hook must both be in place by now, as this call reads
  // the name, looks it up and turns the record found into a pixel with the function passed in.
  read_display_settings(colorrec_to_pixel);
  EXPECT_EQ(display_settings().crosshair_color, 0x0000FF);
  ::unsetenv("CROSSHAIRCOLOR");
  map_layer() = {};
  // In stored form the index sits in the upper half of the first word, so this is index 2. A real
  // index gives its colour with the palette-relative flag added, whereas -1 above means that the
  // components hold the colour.
  const ColorRecord index_two{2 << 16, 0, 0};
  EXPECT_EQ(colorrec_to_pixel(index_two), palette_relative_flag | 0x0000FFU);

  std::array<std::int32_t, 3> indexes{0, 5, 256};
  // No palette has been set up, so the indexes come back as they were.
  palette_map_indexes(indexes);
  EXPECT_EQ(indexes, (std::array<std::int32_t, 3>{0, 5, 256}));
  // Only the low 24 bits are kept, which is why -1 becomes 0xFFFFFF.
  palette_strip_flags(indexes = {0x01000005, -1, 7});
  EXPECT_EQ(indexes, (std::array<std::int32_t, 3>{5, 0xFFFFFF, 7}));
}

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

class CanvasAttributes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ws::class_registered("AttributeWindow")) {
      ASSERT_TRUE(ws::register_class({.name = "AttributeWindow", .procedure = plain}));
    }
    display_settings() = {.extended_pens = 0};
    for (int number : {1, 2}) {
      const Window window =
          xl_CreateWindow("AttributeWindow", "", Style::overlapped_window | Style::visible,
                          ws::outer_area_of({0, 0, 200, 100}, Style::overlapped_window, 0), {});
      ASSERT_EQ(canvas_attach(window, number, canvas_plain, 0), 1);
      windows_.push_back(window);
    }
    ASSERT_EQ(canvas_select(2), 1);
  }
  // The palette does not belong to a canvas and has to be released by itself. Unsetting the
  // variable lets the next test start with a display of fixed colours.
  void TearDown() override {
    for (const Window window : windows_) {
      (void)canvas_detach(window);
      (void)ws::destroy_window(window);
    }
    ::unsetenv("ZORWS_PALETTE");
    palette_release();
  }
  CanvasRec& canvas(int number) {
    CanvasRec* found = nullptr;
    EXPECT_EQ(canvas_find(number, found), 1);
    return *found;
  }
  std::vector<Window> windows_;
};

TEST_F(CanvasAttributes, ColoursReachEveryCanvasAndWidthsOnlyTheCurrent) {
  // A canvas has no pen until a line colour is set.
  EXPECT_FALSE(canvas(1).pen.has_value());
  ASSERT_EQ(canvas_set_line_color(0x0000FF), 1);
  ASSERT_EQ(canvas_set_fill_color(0xFF0000), 1);
  for (int number : {1, 2}) {
    ASSERT_TRUE(canvas(number).pen.has_value());
    EXPECT_EQ(canvas(number).pen->colour, 0x0000FFU);
    EXPECT_EQ(canvas(number).fill_brush->colour(), 0xFF0000U);
  }
  ASSERT_EQ(canvas_set_line_width(3), 1);
  EXPECT_EQ(canvas(2).pen->width, 3);
  EXPECT_EQ(canvas(1).pen->width, 0);
  EXPECT_EQ(canvas(1).line_width, 0);

  // Without extended pens a cap changes nothing.
  ASSERT_EQ(canvas_set_line_cap(cap_flat), 1);
  EXPECT_EQ(canvas(2).line_cap, 0);
  // The setting is looked up at each call, so the canvases already attached follow the change.
  display_settings().extended_pens = 1;
  ASSERT_EQ(canvas_set_line_cap(cap_flat), 1);
  ASSERT_EQ(canvas_set_line_join(join_mitre), 1);
  EXPECT_EQ(canvas(2).pen->cap, ws::LineCap::flat);
  EXPECT_EQ(canvas(2).pen->join, ws::LineJoin::mitre);

  const auto tile = ws::Bitmap::mono(8, 8, std::array<std::uint8_t, 16>{0xAA, 0, 0x55, 0});
  ASSERT_EQ(canvas_set_tile_brush(tile), 1);
  EXPECT_EQ(canvas(1).tile_brush->kind(), ws::Brush::Kind::pattern);
  // A tile has to be a bitmap of one bit a pixel; a colour one is refused.
  EXPECT_EQ(canvas_set_tile_brush(ws::Bitmap::colour(8, 8)), 0);
  EXPECT_EQ(canvas(1).tile_brush->kind(), ws::Brush::Kind::pattern);  // the old one kept
  canvas_set_tile_colors(1, 2);
  EXPECT_EQ(canvas(1).tile_color2, 2U);
}

TEST_F(CanvasAttributes, APaletteDisplayMapsIndexesAndKeepsItsEntries) {
  // Without ZORWS_PALETTE the display has fixed colours: 24 bits a pixel, hence 0x1000000 colours,
  // and no entry that can be set.
  ASSERT_EQ(palette_setup(windows_[0]), 1);
  EXPECT_EQ(palette_is_fixed(), 1);
  EXPECT_EQ(display_bits_per_pixel(), 24);
  EXPECT_EQ(display_pixel_format().allocatable_entries, 0x1000000);
  EXPECT_EQ(palette_set_entry(9, 1, 2, 3), 0);

  ::setenv("ZORWS_PALETTE", "on", 1);
  ASSERT_EQ(palette_setup(windows_[0]), 1);
  EXPECT_EQ(palette_is_fixed(), 0);
  EXPECT_EQ(display_bits_per_pixel(), 8);
  EXPECT_EQ(palette_realize(windows_[0], 0), 256);
  std::array<std::int32_t, 3> indexes{0, 5, 256};
  palette_map_indexes(indexes);
  // Index 5 is marked with 0x01000000, while the background index 0 and 256, one past the table,
  // become -1.
  EXPECT_EQ(indexes, (std::array<std::int32_t, 3>{-1, 0x01000005, -1}));
  int has = 0, entries = 0;
  const ColourTable* table = nullptr;
  ASSERT_EQ(palette_table(has, entries, table), 1);
  EXPECT_EQ(entries, 256);
  EXPECT_EQ(table->red[0], 255);  // white background
  EXPECT_EQ(table->red[1], 0);
  ASSERT_EQ(palette_set_entry(8, 10, 20, 30), 1);
  // The table pointer fetched earlier shows the new entry, so it refers to the live table and not
  // to a copy.
  EXPECT_EQ(table->green[8], 20);
  // 0x1E140A is blue 30, green 20, red 10, exactly the entry just set.
  EXPECT_EQ(palette_nearest_index(0x1E140A), 8);
  EXPECT_EQ(palette_set_entry(200, 1, 2, 3), 0);  // not an allocatable entry
  std::array<std::uint32_t, 1> pixel{};
  const std::array<std::uint8_t, 1> r{10}, g{20}, b{30};
  allocate_9999_image_colors(pixel, r, g, b);
  // The image colour equals entry 8, so that entry is used again and its index is returned with
  // the flag added.
  EXPECT_EQ(pixel[0], palette_index_flag + 8);
}

}  // namespace
}  // namespace zor::window
