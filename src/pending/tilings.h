// The tilings of map libraries, which are absent: no tiling can be loaded, so no tile has a
// location.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zor {

struct TileLocation {
  int status = 0;  ///< 0, or negative: -9999 when the tile has no location
  std::string directory;
};

/// Loads the tiling file at `path` as the current tiling; negative while absent.
[[nodiscard]] int tiling_load(std::string_view path);
/// The extent of the current tiling: x and y low, x and y high.
[[nodiscard]] std::array<double, 4> tiling_extent();
/// Releases the current tiling.
void tiling_free();

/// The directory of a tile of the current tiling.
[[nodiscard]] TileLocation tiling_tile_location(int tile);

}  // namespace zor
