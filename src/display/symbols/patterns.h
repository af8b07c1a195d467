// The pattern table: numbered one-bit bitmaps (slots from 1) that fill tiles, the window layer's
// pattern brushes and the output drivers take, each stored with rows padded to 4 bytes and
// handed out as stored or scaled to a size.
//
//   pat_table_alloc(16);
//   (void)pat_define(3, 8, 8, rows);                    // 8 rows of 4 bytes
//   std::vector<std::uint8_t> tile(4096);
//   int width = 16, height = 16;
//   (void)pat_get(3, 0, width, height, tile);            // scaled to 16 x 16
#pragma once

#include <cstdint>
#include <span>

namespace zor::symbols {

/// Frees a table there is and makes one of `count` free slots (none for a count below 1).
void pat_table_alloc(int count);
void pat_table_free();
/// Stores the bitmap in slot n from rows of 4-byte alignment. 0; 1 without a table, 2 for a slot
/// outside 1..count, rows the caller does not hold, or memory running out (nothing stored).
[[nodiscard]] int pat_define(int n, int width, int height, std::span<const std::uint8_t> bits);

enum PatternFlags : unsigned { packed_rows = 1U, low_bit_first = 2U };
/// Slot n's bitmap: as stored when width and height are both 0 (they come back as the slot's),
/// else scaled to that size; rows packed to whole bytes with `packed_rows`, bits reversed with
/// `low_bit_first`. 0; 1 without a table, 2 for a free slot or one outside the table, 3 when
/// exactly one of width and height is 0, 4 when a size is below 0, scaling fails or the result
/// does not fit `bytes`.
[[nodiscard]] int pat_get(int n, unsigned flags, int& width, int& height,
                          std::span<std::uint8_t> bytes);

inline void PATALC(int count) { pat_table_alloc(count); }
inline void PATFRE() { pat_table_free(); }
[[nodiscard]] inline int PATDEF(int n, int width, int height, std::span<const std::uint8_t> bits) {
  return pat_define(n, width, height, bits);
}
[[nodiscard]] inline int PATGET(int n, unsigned flags, int& width, int& height,
                                std::span<std::uint8_t> bytes) {
  return pat_get(n, flags, width, height, bytes);
}

}  // namespace zor::symbols
