// Layer selection lists: the selection of a tiled map-library layer, or of a table of the managed
// database, as a key list of its OBJECT__ID values. A tiled layer has no single feature
// numbering, so its selection is kept by key, and the layer's cross-tile index turns keys into
// tiles and, within a tile, into feature numbers. A list is known by its index in the list table.
//
//   const auto list = S_LSL_Create("db.lib.roads", 2, "", 0, -1);
//   S_LSL_Keys2FID(list, channel, tile_bitmap, key_list);   // the tile's selected features
//   S_LSL_FID2Keys(list, channel, tile_bitmap, count, capture);   // and back
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkbase/bitmaps.h"

namespace zor::drawing::selections {

/// The set numbers that no user set takes: a layer's snapshot, and an operand read from a file.
inline constexpr std::int32_t snapshot_set = -888888;
inline constexpr std::int32_t operand_set = -999999;
/// The class code of a table of the managed database.
inline constexpr std::int32_t table_class = 0;

struct LayerSelectionList {
  std::string name;  ///< Lower case: "db.library.layer", or a table's "%s@%s@%s!%s!%s".
  std::int32_t selection_class = 0;
  std::string subclass;  ///< Lower case; blank is empty.
  std::int32_t set_number = 0;
  /// -1 every key, 0 none, n keys, below -1 every key but the -count - 1 stored ones.
  std::int32_t count = -1;
  int key_list = -1;
  bool cross_tile = false;  ///< Keys are reached through an OBJECT__ID cross-tile index.
  bool cursor_open = false;
  std::int32_t snapshot = -1;
};

/// The module's lists and its switch for new lists.
struct LayerListTable {
  std::vector<std::unique_ptr<LayerSelectionList>> slots;
  bool new_lists_empty = false;
};
[[nodiscard]] LayerListTable& layer_lists();
/// The list at an index; FATAL "Invalid channel number" under `routine` for an index outside the
/// table or an empty slot.
[[nodiscard]] LayerSelectionList& list_at(std::int32_t index, std::string_view routine);
/// Whether a list lives at the index.
[[nodiscard]] bool list_exists(std::int32_t index);
/// The list at an index; none where no list lives.
[[nodiscard]] LayerSelectionList* find_list(std::int32_t index);
/// Every list destroyed, the table emptied.
void destroy_all_lists();

/// The index of the matching list, or -1. A blank sub-name matches a blank or empty one.
[[nodiscard]] std::int32_t S_LSL_Find(std::string_view name, std::int32_t selection_class,
                                      std::string_view subclass, std::int32_t set_number);
/// A new list on `key_list` (a new one when negative); its index, or -1 (or the key list's
/// failure) when it cannot be made.
[[nodiscard]] std::int32_t S_LSL_Create(std::string_view name, std::int32_t selection_class,
                                        std::string_view subclass, std::int32_t set_number,
                                        int key_list);
/// Frees a list and its snapshot; 0.
std::int32_t S_LSL_Destroy(std::int32_t index);
/// A copy into another set: its index, -1 when the destination exists, -2 on other failures.
[[nodiscard]] std::int32_t S_LSL_Clone(std::int32_t index, std::int32_t set_number);

// The index operations take an open channel of the layer's index (1 or more), which they leave
// open, or 0 to open and close it themselves.

/// The list's keys become every key of the layer, explicitly: 0, -1 index not open, -3 sort.
[[nodiscard]] std::int32_t S_LSL_GetUniverseSet(std::int32_t index, std::int32_t channel);
/// The keys of the layer that an inverted list does not store: 0, -1, -2 cursor, -3 sort.
[[nodiscard]] std::int32_t S_LSL_GetInverseSet(std::int32_t index, std::int32_t channel);
/// The number of distinct keys of the layer, or -1.
[[nodiscard]] std::int32_t S_LSL_CountUniverseSet(std::int32_t index, std::int32_t channel);

struct TileBitmap {
  std::int32_t status = 0;  ///< 0, -1 index not open, -2 cursor.
  Owned<Bitmap> tiles;
};
/// The tiles that hold selected keys of the list (or of `key_list` in its place when 0 or more).
[[nodiscard]] TileBitmap S_LSL_GetTiles(std::int32_t index, std::int32_t channel,
                                        int key_list = -1);
/// Sets in `features` the feature numbers, within the index's current tile, of the selected keys:
/// 0, or -1.
[[nodiscard]] std::int32_t S_LSL_Keys2FID(std::int32_t index, std::int32_t channel,
                                          Bitmap features);
/// Adds to `capture` the keys of the features set in `features` within the current tile: 0, -1
/// index not open, -2 not rewound.
[[nodiscard]] std::int32_t S_LSL_FID2Keys(std::int32_t index, std::int32_t channel, Bitmap features,
                                          int capture);
/// Adds to `capture` every key of a tile: the scan's (selector 0), tile s (s > 0), or the tiles of
/// the bitmap whose handle is -s. 0, or -1.
[[nodiscard]] std::int32_t S_LSL_GetAllKeysInTile(std::int32_t index, std::int32_t channel,
                                                  int capture, std::int32_t selector);

struct ObjectIndex {
  std::int32_t handle = 0;  ///< Above 0 when open; -1 the lock failed, -2 no index.
  std::int32_t lock = 0;
};
/// Opens the object__id index of a managed-database table under a lock for `access`.
[[nodiscard]] ObjectIndex S_LSL_OpenObjectIndex(std::string_view specification,
                                                std::int32_t access);
void S_LSL_CloseObjectIndex(ObjectIndex index);
/// Whether a table's object index opens (it is closed again at once).
[[nodiscard]] bool object_index_probe(std::string_view specification);

/// Whether a layer's keys are reached through an OBJECT__ID cross-tile index: never for a name
/// ending in ".index"; checked for points, nodes and annotation; always for arcs, polygons,
/// sections, routes and regions.
[[nodiscard]] bool cross_tile_flag(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass);

/// The class's name for messages: "POINT", "ARC", ...
[[nodiscard]] std::string_view feature_class_name(std::int32_t selection_class);
/// The class's name with "." and the subclass when that is not blank ("ANNOTATION.STREETS").
[[nodiscard]] std::string feature_class_name(std::int32_t selection_class,
                                             std::string_view subclass);

/// A key as an index delivers it, as a double: its integer part; 0 for none.
[[nodiscard]] std::int32_t index_key(double value);
/// The layer's own name in "database.library.layer": the part after the second point.
[[nodiscard]] std::string_view layer_part(std::string_view name);

/// Whether selection messages are on.
[[nodiscard]] bool selection_messages_on();
/// Lower case, trailing blanks removed.
[[nodiscard]] std::string layer_key_text(std::string_view text);

}  // namespace zor::drawing::selections
