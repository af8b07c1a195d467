// The tiling index file, as `Tiling_Default` and `Tiling_Adaptive` write it and `Tiling_Load`
// reads it: a V file of code 696969 whose user header holds the extent, level and node count,
// record 1 the node bitmap, record 2 nothing, and records 3 on one tile location each.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "support/status.h"

namespace zor {

struct TilingHeader {
  Box extent;
  std::int32_t level = 0;
  std::int32_t node_count = 0;
};

/// The header as ten words whose bytes, stored most significant first, are the four doubles and
/// the two integers in file order.
[[nodiscard]] UserHeader pack_tiling_header(const TilingHeader& header);
[[nodiscard]] TilingHeader unpack_tiling_header(const UserHeader& words);

/// Writes a whole index file: the header, the bitmap of tile nodes and the tile records
/// "tile_1" upwards, one for each set bit.
[[nodiscard]] Status write_tiling_file(std::string_view path, const TilingHeader& header,
                                       Bitmap tile_nodes, std::int32_t tiles);

}  // namespace zor
