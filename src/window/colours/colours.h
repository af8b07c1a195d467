// The drawing attributes of the canvases and the display's colour model. Line, fill and tile
// colours, the tile pattern, line width, cap and join live as pens and brushes in each canvas
// record; the colour model says whether the display works through a palette, keeps that palette
// and converts between colour indexes, red-green-blue values and pixel values.
//
// A pixel value is red | green << 8 | blue << 16 on a display without palette; with one, palette
// index i is 0x01000000 + i, and red, green and blue are 0x02000000 | red | green << 8 | blue << 16.
//
//   canvas_set_line_color(pixel_of(255, 0, 0));  // every canvas draws red lines
//   canvas_set_line_width(3);                     // the current canvas draws them 3 wide
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "window/canvases/canvas_record.h"
#include "window/map_layer/map_layer.h"
#include "window/wrappers/drawing.h"

namespace zor::window {

// Canvas attributes. Each draws the buffered polylines first.
Status16 canvas_set_line_color(std::uint32_t pixel);
Status16 canvas_set_fill_color(std::uint32_t pixel);
Status16 canvas_set_tile_colors(std::uint32_t first, std::uint32_t second);
/// A pattern brush from a one-bit bitmap for every canvas; 0 for another bitmap.
Status16 canvas_set_tile_brush(const BitmapHandle& bitmap);
/// The current canvas only; nothing at all when the width is unchanged.
Status16 canvas_set_line_width(std::int16_t width);
/// The current canvas only; 1 without a change when pens have no styles.
Status16 canvas_set_line_cap(std::int32_t cap);
Status16 canvas_set_line_join(std::int32_t join);
/// Each replaces the canvas's object by a new one; 0 and the old kept when none can be made.
Status16 canvas_make_pen(CanvasRec& canvas);
Status16 canvas_make_fill_brush(CanvasRec& canvas);
Status16 canvas_make_tile_brush(CanvasRec& canvas, const BitmapHandle& bitmap);

/// The fill pixel a fill colour set last, for its reset.
[[nodiscard]] std::uint32_t saved_fill_pixel();
void set_saved_fill_pixel(std::uint32_t pixel);

// The colour model.
inline constexpr std::uint32_t palette_index_flag = 0x01000000;
inline constexpr std::uint32_t palette_relative_flag = 0x02000000;

/// The colour table the display shares with its colour library: red, green and blue by entry.
struct ColourTable {
  std::vector<std::int32_t> red, green, blue;
};

/// Sets the palette state up from the window's device, and invalidates the window.
Status16 palette_setup(Window window);
Status16 palette_release();
/// The entries realised in the window (1 without a palette); invalidates the window.
int palette_realize(Window window, int background);
/// 0 for no context; else 1, also without a palette.
Status16 palette_select(DrawingContext* context, int& previous);
Status16 palette_unselect(DrawingContext* context, int previous);
/// 1 when the display has no palette.
[[nodiscard]] int palette_is_fixed();
/// The palette's entry nearest to the pixel's colour; 0 without a palette.
[[nodiscard]] int palette_nearest_index(std::uint32_t colour);
/// 1, 256 and the table with a palette; 0, 0 and nothing without.
Status16 palette_table(int& has_palette, int& entries, const ColourTable*& table);
/// With a palette: indexes 1 to 255 become palette index pixels, the rest -1.
void palette_map_indexes(std::span<std::int32_t> indexes);
/// Each value keeps its low 24 bits.
void palette_strip_flags(std::span<std::int32_t> values);
/// Sets an allocatable entry's colour; 0 without a palette or outside them.
Status16 palette_set_entry(int index, int red, int green, int blue);

struct Rgb {
  int red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
/// The built-in colours of a display without palette, its fixed colours 2 to 15; the grids'
/// nominal colours are black, white and these.
inline constexpr std::array<Rgb, 14> named_colours{{
    {255, 0, 0},
    {0, 255, 0},
    {0, 0, 255},
    {0, 255, 255},
    {255, 0, 255},
    {255, 255, 0},
    {255, 165, 0},
    {152, 251, 152},
    {127, 255, 0},
    {0, 0, 128},
    {160, 32, 240},
    {255, 20, 147},
    {192, 192, 192},
    {105, 105, 105},
}};
/// Components 0 to 32000 (a negative one counts as 0, one above as 32000) to 0 to 255.
[[nodiscard]] Rgb cmyk_to_rgb(int cyan, int magenta, int yellow, int black);
/// The colour of a colour index; 1.
Status16 palette_color_of(int index, Rgb& colour);
/// A pixel for each colour; 1.
Status16 allocate_9999_image_colors(std::span<std::uint32_t> pixels,
                                    std::span<const std::uint8_t> red,
                                    std::span<const std::uint8_t> green,
                                    std::span<const std::uint8_t> blue);
struct PixelFormat {
  int true_colour = 0;
  int first_ramp_entry = 0;
  int cube_entries = 0;
  int allocatable_entries = 0;
};
[[nodiscard]] PixelFormat display_pixel_format();
/// The context's depth taken to 4, 8 or 24 bits.
Status16 display_depth(const DrawingContext* context, int& depth);
[[nodiscard]] int display_bits_per_pixel();

/// Gives back what a canvas holds of the colour map: nothing, since the palette has no slots of a
/// canvas's own.
inline void CMREL(int /*canvas*/) {}

/// Value n (0 to 5) of a colour record in order: the first negative for the colour-model form,
/// then cyan, magenta, yellow and black; else the first is a colour index.
[[nodiscard]] std::int16_t color_record_value(const ColorRecord& in_order, std::size_t n);
/// The pixel of a colour record in order, by the map layer's rule when it gives one; else the
/// colour-model form by its components (on a palette the nearest entry, flagged), an index by
/// its colour, flagged palette-relative.
[[nodiscard]] std::uint32_t ColorRecordToPixel(const ColorRecord& in_order);
/// The pixel of a colour record as stored: swapped into order and converted.
[[nodiscard]] std::uint32_t colorrec_to_pixel(const ColorRecord& stored);

}  // namespace zor::window
