// Small one-bit bitmap files as fill tiles and patterns come: X bitmaps ('#' first), character
// pictures ('!' first: a size line, the ink and paper characters, then one line a row), Sun icons
// ('/' first) and one-bit BMP files. Every one is 8..256 pixels wide and 1..256 rows tall and is
// read into rows padded to 4 bytes, the leftmost pixel in the high bit, set bits the ink (for a
// BMP, colour 0 when that is black, else colour 1). Nothing beyond width x height is stored.
//
//   const BitmapFile tile = bitmap_read_file("grass.xbm");
//   if (tile.result == BitmapFileResult::read) ... tile.bytes ...;
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zor::symbols {

enum class BitmapFileResult : int {
  read = 0,
  cannot_open = 1,
  bad_header = 2,   ///< not a bitmap file, or a malformed header
  too_large = 3,    ///< wider or taller than 256
  bad_pixels = 4,   ///< pixel data bad, missing, or more than the size holds
  unsupported = 5,  ///< a depth or colour count other than one bit
};

inline constexpr int most_bitmap_file_side = 256;

struct BitmapFile {
  BitmapFileResult result = BitmapFileResult::bad_header;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;  ///< height rows of `bitmap_row_bytes(width, 4)`
};

[[nodiscard]] BitmapFile bitmap_read_file(std::string_view path);

struct HexValue {
  int result = -1;  ///< 0 read, 1 another character, -1 no digits
  unsigned value = 0;
};
/// The hexadecimal digits of a token; newline, blank, tab, 'x', ',', '}' and ';' are passed over.
[[nodiscard]] HexValue hex_value(std::string_view token);

/// Reads a bitmap file into `bits`: the reader's result (4 also when `bits` cannot hold the rows),
/// with the size and the number of 32-bit words written.
struct PatternFile {
  BitmapFileResult result = BitmapFileResult::bad_header;
  int width = 0;
  int height = 0;
  int words = 0;
};
[[nodiscard]] PatternFile PATXBM(std::string_view name, std::span<std::uint8_t> bits);

}  // namespace zor::symbols
