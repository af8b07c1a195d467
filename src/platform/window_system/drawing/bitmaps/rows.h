// Pixels in rows of the exchange layout that bitmap files and image buffers use: 1, 4 or 8 bits
// a pixel indexing a colour table, or 24 and 32 bits of blue, green and red; each row padded to
// a multiple of 4 bytes; the rows from the bottom up or from the top down. They are read into
// colour bitmaps, every size checked against the bytes given.
//
//   const PixelRows rows{.width = 5, .height = 3, .bits_per_pixel = 24, .bytes = data};
//   const BitmapHandle picture = bitmap_from_rows(rows);   // null when `data` is too short
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/window_system/drawing/bitmaps/bitmap.h"
#include "platform/window_system/surface/surface.h"

namespace zor::window_system {

enum class RowOrder : std::uint8_t { bottom_up, top_down };

struct PixelRows {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 24;
  RowOrder order = RowOrder::bottom_up;
  std::span<const std::uint8_t> bytes;
  /// For 1, 4 and 8 bits: entries of blue, green, red and a byte unused; an index past them
  /// gives black.
  std::span<const std::uint8_t> colour_table;
};

/// The bytes of one row: the bits of `width` pixels rounded up to a multiple of 32; none for a
/// depth other than 1, 4, 8, 24 or 32, or a size below 1.
[[nodiscard]] std::optional<std::size_t> row_bytes(int width, int bits_per_pixel);

/// Writes the rows into `into` from its top row, as far as it reaches; false, changing nothing,
/// when the depth is not one of these or `bytes` holds fewer than the rows.
[[nodiscard]] bool write_rows(Surface& into, const PixelRows& rows);

/// A colour bitmap of the rows' size holding them; null when they cannot be read as above.
[[nodiscard]] BitmapHandle bitmap_from_rows(const PixelRows& rows);

}  // namespace zor::window_system
