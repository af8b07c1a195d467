// The shapes in which the layer selections read the map libraries' indexes: a cross-tile index
// channel, a keyed table of a managed table's object identifiers and a library's tiling, each
// entry a number key and the tile or record it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkfeat/tables/table_name.h"

namespace zor::drawing::selections {

struct IndexEntry {
  double key = 0;
  std::int32_t number = 0;
};

/// The next entry of a cross-tile index channel; nothing at its end or on failure.
[[nodiscard]] std::optional<IndexEntry> cti_next(std::int32_t channel);
/// The next entry of the channel's mapsection index.
[[nodiscard]] std::optional<IndexEntry> cti_next_in_tile(std::int32_t channel);
/// 0 at the key, -1 when it is absent, other negatives on failure.
[[nodiscard]] std::int32_t cti_seek(std::int32_t channel, double key);
[[nodiscard]] std::int32_t cti_seek_in_tile(std::int32_t channel, double key);
/// The keyed table on the OBJECT__ID item of a table, read only: its number, or 0 or less.
[[nodiscard]] std::int32_t object_table_open(const TableName& table);
void object_table_close(std::int32_t handle);
[[nodiscard]] std::int32_t object_table_top(std::int32_t handle);
[[nodiscard]] std::optional<IndexEntry> object_table_next(std::int32_t handle);
/// 0 at the key, 1 when it is absent, negative on failure.
[[nodiscard]] std::int32_t object_table_seek(std::int32_t handle, double key);

/// The tiling of the library that holds the layer; -1 when it has none.
[[nodiscard]] std::int32_t library_tiling(std::string_view layer);
/// Where a tile of the tiling lies; nothing when it is not known.
[[nodiscard]] std::optional<std::string> tile_location(std::int32_t tiling, std::int32_t tile);
/// The number of tiles of the tiling; 0 without one.
[[nodiscard]] std::int32_t tile_count(std::int32_t tiling);

}  // namespace zor::drawing::selections
