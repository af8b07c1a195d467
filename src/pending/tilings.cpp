/*
 * Loading returns -1, the extent is four zeros, and each tile answers -9999.
 */
#include "pending/tilings.h"

namespace zor {

int tiling_load(std::string_view /*path*/) { return -1; }

std::array<double, 4> tiling_extent() { return {}; }

void tiling_free() {}

TileLocation tiling_tile_location(int /*tile*/) { return {.status = -9999}; }

}  // namespace zor
