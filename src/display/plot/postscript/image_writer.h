// The byte-oriented parts of a PostScript document: raster images with their image procedures
// and encodings, bitmap glyphs as image masks, fill-tile definitions, octal escapes, the text
// matrix and a builder of operator lines. Header lines go out through the driver's line writer;
// image data go as lines of hexadecimal digits to the first output channel.
//
//   psimg_begin({.x = 72, .y = 72, .width = 144, .height = 144}, 2, 2, 0, 1, 0, 8);
//   psimg_rows(2, 2, pixels);          // the image ends with its last announced row
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zor::drawing::plot::postscript {

/// Where an image goes on the page, in points.
struct ImagePlace {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

/// Begins an image of `columns` × `rows` pixels: colour mode below 0 monochrome (by `threshold`
/// percent), 0 colour, above 0 grey; encoding 0 hexadecimal, 2 run-length, else the prolog's own;
/// `bits` a component (1, 2, 4 or 8, else 8). An image of no pixels writes nothing.
void psimg_begin(const ImagePlace& place, std::int32_t columns, std::int32_t rows,
                 std::int32_t colour_mode, std::int32_t binary, std::int32_t threshold,
                 std::int32_t encoding, std::int32_t bits);
/// Writes `count` rows of `columns` pixel words each (cyan, magenta, yellow from the top byte).
/// Only the announced rows and columns are taken; short rows are white. The last row ends the
/// image.
void psimg_rows(std::int32_t columns, std::int32_t count, std::span<const std::int32_t> pixels);
/// The grey 0 (black) to 255 (white) that a pixel word paints in a grey or monochrome image.
[[nodiscard]] std::uint8_t psimg_grey(std::int32_t pixel);
/// Completes an image whose rows have not all come with white rows; nothing when none is open.
void psimg_finish();
/// A bitmap glyph as an image mask: its top-left corner and size in points, `bit_width` bits a
/// row, `rows` rows, rows of whole bytes.
void psimg_mask(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::int32_t bit_width, std::int32_t rows, std::span<const std::uint8_t> bitmap,
                std::int32_t binary);
/// A fill tile of `width` × `height` bits, rows padded to 4 bytes.
void psimg_tile(std::int32_t tile, std::int32_t width, std::int32_t height,
                std::span<const std::uint8_t> bits);
/// The run-length scheme of PostScript's RunLengthDecode over `values`: a run of 3 to 128 equal
/// values is the byte 257 − n and the value, else a group of k values (at most 128, up to the next
/// run of 3) the byte k − 1 and the k values; `put` appends one value to `out`.
template <class Value, class Put>
void run_length(std::span<const Value> values, std::string& out, Put put) {
  constexpr std::size_t longest = 128;
  const auto run_at = [&](std::size_t at) {
    std::size_t run = 1;
    while (at + run < values.size() && run < longest && values[at + run] == values[at])
      ++run;
    return run;
  };
  std::size_t i = 0;
  while (i < values.size()) {
    if (const std::size_t run = run_at(i); run >= 3) {
      out += static_cast<char>(257 - run);
      put(out, values[i]);
      i += run;
      continue;
    }
    std::size_t literal = 0;
    while (i + literal < values.size() && literal < longest && run_at(i + literal) < 3)
      ++literal;
    out += static_cast<char>(literal - 1);
    for (std::size_t k = 0; k < literal; ++k)
      put(out, values[i + k]);
    i += literal;
  }
}

/// The PostScript run-length encoding of `bytes`.
[[nodiscard]] std::string psimg_packbits(std::span<const std::uint8_t> bytes);
/// A backslash and three octal digits of the character's byte.
[[nodiscard]] std::string psimg_octal(char character);
/// The text matrix [a b c d tx ty]: scale x by `scale`, rotate by `angle` (radians), move.
[[nodiscard]] std::array<double, 6> psimg_text_matrix(double angle, double x, double y,
                                                      double scale);

/// The line builder: one operator line of numbers and words, each after a blank but the first.
void psline_reset();
void psline_int(std::int64_t value);
/// A real in fixed point with `decimals` decimals.
void psline_real(double value, int decimals);
void psline_text(std::string_view text);
[[nodiscard]] const std::string& psline_get();

/// Hands the driver's line writer to the image writer: header and procedure lines go through it.
void psimg_set_line_writer(void (*writer)(std::string_view line));

}  // namespace zor::drawing::plot::postscript
