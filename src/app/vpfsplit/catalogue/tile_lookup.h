// Finding a tile in the tile reference coverage by the path of its directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/vpfsplit/primitives/geometry.h"
#include "support/result.h"

namespace zor::vpf {

/// Whether the library has a tile reference with a feature class built on faces.
[[nodiscard]] bool has_tileref_faces(std::string_view library);

/// A tile's path as TILE_NAME spells it: "N\H\12" for "n/h/12".
[[nodiscard]] std::string tile_name_key(std::string_view tile_path);

struct TileIdentity {
  std::int32_t id = 0;  ///< The tile's row in the area feature table; 0 when it has none.
  Extent extent;
};

enum class TilerefStatus { ok = 0, unreadable = -1, no_tile_names = -2 };

/// `tile_path` is the tile's directory below that of a coverage.
Result<TileIdentity, TilerefStatus> tileref_id(std::string_view library,
                                               std::string_view tile_path);

}  // namespace zor::vpf
