#include "pending/tilings.h"

namespace zor {

TileLocation tiling_tile_location(int /*tile*/) { return {.status = -9999}; }

}  // namespace zor
