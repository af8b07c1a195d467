// Grids coloured by the current shade set: cell value n takes the colour of shade symbol n. The
// colour map covers the defined symbols from 1 to 999; entry 0 is black with no device value and
// entry k holds value min + k - 1. Any colour text but "_SHADESET_" names a colour file.
//
//   ShadeSetColours map;
//   if (imgShadeSetColours(map) == -1) return -1;   // no shade symbol is defined
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "raster/headers/standard_headers.h"

namespace zor::images {

/// The highest shade symbol that takes part in a colour map.
inline constexpr int highest_map_symbol = 999;

struct ShadeColour {
  std::int32_t device = -1;  ///< The device colour index, or negative for a component colour.
  std::int32_t red = 0, green = 0, blue = 0;
};

struct ShadeSetColours {
  std::vector<std::uint8_t> red, green, blue;
  std::vector<std::int32_t> deviceValues;
  std::int32_t minimum = 0, maximum = 0;
};

/// The colour of shade symbol n's first layer; -1 when it has none, else 1.
[[nodiscard]] int imgShadeSymbolColour(int n, ShadeColour& colour);
/// The colour map of the defined symbols; its entry count, or -1 when none is defined.
[[nodiscard]] int imgShadeSetColours(ShadeSetColours& colours);
/// The shade set's map for "_SHADESET_", else the colour file, as named or as resolved; the
/// entry count, or -1.
[[nodiscard]] int imgReadColourFile(std::string_view name, raster::StandardColours& colours);
/// Writes the shade set as a colour file; the entry count, or -1 with no file written.
[[nodiscard]] int imgWriteShadeSetFile(std::string_view path);
/// The colour file of a grid: "clr." and the item part in the grid's directory, resolved.
[[nodiscard]] std::string imgDefaultColourFile(std::string_view grid, std::string_view item);
[[nodiscard]] bool imgShadeSymbolDefined(int n);

}  // namespace zor::images
