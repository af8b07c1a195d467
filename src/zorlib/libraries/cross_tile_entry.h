// One entry of a cross-tile index, as its channels read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/vkfeat/tables/keyed_tables.h"

namespace zor {

struct CtiEntry {
  double key = 0;
  std::string text;
  std::int32_t number = 0;  ///< Tile, or record of the mapsection.
};

/// A channel's indexes as it holds them, for a scan that walks and seeks them itself: the layer's
/// index, whose entries name tiles, and the open mapsection's, whose entries name records (empty
/// without one). Valid until the channel's next call.
struct CtiEntries {
  std::span<const KeyedSlot> layer;
  /// For a library held in the managed database, the tile of each place a layer entry names.
  std::span<const std::int32_t> tile_ids;
  std::span<const KeyedSlot> mapsection;
  /// The channel's opening, which no other opening of a channel shares; 0 for none.
  std::uint64_t opening = 0;
};

/// The tile that a layer index entry's number names: through the tile identifiers where there
/// are any, 0 for a place beyond them.
[[nodiscard]] inline std::int32_t tile_of(std::span<const std::int32_t> tile_ids,
                                          std::int32_t number) {
  if (tile_ids.empty()) return number;
  const auto at = static_cast<std::size_t>(number);
  return number >= 0 && at < tile_ids.size() ? tile_ids[at] : 0;
}

}  // namespace zor
