// The operations of the output dispatch as device 107 and the colour table reach them: one call
// for each drawing operation, in integer device units (dots) from the lower left. The display's
// start-up fills them with the dispatch's routines; an empty call does nothing and answers
// nothing, as when no output is open.
//
//   OutputCalls& out = output_calls();
//   if (const auto page = out.begin ? out.begin() : std::nullopt) ...
//   if (out.line) out.line(points);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "display/kernel/state.h"

namespace zor::drawing {

/// A point in device units.
struct OutputPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const OutputPoint&) const = default;
};

/// The seventeen words a driver reports at the begin of a picture: the page in device units, the
/// resolution in device units an inch, then the capability words 4 to 17 in their order.
struct DeviceDescription {
  std::int32_t width = 0;
  std::int32_t height = 0;
  double resolution = 0;
  std::array<std::int32_t, 14> words{};
};

/// A text string as the device text routine hands it on: the characters, the font word, the
/// height and width in device units, the angle in radians, slant and width ratio, its colour and
/// origin.
struct OutputText {
  std::string characters;
  std::int32_t font = 0;
  double height = 0;
  double width = 0;
  double angle = 0;
  double slant = 0;
  double width_ratio = 0;
  ColorRecord colour{};
  OutputPoint origin;
};

/// The corners of a rectangle in device units.
struct OutputBox {
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;
};

struct OutputCalls {
  std::function<std::optional<DeviceDescription>()> begin;
  std::function<void()> end;
  std::function<void()> new_page;
  std::function<void()> hard_copy;
  std::function<void(std::int32_t entry, const ColorRecord& colour)> colour_table;
  std::function<void()> group_begin;
  std::function<void()> group_end;
  std::function<void(std::span<const OutputPoint> points)> line;
  std::function<void(const ColorRecord& colour)> line_colour;
  std::function<void(std::int32_t pattern)> dash;
  std::function<void(std::int32_t width)> line_width;
  std::function<void(std::int32_t cap)> line_cap;
  std::function<void(std::int32_t join)> line_join;
  std::function<void(std::span<const OutputPoint> points)> polygon;
  /// The first step of a colour or solid fill; `edges` is the outline flag of what follows.
  std::function<void(std::int32_t edges)> fill_start;
  std::function<void(const ColorRecord& colour)> fill_colour;
  std::function<void(std::int32_t index)> solid_fill;
  /// A fill tile of `width` × `height` bits, rows padded to 32 bits, in the words' low bytes.
  std::function<void(std::int32_t tile, std::int32_t width, std::int32_t height,
                     std::span<const std::int32_t> bits)>
      load_tile;
  std::function<void(std::int32_t tile, std::int32_t width, std::int32_t height,
                     const ColorRecord& ones, const ColorRecord& zeros)>
      tile_fill;
  std::function<void(const OutputText& text)> text;
  /// The font set-up; -1 when the driver cannot use the font, so that the kernel draws the text.
  std::function<std::int32_t(std::int32_t font)> encode;
  std::function<void(OutputBox box)> clip;
  std::function<void(OutputBox box)> text_box;
  /// A locator key and point; nothing when the output has no locator.
  std::function<std::optional<OutputPoint>()> locate;
  std::function<void(OutputPoint at, std::int32_t size, const ColorRecord& colour)> dot;
  /// The begin of an included picture: its origin, scale and box.
  std::function<void(OutputPoint at, double scale, OutputBox box)> eps_begin;
  /// One record of an included picture, a character an integer.
  std::function<void(std::span<const std::int32_t> characters)> eps_data;
  std::function<void()> eps_end;
};

/// The calls in use; empty at start.
[[nodiscard]] OutputCalls& output_calls();

/// Where the text engine hands glyphs while a plot driver takes them: contours as x, y pairs of
/// device steps with their codes (0 move, 1 line, 2 conic, 3 cubic), to measure or to draw, and
/// bitmaps of whole bytes with their 16-bit words a row, rows, colour and top-left corner, to the
/// PostScript driver or to the metafile driver.
struct GlyphCalls {
  using Bitmap = std::function<void(std::span<const std::uint8_t> bytes, std::int32_t words_per_row,
                                    std::int32_t rows, const ColorRecord& colour, std::int32_t x,
                                    std::int32_t y)>;
  std::function<void(std::span<const std::int32_t> points, std::span<const std::int16_t> codes)>
      measure;
  std::function<void(std::span<const std::int32_t> points, std::span<const std::int16_t> codes)>
      outline;
  Bitmap bitmap;
  Bitmap metafile_bitmap;
};
[[nodiscard]] GlyphCalls& glyph_calls();

}  // namespace zor::drawing
