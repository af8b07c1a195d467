// One-bit bitmaps with padded rows, as fill tiles, pattern brushes, output drivers and glyphs
// share them: rows one after the other, 8 pixels a byte, the leftmost pixel in the high bit, fill
// bits at the right end of a row, each row a multiple of 1, 2 or 4 bytes. A record owns its
// pixels or borrows them from the caller; the width is not part of it, so operations that need it
// take it. Set bits are the ink unless an operation is told the ink is the clear bits.
//
//   BitmapRecord tile;
//   if (bitmap_init(tile, 12, 3, 4) == 0)                 // 4 bytes a row, zeroed, owned
//     (void)bitmap_scale(tile, 12, 24, 6);               // every pixel doubled
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zor {

class BitmapRecord {
 public:
  BitmapRecord() = default;
  BitmapRecord(BitmapRecord&&) noexcept = default;
  BitmapRecord& operator=(BitmapRecord&&) noexcept = default;
  BitmapRecord(const BitmapRecord&) = delete;
  BitmapRecord& operator=(const BitmapRecord&) = delete;

  int alignment = 0;  ///< bytes: 1, 2 or 4
  int row_bytes = 0;  ///< alignment x ceil(width / (8 x alignment))
  int rows = 0;
  /// The pixels, owned or lent; empty without.
  std::span<std::uint8_t> pixels;
  [[nodiscard]] bool owns() const { return !owned_.empty() && owned_.data() == pixels.data(); }

  /// Takes `bytes` as the record's own pixels.
  void adopt(std::vector<std::uint8_t> bytes);
  /// Lends the caller's pixels.
  void borrow(std::span<std::uint8_t> bytes);
  void clear();

 private:
  std::vector<std::uint8_t> owned_;
};

/// The bytes of a row of `width` pixels at that alignment.
[[nodiscard]] int bitmap_row_bytes(int width, int alignment);

/// 0; 1 when width or height is below 1, 2 for an alignment other than 1, 2 or 4, 3 when memory
/// runs out. Without `pixels` the record owns zeroed ones; lent ones must hold every row.
[[nodiscard]] int bitmap_init(BitmapRecord& record, int width, int height, int alignment,
                              std::span<std::uint8_t> pixels = {});
/// 0, or 1 when there are no pixels; the record is cleared.
int bitmap_free(BitmapRecord& record);
/// Complements every byte.
void bitmap_invert(BitmapRecord& record);

enum class Ink : std::uint8_t { set_bits, clear_bits };

struct Margins {
  int left = 0;    ///< pixels
  int right = 0;   ///< pixels, the row's fill bits counted
  int top = 0;     ///< rows
  int bottom = 0;  ///< rows
  friend bool operator==(const Margins&, const Margins&) = default;
};
/// The blank margins around the ink; nothing when there is none.
[[nodiscard]] std::optional<Margins> bitmap_margins(const BitmapRecord& record, Ink ink);
/// Widens the bitmap so that each side has at least `n` blank pixels; `margins` comes in as the
/// current ones and goes out as what was added (left and right in whole bytes, as pixels). 0; -1
/// when every margin already has `n`, 1 when memory runs out.
[[nodiscard]] int bitmap_pad(BitmapRecord& record, Ink ink, int n, Margins& margins);
/// Grows the ink by one pixel in all eight directions a pass. 0; 1 when memory runs out, 2 for
/// fewer than one pass.
[[nodiscard]] int bitmap_bold(BitmapRecord& record, Ink ink, int passes);
/// The largest side `bitmap_scale` makes.
inline constexpr int most_scaled_side = 4096;
/// Resamples to the new size, new column k from old column floor(k x old / new), rows alike. 0;
/// 1 when a new side is above 4096 or below 1, or memory runs out. The record then owns them.
[[nodiscard]] int bitmap_scale(BitmapRecord& record, int old_width, int new_width, int new_height);
/// Reverses the order of the eight bits.
[[nodiscard]] constexpr std::uint8_t bit_reverse(std::uint8_t byte) {
  std::uint8_t out = 0;
  for (int i = 0; i < 8; ++i)
    out = static_cast<std::uint8_t>(out << 1U | (byte >> i & 1U));
  return out;
}

}  // namespace zor
