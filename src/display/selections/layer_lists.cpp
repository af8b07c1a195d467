/*
 * Keeps a table of selection lists, each holding the selected keys of one layer, class, subclass
 * and set number, and translates between those keys, tiles and feature numbers. A list's `count`
 * tells how to read its keys: 0 is nothing, -1 everything, above 0 the keys themselves, and below
 * -1 an inverted list that stores the keys left out. The translating functions open a ListIndex,
 * or borrow the caller's channel, rewind it and merge its entries with the keys. These merges go
 * forward only, so both sides have to arrive in ascending key order. Lists are addressed by slot
 * number, which stays the same until the list is destroyed.
 */
#include "display/selections/layer_lists.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "display/selections/keylists/keylists.h"
#include "display/selections/library_links.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"
#include "zorlib/libraries/library_calls.h"
#include "zorlib/libraries/locks/locks.h"
#include "zorlib/libraries/table_specification.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections {
namespace {

constexpr std::size_t table_growth = 100;
/// The key before the first one of a walk.
constexpr std::int32_t no_key = -9999;

/// An open index of a list's layer: the cross-tile index, or a table's object index. It is
/// closed at the end when it was opened here.
class ListIndex {
 public:
  ListIndex(const LayerSelectionList& list, std::int32_t channel)
      : table_(list.selection_class == table_class), channel_(channel) {
    // A channel of 1 or more belongs to the caller: it is used as it stands, `owned_` stays false
    // and the destructor leaves it open. Its position is shared, so rewinding or reading here
    // moves it for the caller too.
    if (channel_ >= 1) return;
    if (table_) {
      object_ = S_LSL_OpenObjectIndex(list.name, 1);
      channel_ = object_.handle;
    } else {
      channel_ =
          ctiopnC(list.name, FeatureClass{list.selection_class}, list.subclass, "object__id", 3);
    }
    // When opening fails `channel_` stays below 1, so open() answers false and there is nothing to
    // close.
    owned_ = channel_ >= 1;
  }
  ~ListIndex() {
    if (!owned_) return;
    if (table_) {
      S_LSL_CloseObjectIndex(object_);
    } else {
      cticlsC(channel_);
    }
  }
  // A copy would close the same index a second time.
  ListIndex(const ListIndex&) = delete;
  ListIndex& operator=(const ListIndex&) = delete;

  [[nodiscard]] bool open() const { return channel_ >= 1; }
  [[nodiscard]] std::int32_t channel() const { return channel_; }

  // Has to succeed before a walk with next(), which goes on from wherever the channel stands.
  [[nodiscard]] bool rewind() const {
    return (table_ ? object_table_top(channel_) : ctitopC(channel_)) >= 0;
  }
  /// The next (key, tile) of the layer, in ascending key order.
  [[nodiscard]] std::optional<IndexEntry> next() const {
    return table_ ? object_table_next(channel_) : cti_next(channel_);
  }
  [[nodiscard]] std::int32_t seek(std::int32_t key) const {
    return table_ ? object_table_seek(channel_, key) : cti_seek(channel_, key);
  }
  /// The current tile's index: (key, feature number).
  [[nodiscard]] bool rewind_tile() const {
    return (table_ ? object_table_top(channel_) : ctitopmsC(channel_)) >= 0;
  }
  [[nodiscard]] std::optional<IndexEntry> next_in_tile() const {
    // A table has no tiles, so its one index serves both kinds of walk.
    return table_ ? object_table_next(channel_) : cti_next_in_tile(channel_);
  }

 private:
  bool table_;
  std::int32_t channel_;
  ObjectIndex object_;
  bool owned_ = false;
};

void not_open(std::string_view routine) {
  if (!selection_messages_on()) return;
  MESRTN(routine);
  NONFTL("OBJECT__ID cross-tile index not open.");
}

/// The list at an index, FATAL "Bad channel" for anything else.
LayerSelectionList& checked_list(std::int32_t index, std::string_view routine) {
  // Null slots count as bad here just as numbers outside the table do, so the dereference below
  // has a list to work on.
  if (!list_exists(index)) {
    MESRTN(routine);
    FATAL("Bad channel: %1%.", index);
  }
  return *layer_lists().slots[static_cast<std::size_t>(index)];
}

/// Adds the distinct keys above 0 that `wanted` accepts, as the index delivers them.
std::int32_t add_walked_keys(const ListIndex& index, int key_list, auto wanted) {
  // Equal keys follow each other in the index, so remembering the last one added is enough to drop
  // repeats: 4, 4, 9 adds 4 and 9.
  std::int32_t previous = no_key;
  while (const auto entry = index.next()) {
    const auto key = index_key(entry->key);
    // `previous` changes only when a key is added. If key 7 lies in tiles 1 and 2 and only tile 2
    // is wanted, the refused entry of tile 1 does not hide the one of tile 2.
    if (key <= 0 || key == previous || !wanted(key, entry->number)) continue;
    if (const auto added = KEYLIST_AddKey(key_list, key); added != 0) return added;
    previous = key;
  }
  return 0;
}

/// Walks an index against the keys stored in an inverted list: `visit` (key, tile) for each
/// entry whose key the list does not store.
template <typename Visit>
std::int32_t walk_outside(const ListIndex& index, int inverted, Visit visit) {
  // On -2 nothing has been visited, and the index stands where it was.
  if (KEYLIST_Open(inverted) != 0) return -2;
  std::int32_t stored = 0;
  bool more = KEYLIST_Next(inverted, stored) == 0;
  // An inverted list hands out its keys negated, so the sign is turned before comparing. With -3
  // and -7 stored and index keys 3, 4, 7, 9, the entries of 4 and 9 are visited.
  stored = -stored;
  while (const auto entry = index.next()) {
    const auto key = index_key(entry->key);
    // Stored keys that the index does not have are passed over here. Once the list is used up
    // `more` is false, and each remaining entry is visited.
    while (more && stored < key) {
      more = KEYLIST_Next(inverted, stored) == 0;
      stored = -stored;
    }
    if (more && stored == key) continue;
    // A visitor ends the walk by returning false; the list is still closed and the result is still
    // 0, so the caller must keep its own record of why it stopped.
    if (!visit(key, entry->number)) break;
  }
  KEYLIST_Close(inverted);
  return 0;
}

/// Walks an index merged with the keys of a plain list: `visit` (key, number) for each entry
/// whose key the list holds.
template <typename Next, typename Visit>
std::int32_t walk_inside(int keys, Next next, Visit visit) {
  if (KEYLIST_Open(keys) != 0) return -2;
  std::int32_t stored = 0;
  bool more = KEYLIST_Next(keys, stored) == 0;
  // The walk ends with the shorter side, so the rest of the index is not read once the keys have
  // run out. With keys 5, 9 and entries 2, 5, 5, 9, both entries of 5 and the one of 9 are
  // visited.
  while (more) {
    const auto entry = next();
    if (!entry) break;
    const auto key = index_key(entry->key);
    while (more && stored < key)
      more = KEYLIST_Next(keys, stored) == 0;
    // The visitor's return value is not used in this walk; it cannot stop it.
    if (more && stored == key) visit(key, entry->number);
  }
  KEYLIST_Close(keys);
  return 0;
}

/// The list's keys become `keys`, sorted: 0, or -3 (the list unchanged) when they cannot be.
std::int32_t replace_keys(LayerSelectionList& list, int keys) {
  // Takes over `keys` in both outcomes: they are destroyed on failure and owned by the list on
  // success. The old keys go only after the sort has worked.
  if (S_KEYLIST_EnsureSorted(keys) != 0) {
    static_cast<void>(KEYLIST_Destroy(keys));
    return -3;
  }
  static_cast<void>(KEYLIST_Destroy(list.key_list));
  list.key_list = keys;
  return 0;
}

std::int32_t first_free_slot() {
  auto& slots = layer_lists().slots;
  for (std::size_t at = 0; at < slots.size(); ++at) {
    // Slots emptied by S_LSL_Destroy are used again, so a number kept after its list was destroyed
    // may later stand for another list.
    if (!slots[at]) return static_cast<std::int32_t>(at);
  }
  const auto first = slots.size();
  // With 100 slots all taken, the table grows to 200 and slot 100 is handed out. The lists are
  // held by pointer, so references to them outlast the move of the slots.
  slots.resize(first + table_growth);
  return static_cast<std::int32_t>(first);
}

}  // namespace

bool cross_tile_flag(std::string_view name, std::int32_t selection_class,
                     std::string_view subclass) {
  // Names that end in ".index" are refused before the class is looked at, in any letter case and
  // with trailing blanks ignored.
  if (ends_with_ignoring_case(trim_right(name), ".index")) return false;
  switch (selection_class) {
    case 1:
    case 4:
    case 6: {
      // For points, nodes and annotation the index is looked up, and its absence gives a warning.
      // The classes in the next group answer true without a lookup, and those left over answer
      // false.
      if (ctiexiC(name, FeatureClass{selection_class}, subclass, "OBJECT__ID") > 0) return true;
      if (selection_messages_on()) {
        WARN("OBJECT__ID cross-tile index not found for layer %1% for %2% feature class.", name,
             feature_class_name(selection_class, subclass));
      }
      return false;
    }
    case 2:
    case 3:
    case 7:
    case 8:
    case 11: return true;
    default: return false;
  }
}

namespace {

/// Adds every key of the tiles that are set in `tiles`, walking the whole layer index once.
std::int32_t keys_of_tiles_by_walk(const ListIndex& index, int capture, Bitmap tiles) {
  // Walks the layer index from its start, so the cost does not depend on how many tiles are set.
  if (!index.rewind()) return -1;
  return add_walked_keys(index, capture,
                         [&](std::int32_t, std::int32_t tile) { return BITGET(tiles, tile); });
}

/// Adds every key of one tile through its mapsection index.
std::int32_t keys_of_tile(const LayerSelectionList& list, const ListIndex& index, int capture,
                          std::int32_t tile) {
  const auto tiling = library_tiling(list.name);
  const auto location = tile_location(tiling, tile);
  if (!location) {
    if (selection_messages_on())
      NONFTL("Unable to locate tile: %1% for layer %2%.", tile, list.name);
    return -1;
  }
  const auto path = ESUB(*location, layer_part(list.name));
  // Moves the channel to the mapsection of this tile, which rewind_tile() and next_in_tile() then
  // read. It stays there afterwards, also when the channel is the caller's.
  if (ctiforcemsC(index.channel(), path) < 0) {
    if (selection_messages_on()) NONFTL("Unable to access mapsection: %1%.", path);
    return -1;
  }
  if (!index.rewind_tile()) return -1;
  // The repeat check starts afresh for each tile, so a key found in two tiles is handed to
  // KEYLIST_AddKey twice.
  std::int32_t previous = no_key;
  while (const auto entry = index.next_in_tile()) {
    const auto key = index_key(entry->key);
    if (key <= 0 || key == previous) continue;
    if (KEYLIST_AddKey(capture, key) != 0) return -1;
    previous = key;
  }
  return 0;
}

}  // namespace

std::int32_t index_key(double value) {
  // The comparison is negated so that NaN, which fails every comparison, also gives 0. 12.9
  // becomes 12, while 2147483647 and larger become 0, which the key walks drop as no key.
  if (!(std::abs(value) < 2147483647.0)) return 0;
  return static_cast<std::int32_t>(std::trunc(value));
}

std::string_view layer_part(std::string_view name) {
  const auto first = name.find('.');
  // The second search runs only if there was a first dot, since npos + 1 would wrap round to 0.
  // "db.lib.parcels" gives "parcels", "a.b.c.d" gives "c.d", and a name with fewer than two dots
  // gives an empty view.
  const auto second = first == std::string_view::npos ? first : name.find('.', first + 1);
  return second == std::string_view::npos ? std::string_view{} : name.substr(second + 1);
}

LayerListTable& layer_lists() {
  // The one table shared by all the functions here, made at the first call.
  static LayerListTable table;
  return table;
}

std::string_view feature_class_name(std::int32_t selection_class) {
  // The position in the array is the class number: 3 is POLYGON and 8 is ROUTE.
  static constexpr std::array<std::string_view, 12> names = {
      "TABLE",      "POINT",   "ARC",   "POLYGON", "NODE", "TIC",
      "ANNOTATION", "SECTION", "ROUTE", "LINK",    "COGO", "REGION"};
  const auto at = static_cast<std::size_t>(selection_class);
  // A negative class turns into a huge index in the cast above, so the sign is tested as well and
  // such a class gets an empty name.
  return selection_class >= 0 && at < names.size() ? names[at] : "";
}

std::string feature_class_name(std::int32_t selection_class, std::string_view subclass) {
  std::string name(feature_class_name(selection_class));
  // Class 8 with subclass " main " gives "ROUTE.main"; a blank subclass adds no dot.
  if (!is_blank(subclass)) name += "." + std::string(trim(subclass));
  return name;
}

bool selection_messages_on() { return selcmn().messages_on; }

std::string layer_key_text(std::string_view text) { return lower(trim_right(text)); }

LayerSelectionList* find_list(std::int32_t index) {
  // Negative numbers, numbers past the end and empty slots all give null, so callers need no range
  // test of their own.
  const auto& slots = layer_lists().slots;
  return index >= 0 && static_cast<std::size_t>(index) < slots.size()
             ? slots[static_cast<std::size_t>(index)].get()
             : nullptr;
}

bool list_exists(std::int32_t index) { return find_list(index) != nullptr; }

LayerSelectionList& list_at(std::int32_t index, std::string_view routine) {
  auto* const list = find_list(index);
  if (list == nullptr) {
    MESRTN(routine);
    FATAL("Invalid channel number: %1%.", index);
  }
  return *list;
}

void destroy_all_lists() {
  auto& slots = layer_lists().slots;
  for (std::size_t at = 0; at < slots.size(); ++at) {
    // The test is repeated for each slot because destroying a list destroys its snapshot too,
    // which may have emptied a slot further on.
    if (slots[at]) static_cast<void>(S_LSL_Destroy(static_cast<std::int32_t>(at)));
  }
  slots.clear();
}

std::int32_t S_LSL_Find(std::string_view name, std::int32_t selection_class,
                        std::string_view subclass, std::int32_t set_number) {
  const auto& slots = layer_lists().slots;
  const auto wanted_subclass = trim_right(subclass);
  for (std::size_t at = 0; at < slots.size(); ++at) {
    // The set number is part of the identity, so one layer and class can have several lists side
    // by side. The first match in slot order is returned.
    const auto* list = slots[at].get();
    if (list == nullptr || list->selection_class != selection_class ||
        list->set_number != set_number || !equal_ignoring_case(list->name, trim_right(name))) {
      continue;
    }
    if (equal_ignoring_case(trim_right(list->subclass), wanted_subclass)) {
      return static_cast<std::int32_t>(at);
    }
  }
  return -1;
}

std::int32_t S_LSL_Create(std::string_view name, std::int32_t selection_class,
                          std::string_view subclass, std::int32_t set_number, int key_list) {
  // Only finds the slot; it is filled at the end, so a return before that leaves it free.
  const auto index = first_free_slot();
  // Name and subclass are stored in lower case without trailing blanks. `count` starts at 0 for an
  // empty list or -1 for everything, as the table's setting for new lists says.
  auto list = std::make_unique<LayerSelectionList>(LayerSelectionList{
      .name = layer_key_text(name),
      .selection_class = selection_class,
      .subclass = layer_key_text(subclass),
      .set_number = set_number,
      .count = layer_lists().new_lists_empty ? 0 : -1,
  });
  if (key_list < 0) {
    list->key_list = KEYLIST_Create();
    // A negative handle is passed on as the error, and the unfinished list is freed by its
    // pointer.
    if (list->key_list < 0) return list->key_list;
    static_cast<void>(list->count == 0 ? KEYLIST_Empty(list->key_list)
                                       : KEYLIST_Universe(list->key_list));
  } else {
    // A key list passed in belongs to the new list from here on and is destroyed with it, so the
    // caller must not destroy it as well.
    list->key_list = key_list;
    list->count = KEYLIST_Count(key_list);
  }
  list->cross_tile = cross_tile_flag(list->name, selection_class, list->subclass);
  layer_lists().slots[static_cast<std::size_t>(index)] = std::move(list);
  return index;
}

std::int32_t S_LSL_Destroy(std::int32_t index) {
  auto& slots = layer_lists().slots;
  // With no slots at all, a number of 0 or more is let through and answered with 0 below, so
  // destroying a list after destroy_all_lists does no harm.
  if (index < 0 || (!slots.empty() && static_cast<std::size_t>(index) >= slots.size())) {
    MESRTN("S_LSL_Destroy");
    FATAL("Invalid channel number: %1%.", index);
  }
  if (!list_exists(index)) return 0;
  // The slot is emptied before the snapshot is destroyed in turn, so a chain of snapshots that led
  // back here would find no list and stop.
  auto list = std::move(slots[static_cast<std::size_t>(index)]);
  if (list->key_list >= 0) static_cast<void>(KEYLIST_Destroy(list->key_list));
  if (list->snapshot != -1) static_cast<void>(S_LSL_Destroy(list->snapshot));
  return 0;
}

std::int32_t S_LSL_Clone(std::int32_t index, std::int32_t set_number) {
  const auto& source = list_at(index, "S_LSL_Clone");
  // A clone must not make a second list of the same identity, because S_LSL_Find would return only
  // the one in the lower slot.
  if (S_LSL_Find(source.name, source.selection_class, source.subclass, set_number) >= 0) {
    if (selection_messages_on()) NONFTL("Unable to copy selection. Destination already exists.");
    return -1;
  }
  const int copy = KEYLIST_Clone(source.key_list);
  if (copy < 0) {
    if (selection_messages_on()) NONFTL("Unable to copy selection keylist.");
    return -2;
  }
  const auto name = source.name;
  const auto subclass = source.subclass;
  const auto selection_class = source.selection_class;
  const auto count = source.count;
  const auto made = S_LSL_Create(name, selection_class, subclass, set_number, copy);
  if (made < 0) {
    if (selection_messages_on()) NONFTL("Unable to copy selection.");
    static_cast<void>(KEYLIST_Destroy(copy));
    return -2;
  }
  auto& clone = list_at(made, "S_LSL_Clone");
  // S_LSL_Create took the count from the copied keys; the source's own count is put back, since -1
  // and values below it say how the keys are to be read.
  clone.count = count;
  clone.cursor_open = false;
  // The copied key list is also put into the matching state, so that it agrees with a count of -1
  // or 0.
  if (count == -1) static_cast<void>(KEYLIST_Universe(copy));
  if (count == 0) static_cast<void>(KEYLIST_Empty(copy));
  return made;
}

std::int32_t S_LSL_GetUniverseSet(std::int32_t index, std::int32_t channel) {
  auto& list = checked_list(index, "S_LSL_GetUniverseSet");
  // The list keeps its keys until the explicit ones are had: a walk that fails loses nothing.
  const ListIndex walk(list, channel);
  if (!walk.open() || !walk.rewind()) {
    not_open("S_LSL_GetUniverseSet");
    return -1;
  }
  const int keys = KEYLIST_Create();
  if (const auto added =
          add_walked_keys(walk, keys, [](std::int32_t, std::int32_t) { return true; });
      added != 0) {
    // The collected keys are dropped and the list still has its old ones, so the caller can go on
    // with it after an error.
    static_cast<void>(KEYLIST_Destroy(keys));
    return added;
  }
  return replace_keys(list, keys);
}

std::int32_t S_LSL_GetInverseSet(std::int32_t index, std::int32_t channel) {
  auto& list = checked_list(index, "S_LSL_GetInverseSet");
  const ListIndex walk(list, channel);
  if (!walk.open() || !walk.rewind()) {
    not_open("S_LSL_GetInverseSet");
    return -1;
  }
  const int keys = KEYLIST_Create();
  std::int32_t previous = no_key;
  std::int32_t added = 0;
  // The keys that walk_outside visits are those an inverted list has selected. Written out one by
  // one, they become a plain list.
  auto status = walk_outside(walk, list.key_list, [&](std::int32_t key, std::int32_t) {
    if (key <= 0 || key == previous) return true;
    previous = key;
    // The failure is kept in `added`, because walk_outside answers 0 even when its visitor stops
    // it.
    added = KEYLIST_AddKey(keys, key);
    return added == 0;
  });
  // A failed add ends the walk and, as for the universe, leaves the list's keys as they were.
  if (status == 0) status = added;
  if (status != 0) {
    static_cast<void>(KEYLIST_Destroy(keys));
    return status;
  }
  return replace_keys(list, keys);
}

std::int32_t S_LSL_CountUniverseSet(std::int32_t index, std::int32_t channel) {
  const auto& list = checked_list(index, "S_LSL_CountUniverseSet");
  const ListIndex walk(list, channel);
  if (!walk.open() || !walk.rewind()) {
    not_open("S_LSL_CountUniverseSet");
    return -1;
  }
  // Counts a key once however many entries it has: 2, 2, 5 counts 2. Entries without a usable key
  // are left out, as they are when keys are gathered.
  std::int32_t count = 0;
  std::int32_t previous = no_key;
  while (const auto entry = walk.next()) {
    const auto key = index_key(entry->key);
    if (key <= 0 || key == previous) continue;
    previous = key;
    ++count;
  }
  return count;
}

TileBitmap S_LSL_GetTiles(std::int32_t index, std::int32_t channel, int key_list) {
  const auto& list = list_at(index, "S_LSL_GetTiles");
  // A key list of 0 or more stands in for the list's own keys, and its count then decides how it
  // is read; the list still names the layer whose index is walked.
  const int keys = key_list >= 0 ? key_list : list.key_list;
  const auto count = key_list >= 0 ? KEYLIST_Count(key_list) : list.count;
  TileBitmap result{.tiles = BITCRE()};
  // With nothing selected the empty bitmap is the answer, and no index is needed for it.
  if (count == 0) return result;
  const ListIndex walk(list, channel);
  if (!walk.open() || !walk.rewind()) {
    not_open("S_LSL_GetTiles");
    return {.status = -1};
  }
  const auto tiles = *result.tiles;
  const auto set_tile = [&](std::int32_t key, std::int32_t tile) {
    // index_key gives 0 for a value that fits no key, so such entries set no tile.
    if (key != 0 && tile > 0) static_cast<void>(BITSET(tiles, tile, true));
    return true;
  };
  if (count == -1) {
    while (const auto entry = walk.next())
      set_tile(index_key(entry->key), entry->number);
  } else if (count < -1) {
    result.status = walk_outside(walk, keys, set_tile);
  } else {
    // Starting at the list's first key spares reading the entries before it: for keys 5000 and
    // 5001 the walk need not pass the first 4999. The list is closed again because walk_inside
    // opens it anew.
    std::int32_t first = 0;
    if (KEYLIST_Open(keys) == 0 && KEYLIST_Next(keys, first) == 0) {
      static_cast<void>(walk.seek(first));
    }
    KEYLIST_Close(keys);
    result.status = walk_inside(
        keys, [&] { return walk.next(); }, set_tile);
  }
  // Tiles set before a failure are dropped, so that a partial bitmap is not taken for the answer.
  if (result.status != 0) result.tiles = {};
  return result;
}

std::int32_t S_LSL_Keys2FID(std::int32_t index, std::int32_t channel, Bitmap features) {
  const auto& list = list_at(index, "S_LSL_Keys2FID");
  if (!features || list.key_list < 0) return -1;
  if (list.count == 0) return 0;
  const ListIndex walk(list, channel);
  // Works on the tile where the channel stands, not on the whole layer, since feature numbers are
  // counted within a tile. The caller places the channel first.
  if (!walk.open() || !walk.rewind_tile()) {
    not_open("S_LSL_Keys2FID");
    return -1;
  }
  const auto set_feature = [&](std::int32_t, std::int32_t feature) {
    if (feature > 0) static_cast<void>(BITSET(features, feature, true));
    return true;
  };
  // With everything selected the keys are not looked at: each feature number above 0 in the tile
  // is set.
  if (list.count == -1) {
    while (const auto entry = walk.next_in_tile())
      set_feature(0, entry->number);
    return 0;
  }
  if (list.count < -1) {
    // The tile's entries come in key order too, so the same merge serves.
    while (const auto entry = walk.next_in_tile()) {
      // An inverted list selects what it does not contain, so a feature is set when its key is not
      // found.
      if (KEYLIST_ContainsKey(list.key_list, index_key(entry->key)) == 0) {
        set_feature(0, entry->number);
      }
    }
    return 0;
  }
  // Bits are only set, never cleared, so the result is added to whatever `features` held before.
  return walk_inside(
      list.key_list, [&] { return walk.next_in_tile(); }, set_feature);
}

std::int32_t S_LSL_FID2Keys(std::int32_t index, std::int32_t channel, Bitmap features,
                            int capture) {
  const auto& list = list_at(index, "S_LSL_FID2Keys");
  const ListIndex walk(list, channel);
  if (!walk.open()) {
    not_open("S_LSL_FID2Keys");
    return -1;
  }
  // -2 tells a tile index that cannot be rewound from an index that is not open, -1, and from a
  // key that cannot be added, -3.
  if (!walk.rewind_tile()) return -2;
  std::int32_t previous = no_key;
  while (const auto entry = walk.next_in_tile()) {
    const auto key = index_key(entry->key);
    // A skipped entry leaves `previous` alone: when two features share key 7 and only the second
    // is set, the key is still taken from the second.
    if (entry->number <= 0 || !BITGET(features, entry->number) || key < 1 || key == previous) {
      continue;
    }
    if (KEYLIST_AddKey(capture, key) != 0) return -3;
    previous = key;
  }
  return 0;
}

std::int32_t S_LSL_GetAllKeysInTile(std::int32_t index, std::int32_t channel, int capture,
                                    std::int32_t selector) {
  const auto& list = list_at(index, "S_LSL_GetAllKeysInTile");
  const ListIndex walk(list, channel);
  if (!walk.open()) {
    not_open("S_LSL_GetAllKeysInTile");
    return -1;
  }
  // A table is one tile, whose index is the table's.
  if (list.selection_class == table_class) {
    if (!walk.rewind()) return -1;
    return add_walked_keys(walk, capture, [](std::int32_t, std::int32_t) { return true; });
  }
  if (selector == 0) {
    // Selector 0 means the tile of the layer scan in progress, so it only works between the start
    // and the end of such a scan.
    const auto tile = libvalC(10);
    if (tile <= 0) {
      if (selection_messages_on()) {
        MESRTN("S_LSL_GetAllKeysInTile");
        NONFTL("Layer scan is not open.");
      }
      return -1;
    }
    return keys_of_tile(list, walk, capture, tile);
  }
  if (selector > 0) return keys_of_tile(list, walk, capture, selector);
  // A negative selector is a bitmap handle with its sign turned: -12 stands for bitmap 12, whose
  // set bits are the wanted tiles.
  const auto tiles = Bitmap{-selector};
  const auto tiles_in_library = tile_count(library_tiling(list.name));
  // Of 10 tiles, 4 chosen give 12 >= 10 and one walk over the whole index, while 3 give 9 and a
  // visit to each tile.
  const auto chosen = BITCNT(tiles, tiles_in_library);
  // Walking the whole index once is cheaper than a mapsection per tile past a third of them.
  if (tiles_in_library > 0 && 3 * chosen >= tiles_in_library)
    return keys_of_tiles_by_walk(walk, capture, tiles);
  // Tiles are numbered from 1, so 0 from BITNXT ends the loop. The first tile that fails ends it
  // too, and keys already added stay in `capture`.
  for (auto tile = BITNXT(tiles, 1); tile != 0; tile = BITNXT(tiles, tile + 1)) {
    if (keys_of_tile(list, walk, capture, tile) != 0) return -1;
  }
  return 0;
}

ObjectIndex S_LSL_OpenObjectIndex(std::string_view specification, std::int32_t access) {
  const auto spec = tabspec_splitC(specification);
  if (!spec) return {.handle = -2};
  // The lock is taken before the table is opened, so the index is not read without it. -1 means
  // that no lock was had, -2 a bad specification or a failed open.
  const auto lock = lock_dablC(specification, access);
  if (lock < 1) return {.handle = -1};
  const std::int32_t handle = object_table_open(spec->table);
  if (handle > 0) return {.handle = handle, .lock = lock};
  // A failed open gives its lock back here, because the returned value no longer carries it.
  unlock_dablC(lock);
  return {.handle = -2};
}

void S_LSL_CloseObjectIndex(ObjectIndex index) {
  // The index is closed before its lock is released, the reverse of opening. A handle of 0 or
  // below, as a failed open returns, is not closed.
  if (index.handle > 0) object_table_close(index.handle);
  if (index.lock > 0) unlock_dablC(index.lock);
}

bool object_index_probe(std::string_view specification) {
  // Only tries whether the index opens. The close gets a copy, so the handle can still be tested
  // after it.
  const auto index = S_LSL_OpenObjectIndex(specification, 1);
  S_LSL_CloseObjectIndex(index);
  return index.handle > 0;
}

}  // namespace zor::drawing::selections
