// The tilings of map libraries, which are absent: no tiling can be loaded, so no tile has a
// location.
#pragma once

#include <string>

namespace zor {

struct TileLocation {
  int status = 0;  ///< 0, or negative: -9999 when the tile has no location
  std::string directory;
};

/// The directory of a tile of the current tiling.
[[nodiscard]] TileLocation tiling_tile_location(int tile);

}  // namespace zor
