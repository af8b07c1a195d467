// The state that the map-library routines share: the library slots, the name index and the one
// library-layer scan. Private to this folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/keyed_tables.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::layers {

inline constexpr std::size_t library_name_width = 32;
inline constexpr std::size_t layer_key_width = 16;
inline constexpr std::size_t location_width = 128;

enum class LibraryOrigin : std::int32_t { none = 0, catalogue = 1, given = 2, index_directory = 3 };

struct LibrarySlot {
  std::string location;
  std::string name;
  std::string database;
  Box extent;
  bool is_set = false;
  Owned<Bitmap> tile_bitmap;  ///< Tiles a scan visits; none for every tile.
  LibraryOrigin origin = LibraryOrigin::none;
  std::int32_t key_count = 0;
  std::int32_t key_mark = 0;
  bool tiled = false;
  std::int32_t tiling = -1;  ///< The numbered tiling of a tiled library.
  std::int32_t tile_count = 0;
  /// By INDEX record number, 2 to the record count: the record's INDEX-ID.
  std::vector<std::int32_t> tile_ids;

  /// The records of the INDEX table, which the cross-tile indexes of the layers name.
  [[nodiscard]] std::int32_t index_records() const {
    return tiled ? static_cast<std::int32_t>(tile_ids.size()) - 1 : tile_count;
  }
};

/// The one library-layer scan.
struct LayerScanState {
  std::int32_t library = 0;
  /// Plain library: the INDEX table; tiled: its tiling; -1 a scan of the INDEX coverage.
  std::int32_t table = -1;
  Table index_table;
  std::int32_t position = -1;  ///< -1 no scan; then the current tile.
  std::int32_t tiles = 0;
  Owned<Bitmap> selection;
  std::string coverage;
  std::string layer;
  std::string path;
  bool managed = false;
  ItemDescriptor layer_item;
  ItemDescriptor location_item;
};

struct LibraryState {
  std::array<LibrarySlot, 100> slots;
  Owned<KeyedTable> name_index;
  std::string name_index_file;
  LayerScanState scan;
};

/// Made on first use, so that it goes before the channels it holds.
[[nodiscard]] LibraryState& library_state();
/// Slot 1 to 100.
[[nodiscard]] inline LibrarySlot& library_slot(std::int32_t slot) {
  return library_state().slots.at(static_cast<std::size_t>(slot - 1));
}

/// The 16-character key of a layer name in the name index.
[[nodiscard]] Key layer_key(std::string_view layer);

}  // namespace zor::layers
