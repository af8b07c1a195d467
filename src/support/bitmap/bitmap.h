// One-bit bitmaps with padded rows, and the operations that widen and embolden them. Rows follow
// one another, eight pixels a byte with the leftmost pixel in the high bit; fill bits beyond the
// width sit at the right end of a row. Set bits are the ink unless an operation is told that the
// ink is the clear bits. The width is not part of a bitmap: what needs it takes it.
//
//   BitmapImage image;
//   bitmap_init(image, width, rows, 2, glyph_rows);   // borrows the rows
//   bitmap_bold(image, InkIs::set, 1);                 // now owns thicker ones
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zor {

enum class InkIs { set = 0, clear = 1 };

struct BitmapImage {
  int alignment = 0;  // bytes a row is padded to: 1, 2 or 4
  int row_bytes = 0;
  int rows = 0;
  bool owns = false;
  std::vector<std::uint8_t> storage;       // the pixels when owned
  const std::uint8_t* borrowed = nullptr;  // the pixels when lent by the caller

  [[nodiscard]] std::span<const std::uint8_t> pixels() const {
    const auto size = static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(rows);
    return owns ? std::span<const std::uint8_t>(storage)
                : std::span<const std::uint8_t>(borrowed, borrowed ? size : 0);
  }
};

/// Blank pixels around the ink: left and right in pixels (right counts the fill bits), top and
/// bottom in rows.
struct BitmapMargins {
  int left = 0, right = 0, top = 0, bottom = 0;
};

/// Sets up `image` for `width` x `height` pixels with rows padded to `alignment` bytes: 1 for a
/// size below 1, 2 for an alignment other than 1, 2, 4. With `pixels` (row bytes x height of
/// them) the image borrows them, else it owns cleared ones.
[[nodiscard]] int bitmap_init(BitmapImage& image, int width, int height, int alignment,
                              const std::uint8_t* pixels);
/// Frees owned pixels and clears the record: 1 when it has none.
[[nodiscard]] int bitmap_free(BitmapImage& image);
/// The margins around the ink: -1 when there is none.
[[nodiscard]] int bitmap_margins(const BitmapImage& image, InkIs ink, BitmapMargins& margins);
/// Widens the image so that each side has at least `n` blank pixels, given its current margins;
/// `margins` comes back as what was added (left and right in whole bytes of pixels). -1 when every
/// side has `n` already.
[[nodiscard]] int bitmap_pad(BitmapImage& image, InkIs ink, int n, BitmapMargins& margins);
/// Grows the ink by one pixel in all eight directions, `passes` times: 2 for fewer than 1 pass.
[[nodiscard]] int bitmap_bold(BitmapImage& image, InkIs ink, int passes);

}  // namespace zor
