#include "platform/window_system/drawing/bitmaps/rows.h"

#include <algorithm>
#include <array>

namespace zor::window_system {
namespace {

constexpr std::size_t table_entry = 4;

/// The colour of table entry `index`, black past the table.
[[nodiscard]] Pixel table_colour(std::span<const std::uint8_t> table, unsigned index) {
  const std::size_t at = std::size_t{index} * table_entry;
  if (at + 3 > table.size()) return 0;
  return colour_of(table[at + 2], table[at + 1], table[at]);
}

/// The index of pixel `x` of a row of 1, 4 or 8 bits a pixel, the first in the highest bits.
[[nodiscard]] unsigned index_at(const std::uint8_t* row, int x, int bits) {
  const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
  const unsigned byte = row[bit / 8];
  return byte >> (8 - bits - bit % 8) & ((1U << bits) - 1);
}

void read_row(const std::uint8_t* row, const PixelRows& rows, Pixel* out, int count) {
  const int bits = rows.bits_per_pixel;
  if (bits >= 24) {
    const std::size_t step = static_cast<std::size_t>(bits / 8);
    for (int x = 0; x < count; ++x) {
      const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * step;
      out[x] = colour_of(pixel[2], pixel[1], pixel[0]);
    }
    return;
  }
  for (int x = 0; x < count; ++x)
    out[x] = table_colour(rows.colour_table, index_at(row, x, bits));
}

}  // namespace

std::optional<std::size_t> row_bytes(int width, int bits_per_pixel) {
  constexpr std::array depths{1, 4, 8, 24, 32};
  if (width < 1 || std::ranges::find(depths, bits_per_pixel) == depths.end()) return std::nullopt;
  const std::size_t bits =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(bits_per_pixel);
  return (bits + 31) / 32 * 4;
}

bool write_rows(Surface& into, const PixelRows& rows) {
  const std::optional<std::size_t> stride = row_bytes(rows.width, rows.bits_per_pixel);
  if (!stride || rows.height < 1) return false;
  // The rows given must all be there, however few of them fit.
  if (rows.bytes.size() / *stride < static_cast<std::size_t>(rows.height)) return false;
  const int width = std::min(rows.width, into.width());
  const int height = std::min(rows.height, into.height());
  for (int y = 0; y < height; ++y) {
    const int stored = rows.order == RowOrder::top_down ? y : rows.height - 1 - y;
    read_row(rows.bytes.data() + static_cast<std::size_t>(stored) * *stride, rows, into.row(y),
             width);
  }
  into.mark({0, 0, width, height});
  return true;
}

BitmapHandle bitmap_from_rows(const PixelRows& rows) {
  const std::optional<std::size_t> stride = row_bytes(rows.width, rows.bits_per_pixel);
  if (!stride || rows.height < 1 ||
      rows.bytes.size() / *stride < static_cast<std::size_t>(rows.height))
    return nullptr;
  BitmapHandle bitmap = Bitmap::colour(rows.width, rows.height);
  if (!write_rows(*bitmap->colour_pixels(), rows)) return nullptr;
  return bitmap;
}

}  // namespace zor::window_system
