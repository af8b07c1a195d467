// The shade symbols of the program run: the default symbols, storing and fetching layers, the
// current layer and the setters of its fields, colour ramps, and the whole table saved to and
// restored from a state array of 32-bit words (tag 99904 written, 99901 to 99904 read). The table
// itself is the one the symbol tables keep (display/maps/symbol_tables.h); its 27-word layer
// record is the stored form below.
//
//   CSHINI();
//   ShadeLayer solid = short_record_layer();
//   solid.type = 8;
//   if (CSHPUT(5, 1, solid) != PutStatus::stored) ...
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "display/maps/symbol_tables.h"

namespace zor::symbols {

using drawing::ColorRecord;
using drawing::maps::ShadeLayer;

/// A shade layer as stored: 27 words, reals as their bit patterns, the tile name as 16 bytes.
using ShadeWords = std::array<std::int32_t, 27>;
[[nodiscard]] ShadeWords shade_words(const ShadeLayer& layer);
[[nodiscard]] ShadeLayer shade_layer(const ShadeWords& words);

/// The layer of a record that holds only some words: tile background device colour 0, tile name
/// "NONE", every other word 0.
[[nodiscard]] ShadeLayer short_record_layer();

enum class PutStatus : int { stored = 0, table_full = -1, bad_symbol = -2, bad_layer = -3 };
enum class GetStatus : int {
  found = 0,
  above_highest = 1,  ///< Above the symbol's highest layer.
  undefined = -1,
  no_layer = -2,  ///< Missing below the highest.
  bad_symbol = -3,
  bad_layer = -4,
};
enum class CreateStatus : int { created = 0, table_full = -1 };

/// Symbols 1 to 16 on the device patterns 0 to 15, 1001 and its copy 1000 current; the tile table
/// emptied.
void CSHINI();
/// Back to symbol 1001 and its copy 1000; no symbol current.
void CSHNEW();
/// Makes layer n of the current symbol current, adding it empty when missing.
void CSHLAY(int n);
/// Shades symbols first .. first + n - 1 with colours from a to b.
void CSHRMP(int first, int n, const ColorRecord& a, const ColorRecord& b);
/// Symbol n anew with one default layer; nothing for n outside 1..1060.
[[nodiscard]] CreateStatus CSHCRE(int n);
[[nodiscard]] PutStatus CSHPUT(int n, int layer, const ShadeLayer& record);
[[nodiscard]] GetStatus CSHGET(int n, int layer, ShadeLayer& record);

/// Words of the state array of the table as it stands: 6 + 29 per live layer.
[[nodiscard]] std::int32_t state_size();
/// Writes the state array; the words used. Too small an array ends the program.
std::int32_t CSHSAV(std::span<std::int32_t> array);
/// Restores the table from a state array; a damaged one ends the program, the table unchanged.
void CSHRST(std::span<const std::int32_t> array);

/// Shades the rectangle x1, y1, x2, y2 with the current symbol.
void CPATCH(const std::array<double, 4>& box);
/// The shade colour of the current layers, the last one winning; unchanged when none.
void CSHGCL(ColorRecord& colour);

/// Set one field of the current layers of the current symbol.
void CSHTRU(const ColorRecord& colour);
void CSHPAT(int pattern);
void CSHTYP(int type);

}  // namespace zor::symbols
