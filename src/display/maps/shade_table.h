// Shading polygons with the current shade symbol, and keeping the shade table in order: copying
// a symbol to another number, deleting one, compacting the rows that deletions leave dead, and
// the table of tile names that shade layers refer to. Every change is announced to the symbol
// windows.
//
//   if (CSHCPY(5, 9) == CopyStatus::table_full) ...
//   CSHFIX();
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zor::drawing::maps {

enum class CopyStatus : int { done = 0, undefined_source = -1, table_full = -2 };

/// Tells the symbol windows that shade symbol n changed; -1 every shade symbol.
void announce_shade(int n);
/// The positions of symbol n's layers, from its first while they belong to it.
[[nodiscard]] std::vector<int> shade_rows_of(int n);

/// Shades the polygon of (x, y) in the units of the current drawing.
void CPOLY(std::span<const double> x, std::span<const double> y);
/// The polygon-shading entry of the map display, for callers outside it.
inline void SHDPLY(std::span<const double> x, std::span<const double> y) { CPOLY(x, y); }
/// Copies shade symbol `from` to the number `to`; a full table deletes the partial copy.
[[nodiscard]] CopyStatus CSHCPY(int from, int to);
/// Marks the rows of symbol n dead and forgets its first row.
void CSHDEL(int n);
/// Moves the live rows down in order; the rows above the new count are left as they were.
void CSHFIX();

inline constexpr int tile_count = 100;

struct TileTable {
  std::array<std::string, tile_count + 1> names{};  ///< From 1; 16 characters at most.
  std::int32_t in_use = 0;
  std::int32_t next_free = 0;  ///< -1 when all are used.
  bool not_found_loaded = false;
};

[[nodiscard]] TileTable& tile_table();
/// Every entry "NONE"; entry 1 reserved for the image of missing tile files.
void CSHTCL();

}  // namespace zor::drawing::maps
