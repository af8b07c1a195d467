#include "display/selections/fid_scans.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <ranges>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "display/selections/keylists/keylists.h"
#include "display/selections/layer_lists.h"
#include "display/selections/layer_scans.h"
#include "display/selections/library_links.h"
#include "display/selections/selection_state.h"
#include "display/selections/sort_orders.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/keyed_tables.h"
#include "support/text.h"
#include "zorlib/libraries/cross_tile_entry.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing::selections {
namespace {

constexpr std::int32_t end_of_scan = 100;
/// Past this many keys per mapsection record, one walk of the tile beats a seek per key.
constexpr std::int64_t seek_ratio = 8;

/// A tile of the layer as a scan by key knows it.
struct KnownTile {
  std::string path;
  /// The first tile known with the same coverage, without regard to case: the tile itself but
  /// where two tiles name one coverage.
  std::int32_t coverage = 0;
  /// Locking its coverage answered lock id 1 once: nothing is held there, so a later visit
  /// takes the same answer without parsing the path again.
  bool nothing_to_lock = false;
  /// Where the last seek in its index ended, where the next one starts looking.
  std::size_t sought = 0;
};

struct FidScan {
  StepSource kind = StepSource::none;
  std::string name;
  std::int32_t selection_class = 0;
  std::string subclass;
  std::int32_t set_number = 0;
  std::int32_t list = -1;
  std::int32_t cross_tile = 0;
  std::int32_t tiling = 0;
  std::int32_t last_key = 0;
  std::int32_t last_tile = 0;
  std::string coverage;
  bool first_call = true;
  bool from_selection = true;  ///< Kinds 4 and 7: keys come in an attribute sort's order.
  std::int32_t position = 0;
  std::int32_t record_count = 0;
  std::int32_t option = 1;
  int work = -1;
  ObjectIndex object;
  Owned<Bitmap> features;
  std::unordered_map<std::int32_t, std::int32_t> key_of_feature;
  std::optional<IndexEntry> peeked;  ///< An index entry read ahead, not yet used.
  /// A scan by key reads the channel's indexes itself: a call to the channel where the key lies
  /// in another tile, and one that the channel is still the one opened, in place of a call for
  /// each seek and read. With the places of the entries each index reads next.
  CtiEntries indexes;
  std::size_t layer_next = 0;
  std::size_t tile_next = 0;
  /// Each tile located so far, by tile number: a scan by key enters a few tiles again and again.
  std::unordered_map<std::int32_t, KnownTile> tiles;
  /// The tile whose lock the scan holds and whose mapsection the index has current, with that
  /// lock; 0 when none. While keys stay in it, neither is taken again.
  std::int32_t entered_tile = 0;
  std::int32_t entered_lock = 0;
  std::int32_t coverage_tile = 0;  ///< The coverage delivered last as a tile's, 0 for none.
  bool new_coverage = false;
  bool ended = false;  ///< The end was delivered: a selection's walk would start over.
};

/// The open scans. A scan stays in its place while others open, so the name a delivery hands
/// out stays valid until the scan's next call.
std::deque<FidScan> open_scans;

std::deque<FidScan>& fid_scans() { return open_scans; }

FidScan& scan_at(std::int32_t channel, std::string_view routine) {
  auto& scans = fid_scans();
  if (channel < 1 || static_cast<std::size_t>(channel) > scans.size()) {
    MESRTN(routine);
    FATAL("Invalid FID scan channel number: %1%.", channel);
  }
  return scans[static_cast<std::size_t>(channel - 1)];
}

bool plain_scan_open() {
  return std::ranges::any_of(fid_scans(), [](const FidScan& scan) {
    return scan.kind != StepSource::none && scan.kind != StepSource::indexed_library;
  });
}

bool list_scanned(std::int32_t list, StepSource kind) {
  return std::ranges::any_of(
      fid_scans(), [&](const FidScan& scan) { return scan.kind == kind && scan.list == list; });
}

std::int32_t add_scan(FidScan scan) {
  auto& scans = fid_scans();
  auto free =
      std::ranges::find_if(scans, [](const FidScan& s) { return s.kind == StepSource::none; });
  if (free == scans.end()) {
    scans.push_back(std::move(scan));
    return static_cast<std::int32_t>(scans.size());
  }
  *free = std::move(scan);
  return static_cast<std::int32_t>(free - scans.begin()) + 1;
}

/// A coverage or table: the set made current, and whether its features come from a selection.
std::int32_t open_plain(FidScan& scan) {
  if (plain_scan_open()) return -13;
  SELSTA(scan.set_number);
  const auto counts = SELMEM(scan.name, scan.selection_class, scan.subclass);
  if (counts.selected == 0 && counts.total == 0) {
    scan.record_count = class_record_count(scan.name, scan.selection_class, scan.subclass);
    if (scan.record_count < 0) return -11;
    scan.from_selection = false;
  }
  return add_scan(std::move(scan));
}

std::int32_t index_channel(const FidScan& scan) {
  return scan.kind == StepSource::indexed_table ? scan.object.handle : scan.cross_tile;
}

/// The work list of options 3 and 4, an explicit copy of the list's keys: 0, -11 when the keys
/// cannot be copied, -12 when they cannot be made explicit.
std::int32_t make_work_list(FidScan& scan, std::int32_t index) {
  auto& list = list_at(index, "lslfidstaC");
  scan.work = KEYLIST_Clone(list.key_list);
  if (scan.work < 0) return -11;
  if (list.count >= 0) return 0;
  // The walk replaces the list's key list; it is pointed at the copy for the walk, and the
  // explicit keys it leaves there become the work list.
  const auto own = std::exchange(list.key_list, scan.work);
  const auto count = list.count;
  const auto status = count == -1 ? S_LSL_GetUniverseSet(index, index_channel(scan))
                                  : S_LSL_GetInverseSet(index, index_channel(scan));
  scan.work = std::exchange(list.key_list, own);
  list.count = count;
  return status == 0 ? 0 : -12;
}

void restrict_library(const FidScan& scan) {
  const auto& list = list_at(scan.list, "lslfidstaC");
  if (list.count == 0) return;
  const auto tiles = BITCRE();
  const auto count = libvalC(13);
  const auto preselection = libvalC(11);
  if (preselection > 0) {
    static_cast<void>(BITCPY(Bitmap{preselection}, *tiles));
  } else {
    for (std::int32_t tile = 1; tile <= count; ++tile)
      static_cast<void>(BITSET(*tiles, tile, true));
  }
  if (BITCNT(*tiles, count) <= 1) return;
  auto held = S_LSL_GetTiles(scan.list, scan.cross_tile);
  if (held.status != 0) return;
  if (libvalC(14) != 0) held.tiles = libt2iC(*held.tiles);
  static_cast<void>(BITAND(*held.tiles, *tiles));
  if (BITCNT(*tiles, count) > 0) libubmC(*tiles);
}

/// Options 1 and 2 read the list's keys through its cursor; 3 and 4 a work list.
std::int32_t open_keys(FidScan& scan, bool library) {
  auto& list = list_at(scan.list, "lslfidstaC");
  list.cursor_open = false;
  if (scan.option >= 3) {
    if (const auto made = make_work_list(scan, scan.list); made != 0) return made;
    if (library) {
      if (const auto started = libstaC(scan.name); started != 0) return started;
      restrict_library(scan);
    }
  } else if (list.count != -1) {
    if (KEYLIST_Open(list.key_list) != 0) return -11;
    list.cursor_open = true;
  }
  scan.from_selection = APSSEK(scan.name, scan.selection_class, scan.subclass).active;
  return 0;
}

void close_scan(FidScan& scan) {
  if (scan.kind == StepSource::indexed_library && scan.cross_tile > 0) cticlsC(scan.cross_tile);
  if (list_exists(scan.list)) {
    auto& list = list_at(scan.list, "lslfidendC");
    if (list.cursor_open) static_cast<void>(KEYLIST_Close(list.key_list));
    list.cursor_open = false;
  }
  if (scan.kind == StepSource::indexed_library) {
    if (scan.option >= 3) libendC();
    hidoffC();
  }
  if (scan.work >= 0) static_cast<void>(KEYLIST_Destroy(scan.work));
  S_LSL_CloseObjectIndex(scan.object);
  if (scan.kind == StepSource::plain_library || scan.kind == StepSource::unindexed_library ||
      scan.kind == StepSource::registered_layer) {
    libendC();
  }
  scan = FidScan{};
}

/// Whether two names are one coverage's, in either case. Most features lie in the coverage
/// delivered before, spelt the same; tiles' coverages differ near their ends, so the letters are
/// compared from there.
bool same_coverage(std::string_view a, std::string_view b) {
  return a == b || std::ranges::equal(a | std::views::reverse, b | std::views::reverse,
                                      [](char x, char y) { return upper(x) == upper(y); });
}

/// Hands out a feature of a tile: new-coverage when the tile's coverage differs from the one
/// delivered before.
FidNext deliver(FidScan& scan, std::int32_t feature, std::int32_t key, const KnownTile& tile,
                std::int32_t status) {
  const bool same = tile.coverage == scan.coverage_tile;
  scan.coverage_tile = tile.coverage;
  scan.new_coverage = false;
  return {
      .status = status, .feature = feature, .key = key, .new_coverage = !same, .name = tile.path};
}

/// A feature of the tile the scan is in; new-coverage only for its first.
FidNext from_current_tile(FidScan& scan, std::int32_t feature, std::int32_t key) {
  return {.status = 0,
          .feature = feature,
          .key = key,
          .new_coverage = std::exchange(scan.new_coverage, false),
          .name = scan.coverage};
}

/// The next feature of the current coverage or tile: from its selection, or every record.
std::int32_t next_plain_feature(FidScan& scan) {
  if (scan.from_selection) return SELNXT();
  return scan.position < scan.record_count ? ++scan.position : 0;
}

FidNext next_plain(FidScan& scan) {
  if (scan.ended) return {};
  const bool first = std::exchange(scan.first_call, false);
  const auto feature = next_plain_feature(scan);
  if (feature < 1) {
    scan.ended = true;
    return {};
  }
  scan.new_coverage = first;
  if (first) {
    scan.coverage = scan.name;
    scan.coverage_tile = 0;
  }
  return {
      .status = 0, .feature = feature, .key = feature, .new_coverage = first, .name = scan.name};
}

/// Moves a tile-by-tile scan to its next tile: false at the end.
bool next_plain_tile(FidScan& scan) {
  for (;;) {
    release_tile_lock();
    std::string tile;
    if (libnxtC(tile) != 0) return false;
    if (scan.kind == StepSource::registered_layer) {
      layer_scan().tile_lock = lock_tile(tile, 1);
      if (layer_scan().tile_lock == 0) continue;
    }
    scan.coverage = tile;
    scan.coverage_tile = 0;
    const auto counts = SELMEM(scan.coverage, scan.selection_class, scan.subclass);
    scan.from_selection = counts.selected > 0 || counts.total > 0;
    if (!scan.from_selection) {
      scan.record_count = class_record_count(scan.coverage, scan.selection_class, scan.subclass);
      if (scan.record_count < 0) return false;
    }
    scan.position = 0;
    scan.new_coverage = true;
    return true;
  }
}

FidNext next_in_tiles(FidScan& scan) {
  if (std::exchange(scan.first_call, false) && !next_plain_tile(scan)) return {};
  for (;;) {
    const auto feature = next_plain_feature(scan);
    if (feature > 0) return from_current_tile(scan, feature, feature);
    if (!next_plain_tile(scan)) return {};
  }
}

/// The next key of a key-driven scan and its first tile: nothing at the end.
struct KeyTile {
  std::int32_t key = 0;
  std::int32_t tile = 0;
};

/// The next entry of the layer's index: the key and its tile.
std::optional<IndexEntry> next_entry(FidScan& scan) {
  if (scan.peeked) return std::exchange(scan.peeked, std::nullopt);
  const auto layer = scan.indexes.layer;
  if (scan.layer_next >= layer.size()) return std::nullopt;
  const KeyedSlot& entry = layer[scan.layer_next++];
  return IndexEntry{entry.number, tile_of(scan.indexes.tile_ids, entry.value)};
}

/// A universe or inverted list's next key, walking the whole index: its first (key, tile).
std::optional<KeyTile> next_walked_key(FidScan& scan, const LayerSelectionList& list) {
  for (auto entry = next_entry(scan); entry; entry = next_entry(scan)) {
    const auto key = index_key(entry->key);
    if (key <= 0 || entry->number <= 0 || key == scan.last_key) continue;
    if (list.count < -1 && KEYLIST_ContainsKey(list.key_list, key) != 0) continue;
    return KeyTile{key, entry->number};
  }
  return std::nullopt;
}

/// The next selected key in the list's order, or the attribute sort's: nothing at the end.
std::optional<std::int32_t> next_listed_key(FidScan& scan, const LayerSelectionList& list) {
  for (;;) {
    std::int32_t key = 0;
    if (!scan.from_selection) {
      if (KEYLIST_Next(list.key_list, key) != 0) return std::nullopt;
      return key;
    }
    const auto next = APSGET();
    if (next.end) return std::nullopt;
    key = next.record;
    if (list.count == -1) return key;
    const bool stored = KEYLIST_ContainsKey(list.key_list, key) != 0;
    if (stored != (list.count < -1)) return key;
  }
}

/// The next key's first (key, tile), or nothing at the end.
std::optional<KeyTile> next_key(FidScan& scan, const LayerSelectionList& list) {
  if (!scan.from_selection && list.count < 0) return next_walked_key(scan, list);
  const auto layer = scan.indexes.layer;
  while (const auto key = next_listed_key(scan, list)) {
    // The key sought, and the entry where the seek ends read.
    const auto at = seek_number(layer, scan.layer_next, *key);
    scan.peeked.reset();
    scan.layer_next = std::min(at + 1, layer.size());
    if (at == layer.size()) continue;
    const auto tile = tile_of(scan.indexes.tile_ids, layer[at].value);
    if (index_key(layer[at].number) == *key && tile > 0) return KeyTile{*key, tile};
  }
  return std::nullopt;
}

/// The next tile of the key last delivered, or nothing when it has no more.
std::optional<KeyTile> next_tile_of_key(FidScan& scan) {
  for (auto entry = next_entry(scan); entry; entry = next_entry(scan)) {
    const auto key = index_key(entry->key);
    if (key != scan.last_key) {
      scan.peeked = entry;
      return std::nullopt;
    }
    if (entry->number > 0 && entry->number != scan.last_tile) return KeyTile{key, entry->number};
  }
  return std::nullopt;
}

/// A tile of the layer; none, said, when the tile cannot be located.
KnownTile* known_tile(FidScan& scan, std::int32_t tile) {
  if (const auto known = scan.tiles.find(tile); known != scan.tiles.end()) return &known->second;
  const auto location = tile_location(scan.tiling, tile);
  if (!location) {
    MESRTN("lslfidnxtC");
    NONFTL("Unable to locate tile: %1% for layer %2%.", tile, scan.name);
    return nullptr;
  }
  KnownTile located{ESUB(*location, layer_part(scan.name)), tile};
  for (const auto& [number, other] : scan.tiles) {
    if (same_coverage(located.path, other.path)) located.coverage = other.coverage;
  }
  return &scan.tiles.emplace(tile, std::move(located)).first->second;
}

/// The tile locked, its coverage made current in the index and the key's entry there read into
/// `entry`: the tile, or none when it is passed over; `failed` when it cannot be located. While
/// the keys stay in one tile its lock is kept and its mapsection stays current.
const KnownTile* enter_tile(FidScan& scan, KeyTile at, std::optional<IndexEntry>& entry,
                            bool& failed) {
  auto* const tile = known_tile(scan, at.tile);
  if (tile == nullptr) {
    failed = true;
    return nullptr;
  }
  auto& held = layer_scan().tile_lock;
  if (at.tile != scan.entered_tile || held != scan.entered_lock) {
    scan.entered_tile = 0;
    release_tile_lock();
    held = tile->nothing_to_lock ? 1 : lock_tile(tile->path, 1);
    if (held == 0) return nullptr;
    tile->nothing_to_lock = held == 1;
    if (ctiforcemsC(scan.cross_tile, at.tile, tile->path, scan.indexes.mapsection) != 0) {
      return nullptr;
    }
    scan.entered_tile = at.tile;
    scan.entered_lock = held;
  }
  const auto records = scan.indexes.mapsection;
  const auto place = seek_number(records, tile->sought, at.key);
  tile->sought = place;
  scan.tile_next = place;
  if (place == records.size() || records[place].number != at.key) return nullptr;
  entry = IndexEntry{records[place].number, records[place].value};
  scan.tile_next = place + 1;
  return tile;
}

/// A further part of the key last delivered in the current tile, for option 1.
std::optional<FidNext> further_part(FidScan& scan) {
  const auto records = scan.indexes.mapsection;
  if (scan.tile_next >= records.size()) return std::nullopt;
  const KeyedSlot& entry = records[scan.tile_next++];
  const auto tile = scan.tiles.find(scan.last_tile);
  if (index_key(entry.number) != scan.last_key || entry.value <= 0 || tile == scan.tiles.end()) {
    return std::nullopt;
  }
  return deliver(scan, entry.value, scan.last_key, tile->second, 1);
}

/// The next (key, tile) of a key-driven scan: a further tile of the key last delivered for
/// option 1, else the next key's first.
std::optional<KeyTile> next_key_tile(FidScan& scan, const LayerSelectionList& list) {
  auto at = scan.option == 1 && scan.last_key != 0 ? next_tile_of_key(scan) : std::nullopt;
  return at ? at : next_key(scan, list);
}

/// Whether the scan's cross-tile channel has been ended under it: its entries are then taken
/// again, none.
bool channel_ended(FidScan& scan) {
  if (ctiopeningC(scan.cross_tile) == scan.indexes.opening) return false;
  scan.indexes = ctientriesC(scan.cross_tile);
  return scan.indexes.opening == 0;
}

FidNext next_by_key(FidScan& scan, const LayerSelectionList& list) {
  if (list.count == 0) return {};
  // A walk of the whole index meets the end of a channel ended under it; a key sought in it is a
  // failed seek.
  if (channel_ended(scan)) {
    return !scan.from_selection && list.count < 0 ? FidNext{} : FidNext{.status = -1};
  }
  if (std::exchange(scan.first_call, false)) {
    // A walk of the whole index starts at its top; a channel that is not open has no entries.
    if (!scan.from_selection && list.count < 0) scan.layer_next = 0;
  } else if (scan.option == 1) {
    if (auto further = further_part(scan)) return *further;
  }
  bool failed = false;
  for (;;) {
    const auto at = next_key_tile(scan, list);
    if (!at) return {};
    std::optional<IndexEntry> entry;
    const auto* const tile = enter_tile(scan, *at, entry, failed);
    if (failed) return {.status = -1};
    const bool further = at->key == scan.last_key;
    scan.last_key = at->key;
    scan.last_tile = at->tile;
    if (tile == nullptr || (further && scan.option == 2) || !entry || entry->number <= 0) continue;
    return deliver(scan, entry->number, at->key, *tile, further ? 1 : 0);
  }
}

/// Sets in the tile's bitmap the features of the work list's keys found in the current
/// mapsection, taking each key out of the work list.
void fill_tile(FidScan& scan, std::int32_t records) {
  const auto take = [&](const IndexEntry& entry) {
    const auto key = index_key(entry.key);
    if (key <= 0 || entry.number <= 0 || KEYLIST_DeleteKey(scan.work, key) != 0) return;
    static_cast<void>(BITSET(*scan.features, entry.number, true));
    if (scan.option == 4) scan.key_of_feature[entry.number] = key;
  };
  if (KEYLIST_Count(scan.work) < seek_ratio * records) {
    std::vector<std::int32_t> keys;
    std::int32_t key = 0;
    while (KEYLIST_Next(scan.work, key) == 0 && key > 0)
      keys.push_back(key);
    for (const auto each : keys) {
      if (cti_seek_in_tile(scan.cross_tile, each) != 0) continue;
      if (const auto entry = cti_next_in_tile(scan.cross_tile)) take(*entry);
    }
    return;
  }
  while (const auto entry = cti_next_in_tile(scan.cross_tile))
    take(*entry);
}

/// Moves a tile-driven scan to the next tile that holds keys not yet delivered.
std::int32_t next_filled_tile(FidScan& scan) {
  for (;;) {
    release_tile_lock();
    std::string tile;
    if (libnxtC(tile) != 0) return end_of_scan;
    if (qlibslC() == 0) continue;
    layer_scan().tile_lock = lock_tile(tile, 1);
    if (layer_scan().tile_lock == 0) continue;
    if (ctiforcemsC(scan.cross_tile, tile) != 0) continue;
    const auto records = ctinrecsmsC(scan.cross_tile);
    if (ctitopmsC(scan.cross_tile) != 0) continue;
    static_cast<void>(KEYLIST_Purge(scan.work));
    if (KEYLIST_Open(scan.work) != 0) return -1;
    if (KEYLIST_Count(scan.work) == 0) return end_of_scan;
    scan.coverage = tile;
    scan.coverage_tile = 0;
    ++scan.last_tile;
    scan.new_coverage = true;
    scan.position = 0;
    scan.features = BITCRE();
    if (!scan.features) {
      NONFTL("Unable to create bitmap.");
      return -2;
    }
    scan.key_of_feature.clear();
    fill_tile(scan, records);
    static_cast<void>(KEYLIST_Close(scan.work));
    if (BITNXT(*scan.features, 1) != 0) {
      static_cast<void>(KEYLIST_Purge(scan.work));
      return 0;
    }
  }
}

FidNext next_by_tile(FidScan& scan, const LayerSelectionList& list) {
  if (list.count == 0) return {};
  scan.first_call = false;
  for (;;) {
    if (scan.features) {
      const auto feature = BITNXT(*scan.features, scan.position + 1);
      if (feature != 0) {
        scan.position = feature;
        return from_current_tile(scan, feature,
                                 scan.option == 4 ? scan.key_of_feature[feature] : 0);
      }
    }
    const auto moved = next_filled_tile(scan);
    if (moved == end_of_scan) return {};
    if (moved != 0) return {.status = moved};
  }
}

/// Options 3 and 4 on a table: at the first call, the records of the work list's keys as a
/// bitmap; then those records in ascending order.
FidNext next_table_by_record(FidScan& scan, bool first) {
  const auto handle = scan.object.handle;
  if (first) {
    scan.features = BITCRE();
    std::vector<std::int32_t> keys;
    std::int32_t key = 0;
    if (KEYLIST_Open(scan.work) != 0) return {.status = -1};
    while (KEYLIST_Next(scan.work, key) == 0 && key > 0)
      keys.push_back(key);
    static_cast<void>(KEYLIST_Close(scan.work));
    for (const auto each : keys) {
      if (object_table_seek(handle, each) != 0) continue;
      for (auto entry = object_table_next(handle); entry && index_key(entry->key) == each;
           entry = object_table_next(handle)) {
        if (entry->number <= 0) continue;
        static_cast<void>(BITSET(*scan.features, entry->number, true));
        if (scan.option == 4) scan.key_of_feature[entry->number] = each;
      }
    }
  }
  const auto record = BITNXT(*scan.features, scan.position + 1);
  if (record == 0) return {};
  scan.position = record;
  const auto key = scan.option == 4 ? scan.key_of_feature[record] : 0;
  return {.status = 0, .feature = record, .key = key, .new_coverage = first, .name = scan.name};
}

/// The first record of the next selected key of a table, or nothing at the end.
std::optional<IndexEntry> next_table_key(FidScan& scan, const LayerSelectionList& list) {
  const auto handle = scan.object.handle;
  if (list.count < 0 && !scan.from_selection) {
    while (const auto entry = object_table_next(handle)) {
      const auto key = index_key(entry->key);
      if (key <= 0 || key == scan.last_key || entry->number <= 0) continue;
      if (list.count < -1 && KEYLIST_ContainsKey(list.key_list, key) != 0) continue;
      return entry;
    }
    return std::nullopt;
  }
  while (const auto key = next_listed_key(scan, list)) {
    if (object_table_seek(handle, *key) != 0) continue;
    const auto entry = object_table_next(handle);
    if (entry && index_key(entry->key) == *key && entry->number > 0) return entry;
  }
  return std::nullopt;
}

/// A one-table scan by key: the records of each selected key in the table's object index.
FidNext next_table_record(FidScan& scan, const LayerSelectionList& list) {
  if (list.count == 0) return {};
  const bool first = std::exchange(scan.first_call, false);
  if (scan.option >= 3) return next_table_by_record(scan, first);
  const auto handle = scan.object.handle;
  if (first && !scan.from_selection && list.count < 0 && object_table_top(handle) < 0) return {};
  if (!first && scan.option == 1) {
    if (const auto entry = object_table_next(handle);
        entry && index_key(entry->key) == scan.last_key && entry->number > 0) {
      return {.status = 1, .feature = entry->number, .key = scan.last_key, .name = scan.name};
    }
  }
  const auto entry = next_table_key(scan, list);
  if (!entry) return {};
  scan.last_key = index_key(entry->key);
  return {.status = 0,
          .feature = entry->number,
          .key = scan.last_key,
          .new_coverage = first,
          .name = scan.name};
}

std::int32_t open_indexed_library(FidScan& scan, bool armed) {
  if (list_scanned(scan.list, StepSource::indexed_library)) return -14;
  const auto access = armed && lslgetlockmodeC(scan.name) == 0 ? 3 : 1;
  scan.cross_tile =
      ctiopnC(scan.name, FeatureClass{scan.selection_class}, scan.subclass, "OBJECT__ID", access);
  if (scan.cross_tile < 1) return -12;
  if (const auto opened = open_keys(scan, true); opened != 0) {
    if (scan.work >= 0) static_cast<void>(KEYLIST_Destroy(scan.work));
    cticlsC(scan.cross_tile);
    return opened;
  }
  scan.tiling = library_tiling(scan.name);
  hidonC();
  return add_scan(std::move(scan));
}

std::int32_t open_indexed_table(FidScan& scan) {
  scan.object = S_LSL_OpenObjectIndex(scan.name, 1);
  if (scan.object.handle <= 0) return -12;
  scan.list = current_list(scan.name, table_class, "", scan.set_number);
  const auto refused = scan.list < 0                                        ? scan.list
                       : list_scanned(scan.list, StepSource::indexed_table) ? -14
                                                                            : 0;
  const auto opened = refused != 0 ? refused : open_keys(scan, false);
  if (opened != 0) {
    if (scan.work >= 0) static_cast<void>(KEYLIST_Destroy(scan.work));
    S_LSL_CloseObjectIndex(scan.object);
    return opened;
  }
  return add_scan(std::move(scan));
}

}  // namespace

std::int32_t lslfidstaC(std::string_view name, std::int32_t selection_class,
                        std::string_view subclass, std::int32_t set_number, std::int32_t option) {
  if (option < 1 || option > 4) {
    MESRTN("lslfidstaC");
    FATAL("Invalid option code: %1%.", option);
  }
  const bool armed = std::exchange(layer_scan().cross_tile_mode, false);
  FidScan scan{.name = lower(trim_right(name)),
               .selection_class = selection_class,
               .subclass = layer_key_text(subclass),
               .set_number = set_number,
               .option = option};
  if (selection_class == table_class) {
    const auto managed = managed_table_name(name);
    if (managed && object_index_probe(*managed)) {
      scan.kind = StepSource::indexed_table;
      scan.name = *managed;
      return open_indexed_table(scan);
    }
    scan.kind = StepSource::table;
    return open_plain(scan);
  }
  const auto parsed = LIBPRS(name);
  if (parsed.status < 0) return parsed.status;
  if (parsed.status == 1) {
    scan.kind = StepSource::coverage;
    return open_plain(scan);
  }
  if (parsed.status == 0 && !parsed.database.empty()) {
    scan.name = lower(fmt::format("{}.{}.{}", parsed.database, parsed.library, parsed.layer));
    scan.list = current_list(scan.name, selection_class, subclass, set_number);
    if (scan.list < 0) return scan.list;
    if (list_at(scan.list, "lslfidstaC").cross_tile) {
      scan.kind = StepSource::indexed_library;
      return open_indexed_library(scan, armed);
    }
    scan.kind = StepSource::unindexed_library;
  } else {
    scan.kind = parsed.status == 2 ? StepSource::registered_layer : StepSource::plain_library;
    scan.name = parsed.status == 2
                    ? lower(fmt::format("{}.{}.{}", parsed.database, parsed.library, parsed.layer))
                    : lower(fmt::format("{}.{}", parsed.library, parsed.layer));
  }
  scan.list = -1;
  if (plain_scan_open()) return -13;
  if (const auto started = libstaC(name); started != 0) return started;
  return add_scan(std::move(scan));
}

FidNext lslfidnxtC(std::int32_t channel) {
  auto& scan = scan_at(channel, "lslfidnxtC");
  // The lists may have been cleared under an open scan: it is then at its end.
  const LayerSelectionList* const list = scan.list >= 0 ? find_list(scan.list) : nullptr;
  if (scan.list >= 0 && list == nullptr) return {};
  switch (scan.kind) {
    case StepSource::none: return {};
    case StepSource::table:
    case StepSource::coverage: return next_plain(scan);
    case StepSource::plain_library:
    case StepSource::unindexed_library:
    case StepSource::registered_layer: return next_in_tiles(scan);
    case StepSource::indexed_library:
      if (list == nullptr) return {};
      return scan.option <= 2 ? next_by_key(scan, *list) : next_by_tile(scan, *list);
    case StepSource::indexed_table:
      if (list == nullptr) return {};
      return next_table_record(scan, *list);
  }
  return {};
}

void lslfidendC(std::int32_t channel) {
  close_scan(scan_at(channel, "lslfidendC"));
  release_tile_lock();
  layer_scan().cross_tile_mode = false;
}

void lslclrallC() {
  for (auto& scan : fid_scans()) {
    if (scan.kind != StepSource::none) close_scan(scan);
  }
  fid_scans().clear();
  destroy_all_lists();
  auto& scan = layer_scan();
  for (auto& channel : scan.channels) {
    if (channel.cross_tile > 0) cticlsC(channel.cross_tile);
    if (channel.capture >= 0) static_cast<void>(KEYLIST_Destroy(channel.capture));
    S_LSL_CloseObjectIndex(channel.object);
  }
  release_tile_lock();
  scan = LayerScanState{};
  libfinC();
}

}  // namespace zor::drawing::selections
