// The tile table: the bitmaps of tile shades by name, each given to the device once under a tile
// number (2 to 100) and afterwards named by it. A name is looked for in the current directory and
// then in the installation's symbol directory, without regard to case; a tile that is missing or
// unreadable is tile 1, the installation's "NOTFOUND.BMP", which is loaded at its first use. A name
// not found is not remembered, so that a file put in place later is found.
//
//   const std::int32_t tile = CSHTLD("brick");   // 0 when the table is full
//   TILPAN(tile, 0);
#pragma once

#include <cstdint>
#include <string_view>

namespace zor::symbols {

inline constexpr std::int32_t not_found_tile = 1;

/// The tile number of the bitmap `name` (trailing blanks aside), loading it into the device when
/// it is new: 1 when it is missing or unreadable, or when the name is absolute or holds a ".."
/// part; 0 when the table is full ("Tile table full.") or "NOTFOUND.BMP" cannot be read.
[[nodiscard]] std::int32_t CSHTLD(std::string_view name);

}  // namespace zor::symbols
