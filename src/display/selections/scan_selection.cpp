// Selection over a layer scan: which tiles a selection needs to visit, what each visited tile's
// coverage selection changed, as keys, and the merge of those keys into the layer's list at the end.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "display/selections/keylists/keylists.h"
#include "display/selections/layer_scans.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_maintenance.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing::selections {
namespace {

// Polygon tiles need their own test for being full in capture_selected, because the outside
// polygon takes up a bit and a place in the total.
constexpr std::int32_t polygon_class = 3;
/// The scan values of the library scan.
constexpr std::int32_t current_tile_value = 10;
// The value is used as a bitmap number when it is above zero; otherwise restrict_to_selection
// starts from every tile.
constexpr std::int32_t preselection_value = 11;
constexpr std::int32_t tile_count_value = 13;
// A nonzero value makes restrict_to_selection count one tile more and pass the lists' tile bitmaps
// through libt2iC.
constexpr std::int32_t converted_tiles_value = 14;

// Needs a scan with at least one channel, since front() of an empty container is undefined.
LayerScanChannel& first_channel() { return layer_scan().channels.front(); }

// Tile bits count from 1, so a count of 3 sets bits 1, 2 and 3, and a count of 0 gives a bitmap
// with no bit set.
Owned<Bitmap> all_tiles(std::int32_t count) {
  auto tiles = BITCRE();
  for (std::int32_t tile = 1; tile <= count; ++tile)
    static_cast<void>(BITSET(*tiles, tile, true));
  return tiles;
}

/// The tiles holding keys of the lists that `wanted` picks, or nothing when one cannot be had.
std::optional<Owned<Bitmap>> tiles_of_lists(auto wanted, bool convert) {
  auto& scan = layer_scan();
  auto tiles = BITCRE();
  for (const auto& channel : scan.channels) {
    const auto list = wanted(channel);
    // A negative pick leaves the channel out. When every channel is left out, the result is an
    // empty bitmap and not nothing, so callers then narrow the scan to no tiles.
    if (list < 0) continue;
    auto held = S_LSL_GetTiles(list, channel.cross_tile);
    // One list without tiles spoils the union, since tiles that hold its keys would be missed;
    // callers then keep the tiles they had.
    if (held.status != 0) return std::nullopt;
    if (convert) held.tiles = libt2iC(*held.tiles);
    // The second bitmap receives the result, here and in the BITAND and BITCPY calls, so `tiles`
    // grows channel by channel.
    static_cast<void>(BITOR(*held.tiles, *tiles));
  }
  return tiles;
}

/// Operators 1 and 5 visit every tile, or only those of the snapshots when every list has one.
void restrict_to_snapshots() {
  // Each channel gets its full_tiles bitmap here, even when the tiles are not narrowed afterwards,
  // because mark_full records nothing without one.
  auto& scan = layer_scan();
  scan.tile_count = libvalC(tile_count_value);
  scan.tiles = all_tiles(scan.tile_count);
  bool every_snapshot = true;
  for (auto& channel : scan.channels) {
    channel.full_tiles = BITCRE();
    every_snapshot = every_snapshot && list_at(channel.list, "lslnxtC").snapshot >= 0;
  }
  // A list without a snapshot may gain keys in any tile, so one such list keeps the whole layer in
  // the scan.
  if (!every_snapshot) return;
  const auto held = tiles_of_lists(
      [](const LayerScanChannel& channel) {
        const auto snapshot = list_at(channel.list, "lslnxtC").snapshot;
        // A snapshot of the whole layer, or of all but some keys, holds keys in its tiles too.
        return list_at(snapshot, "lslnxtC").count != 0 ? snapshot : -1;
      },
      false);
  if (held) static_cast<void>(BITAND(**held, *scan.tiles));
}

/// Operators 0, 2 and 4 visit only the pre-selected tiles that hold selected keys.
void restrict_to_selection() {
  // Tiles are narrowed in two stages, first by the pre-selection and then by the tiles of the
  // lists' keys. The second stage is left out when the lists cannot bound the tiles.
  auto& scan = layer_scan();
  const auto preselection = libvalC(preselection_value);
  const bool convert = libvalC(converted_tiles_value) != 0;
  // With 10 tiles reported and conversion on, the scan works with a count of 11.
  scan.tile_count = libvalC(tile_count_value) + (convert ? 1 : 0);
  if (preselection > 0) {
    scan.tiles = BITCRE();
    // The pre-selection is copied, because the BITAND below writes into scan.tiles and would
    // otherwise change the bitmap it came from.
    static_cast<void>(BITCPY(Bitmap{preselection}, *scan.tiles));
  } else {
    scan.tiles = all_tiles(scan.tile_count);
  }
  bool inverted = false;
  for (const auto& channel : scan.channels)
    inverted = inverted || list_at(channel.list, "lslnxtC").count < 0;
  // A count below zero stands for the whole layer or all but some keys, so the tiles of its listed
  // keys say nothing about where selected features are. With one tile or none left the lists are
  // not read either.
  if (scan.tile_count == 0 || BITCNT(*scan.tiles, scan.tile_count) <= 1 || inverted) return;
  const auto held = tiles_of_lists(
      [](const LayerScanChannel& channel) {
        // An empty list adds no tiles. If all lists are empty the union is empty too, and
        // restrict_tiles then ends the scan.
        return list_at(channel.list, "lslnxtC").count > 0 ? channel.list : -1;
      },
      convert);
  if (held) static_cast<void>(BITAND(**held, *scan.tiles));
}

// Invert, all and nothing visit no tile, so no capture would ever set these flags, and
// S_LSL_Commit skips a channel that is not flagged.
void mark_all_changed() {
  for (auto& channel : layer_scan().channels)
    channel.changed = true;
}

// The key list is made on first use, and a negative handle means that nothing was captured. The
// commit functions test for that, so call this only when keys are about to be added.
int capture_of(LayerScanChannel& channel) {
  if (channel.capture < 0) channel.capture = KEYLIST_Create();
  return channel.capture;
}

bool is_table_scan(const LayerScanChannel& channel) {
  return channel.kind == StepSource::indexed_table;
}

// The index that goes with the list in key lookups: a table scan uses its table's handle, a layer
// scan the channel's cross_tile.
std::int32_t index_of(const LayerScanChannel& channel) {
  return is_table_scan(channel) ? channel.object.handle : channel.cross_tile;
}

// A table scan marks tile 1, which matches the single tile restrict_table sets up. commit_channel
// counts these bits against the tile count to see whether the whole layer was selected.
void mark_full(LayerScanChannel& channel) {
  const auto tile = is_table_scan(channel) ? 1 : libvalC(current_tile_value);
  if (channel.full_tiles && tile > 0) static_cast<void>(BITSET(*channel.full_tiles, tile, true));
}

/// Adds the keys of the features set in `features` to the capture.
void capture_features(LayerScanChannel& channel, Bitmap features) {
  // The failure flag stays set for the later steps, and S_LSL_Commit then drops the channel's
  // capture instead of committing part of the keys.
  if (S_LSL_FID2Keys(channel.list, index_of(channel), features, capture_of(channel)) != 0) {
    channel.capture_failed = true;
  }
}

/// Operators 1, 2 and 5: the features the step now selects.
void capture_selected(LayerScanChannel& channel, SelectionCounts now) {
  // Sorts the step into full, partly selected or empty. A full tile costs one bit in full_tiles,
  // and its keys are fetched at commit only if some other tile is not full; a partly selected tile
  // has its keys captured now.
  const auto op = layer_scan().op;
  const auto [selected, total] = now;
  const bool polygons = list_at(channel.list, "lslnxtC").selection_class == polygon_class;
  // A step carried in without a bitmap stood for the whole layer: every feature was selected.
  const auto started = channel.step ? channel.count : total;
  // An add can only enlarge the step, so equal counts mean that nothing was added: a step that
  // began with 5 features and still has 5 is left unmarked.
  if (op == ScanOperator::add && selected == started) return;
  // A step left with nothing selected keeps the mark of the steps before it; a reselect is a
  // change whatever its steps select.
  const bool marked = channel.changed || op == ScanOperator::reselect;
  channel.changed = true;
  // Polygon 1 is the outside world: a tile with all polygons but that one selected is full.
  if (selected == total && !(polygons && selected <= 1)) {
    mark_full(channel);
    return;
  }
  if (polygons && selected == total - 1) {
    // With 49 of 50 polygons selected, a clear bit 1 means that only the outside polygon is
    // missing, so the tile is full. A set bit 1 means that a real polygon is missing, and the keys
    // are captured one by one.
    if (!BITGET(SELBIT(), 1)) {
      mark_full(channel);
    } else if (selected > 0) {
      capture_features(channel, SELBIT());
    }
    return;
  }
  if (selected <= 0) {
    // A replace that empties a step which had features is a change even though no key is captured;
    // without the flag the commit would leave the old keys in the list.
    channel.changed = marked || (op == ScanOperator::replace && selected != started);
    return;
  }
  // Only the outside polygon is selected, so no key is captured, but the channel stays marked as
  // changed.
  if (polygons && selected == 1 && BITGET(SELBIT(), 1)) return;
  capture_features(channel, SELBIT());
}

/// Operator 4: the features the step no longer selects.
void capture_removed(LayerScanChannel& channel, SelectionCounts now) {
  const auto [selected, total] = now;
  if (selected == 0 && total == 0) return;
  channel.changed = true;
  if (selected > 0) {
    // The removed features are those of the step that are no longer selected. With a step of {1,
    // 2, 3, 4} and {2, 4} still selected, the complement keeps 1, 3 and everything above 4, and
    // the step's bitmap cuts that to {1, 3}.
    const auto removed = BITCRE();
    static_cast<void>(BITCPY(SELBIT(), *removed));
    static_cast<void>(BITNOT(*removed));
    if (channel.step) static_cast<void>(BITAND(*channel.step, *removed));
    if (BITCNT(*removed, std::max(channel.record_count, total)) > 0) {
      capture_features(channel, *removed);
    }
    return;
  }
  // Nothing is left selected, so everything the step began with was removed: all keys of the tile
  // if it began whole, otherwise the features of its bitmap.
  if (channel.count == channel.record_count) {
    if (S_LSL_GetAllKeysInTile(channel.list, index_of(channel), capture_of(channel), 0) != 0) {
      channel.capture_failed = true;
    }
  } else if (channel.step) {
    capture_features(channel, *channel.step);
  }
}

// Handles one channel after a step: takes the counts, captures the keys the operator calls for,
// clears the tile's selection if asked and resets the step fields for the next tile.
void capture_channel(LayerScanChannel& channel, std::string_view step) {
  const auto op = layer_scan().op;
  const auto& list = list_at(channel.list, "S_LSL_CaptureTile");
  const auto selection_class = list.selection_class;
  const std::string subclass = is_table_scan(channel) ? "" : list.subclass;
  // A step that has records but began with none selected cannot lose any, so reselect and unselect
  // skip the capture.
  const bool started_empty = channel.record_count > 0 && channel.count == 0;
  const bool captures = op == ScanOperator::add || op == ScanOperator::replace ||
                        op == ScanOperator::reselect || op == ScanOperator::unselect;
  if (captures &&
      !(started_empty && (op == ScanOperator::reselect || op == ScanOperator::unselect))) {
    const auto now = SELMEM(step, selection_class, subclass);
    if (op == ScanOperator::unselect) {
      capture_removed(channel, now);
    } else {
      capture_selected(channel, now);
    }
    if (channel.capture_failed) {
      NONFTL("Unable to record the selected keys of %1% in %2%.", list.name, step);
    }
  }
  if (layer_scan().tile_selection) static_cast<void>(SELCL1(step, selection_class, subclass));
  // Reset so that the next tile does not inherit this step's bitmap or counts, which the capture
  // functions compare against.
  channel.step = {};
  channel.count = 0;
  channel.record_count = 0;
}

/// The list's keys become those of `keys`, which it takes over.
void take_keys(LayerSelectionList& list, int keys) {
  // The old key list is destroyed unless the same handle comes back, which would leave the list
  // holding destroyed keys.
  if (list.key_list >= 0 && list.key_list != keys)
    static_cast<void>(KEYLIST_Destroy(list.key_list));
  list.key_list = keys;
  list.count = KEYLIST_Count(keys);
}

// A count of -1 is the mark for the whole layer, and the commit functions test for exactly that
// value.
void make_universe(LayerSelectionList& list) {
  static_cast<void>(KEYLIST_Universe(list.key_list));
  list.count = -1;
}

void make_empty(LayerSelectionList& list) {
  static_cast<void>(KEYLIST_Empty(list.key_list));
  list.count = 0;
}

/// The list becomes its combination with `other`: false when the merge failed.
bool combine(LayerSelectionList& list, int other, KeySetOperation operation) {
  // `other` stays with the caller. On failure the list keeps its old keys and count, because
  // take_keys has not run yet.
  const int merged = S_KEYLIST_Merge(list.key_list, other, operation);
  if (merged < 0) return false;
  take_keys(list, merged);
  return true;
}

// Cuts the list down to its snapshot, the most it may select. For a list just made universal this
// leaves the snapshot's own keys.
bool within_snapshot(LayerSelectionList& list) {
  if (list.snapshot < 0) return true;
  return combine(list, list_at(list.snapshot, "S_LSL_Commit").key_list,
                 KeySetOperation::intersection);
}

void drop_capture(LayerScanChannel& channel) {
  if (channel.capture >= 0) static_cast<void>(KEYLIST_Destroy(channel.capture));
  // Resetting the handle makes a second call harmless, as when commit_add has dropped the capture
  // and S_LSL_Commit drops it again.
  channel.capture = -1;
}

/// Adds the keys of the tiles that ended fully selected to the capture.
bool capture_full_tiles(LayerScanChannel& channel) {
  if (!channel.full_tiles) return true;
  // The negated bitmap number goes where a tile is expected, so bitmap 7 is passed as -7.
  // capture_of makes the key list if need be, so test the capture only after this call.
  return S_LSL_GetAllKeysInTile(channel.list, index_of(channel), capture_of(channel),
                                -(*channel.full_tiles).number) == 0;
}

/// The capture, sorted, becomes the list's keys; without one the list is empty.
bool capture_becomes_list(LayerScanChannel& channel, LayerSelectionList& list) {
  if (channel.capture < 0) {
    make_empty(list);
    return true;
  }
  if (S_KEYLIST_EnsureSorted(channel.capture) != 0) return false;
  // Ownership moves to the list, and the -1 left behind keeps drop_capture from destroying the
  // keys the list now uses.
  take_keys(list, std::exchange(channel.capture, -1));
  return true;
}

bool commit_add(LayerScanChannel& channel, LayerSelectionList& list, std::int32_t full,
                std::int32_t tiles) {
  // Every tile ended full, so the list becomes the whole layer without fetching keys. The test for
  // tiles above zero keeps 0 of 0 from passing as everything.
  if (tiles > 0 && full == tiles) {
    drop_capture(channel);
    make_universe(list);
    return within_snapshot(list);
  }
  if (full > 0 && !capture_full_tiles(channel)) return false;
  // Nothing was captured, or the list is already the whole layer and cannot grow.
  if (channel.capture < 0 || list.count == -1) {
    drop_capture(channel);
  } else if (list.count == 0) {
    if (!capture_becomes_list(channel, list)) return false;
  } else if (!combine(list, channel.capture, KeySetOperation::union_of)) {
    return false;
  }
  return within_snapshot(list);
}

// A reselect only shrinks the list, so the snapshot need not be applied again.
bool commit_reselect(LayerScanChannel& channel, LayerSelectionList& list, std::int32_t full,
                     std::int32_t tiles) {
  if (list.count == 0) return true;
  if (list.count == -1 && tiles > 0 && full == tiles) return true;
  // Whole tiles kept are kept by key, whether or not anything else was captured.
  if (full > 0 && !capture_full_tiles(channel)) return false;
  // The whole layer cut down to the captured keys is just those keys, so no merge is needed.
  if (list.count == -1) return capture_becomes_list(channel, list);
  if (channel.capture < 0) {
    make_empty(list);
    return true;
  }
  return combine(list, channel.capture, KeySetOperation::intersection);
}

bool commit_invert(LayerSelectionList& list) {
  if (list.count == -1) {
    make_empty(list);
  } else if (list.count == 0) {
    make_universe(list);
  } else {
    static_cast<void>(KEYLIST_Inverse(list.key_list));
    list.count = KEYLIST_Count(list.key_list);
  }
  // The complement may reach keys outside the snapshot, so it is cut back.
  return within_snapshot(list);
}

// The list's earlier keys play no part in the result; they are replaced by the whole layer, by
// nothing or by the capture.
bool commit_replace(LayerScanChannel& channel, LayerSelectionList& list, std::int32_t full,
                    std::int32_t tiles) {
  if (tiles > 0 && full == tiles) {
    make_universe(list);
    return within_snapshot(list);
  }
  if (full > 0 && !capture_full_tiles(channel)) return false;
  if (channel.capture < 0) {
    make_empty(list);
    return true;
  }
  return capture_becomes_list(channel, list) && within_snapshot(list);
}

bool commit_all(LayerSelectionList& list) {
  if (list.snapshot < 0) {
    make_universe(list);
    return true;
  }
  const auto& snapshot = list_at(list.snapshot, "S_LSL_Commit");
  // The list destroys its keys when it takes new ones, so it needs a copy and the snapshot keeps
  // its own.
  const int copy = KEYLIST_Clone(snapshot.key_list);
  if (copy < 0) return false;
  const auto count = snapshot.count;
  take_keys(list, copy);
  // take_keys has just recounted the keys; the snapshot's own count is put back, so a mark of -1
  // survives.
  list.count = count;
  return true;
}

bool commit_channel(LayerScanChannel& channel, LayerSelectionList& list) {
  const auto& scan = layer_scan();
  const auto tiles = scan.tile_count;
  const auto full = channel.full_tiles ? BITCNT(*channel.full_tiles, tiles) : 0;
  switch (scan.op) {
    case ScanOperator::add: return commit_add(channel, list, full, tiles);
    case ScanOperator::reselect: return commit_reselect(channel, list, full, tiles);
    case ScanOperator::invert: return commit_invert(list);
    case ScanOperator::unselect:
      // An empty list has nothing to lose, and without a capture nothing was removed.
      if (list.count != 0 && channel.capture >= 0) {
        return combine(list, channel.capture, KeySetOperation::difference);
      }
      return true;
    case ScanOperator::replace: return commit_replace(channel, list, full, tiles);
    case ScanOperator::all: return commit_all(list);
    case ScanOperator::nothing: make_empty(list); return true;
    case ScanOperator::none: return true;
  }
  return true;
}

}  // namespace

// Returns true when tiles remain to be visited. On false the scan is marked as ended, which
// S_LSL_Commit requires before it applies anything.
bool restrict_tiles() {
  auto& scan = layer_scan();
  if (scan.box_set) libbxsC(scan.box);
  if (!scan.list_backed) return true;
  switch (scan.op) {
    case ScanOperator::add:
    case ScanOperator::replace: restrict_to_snapshots(); break;
    case ScanOperator::reselect:
      for (auto& channel : scan.channels) {
        channel.full_tiles = BITCRE();
        // Marked before any tile is visited, because tiles the scan leaves out lose their
        // selection too. If no tile is left, the commit still empties the list.
        channel.changed = true;
      }
      restrict_to_selection();
      break;
    case ScanOperator::none:
    case ScanOperator::unselect: restrict_to_selection(); break;
    case ScanOperator::invert:
    case ScanOperator::all:
    case ScanOperator::nothing:
      mark_all_changed();
      scan.at_end = true;
      return false;
  }
  if (scan.tile_count > 0 && BITCNT(*scan.tiles, scan.tile_count) == 0) {
    std::string ignored;
    static_cast<void>(libnxt2C(0, 0, ignored));
    scan.at_end = true;
    return false;
  }
  libubmC(*scan.tiles);
  return true;
}

// Treats a table as a layer of one tile, so the capture and commit code serves both.
bool restrict_table() {
  auto& scan = layer_scan();
  auto& channel = first_channel();
  const auto& list = list_at(channel.list, "lslnxtC");
  scan.tiles = all_tiles(1);
  scan.tile_count = 1;
  const auto op = scan.op;
  const auto end = [&] {
    scan.at_end = true;
    return false;
  };
  if (op == ScanOperator::add || op == ScanOperator::replace) {
    channel.full_tiles = BITCRE();
    // With an empty snapshot no record may be selected, so the table need not be read.
    if (list.snapshot >= 0 && list_at(list.snapshot, "lslnxtC").count == 0) return end();
  }
  if (op == ScanOperator::reselect) {
    channel.full_tiles = BITCRE();
    channel.changed = true;
  }
  if ((op == ScanOperator::none || op == ScanOperator::reselect || op == ScanOperator::unselect) &&
      list.count == 0) {
    return end();
  }
  if (op == ScanOperator::invert || op == ScanOperator::all || op == ScanOperator::nothing) {
    channel.changed = true;
    return end();
  }
  return true;
}

// Returns 1 only when a channel is marked as changed for the first time. During a reselect the
// channels are marked from the start, so the result is 0.
std::int32_t S_LSL_CaptureTile() {
  auto& scan = layer_scan();
  if (!scan.list_backed || scan.step.empty()) return 0;
  bool changed = false;
  for (auto& channel : scan.channels) {
    const bool before = channel.changed;
    capture_channel(channel, scan.step);
    changed = changed || (channel.changed && !before);
  }
  return changed ? 1 : 0;
}

// Returns 0 when done or when there is nothing to do, and -1 when a channel's commit fails. A
// failure drops all captures, but channels committed earlier in the loop keep their new keys.
std::int32_t S_LSL_Commit() {
  auto& scan = layer_scan();
  if (!scan.list_backed || scan.op == ScanOperator::none) return 0;
  for (auto& channel : scan.channels) {
    if (!channel.changed) continue;
    // An abandoned scan, or one whose keys could not all be had, changes nothing.
    if (!scan.at_end || channel.capture_failed) {
      drop_capture(channel);
      continue;
    }
    if (!commit_channel(channel, list_at(channel.list, "S_LSL_Commit"))) {
      for (auto& each : scan.channels)
        drop_capture(each);
      return -1;
    }
    drop_capture(channel);
  }
  return 0;
}

std::int32_t lsleqsC(std::string_view expression, std::int32_t selection_class,
                     std::string_view subclass, std::int32_t op) {
  auto& scan = layer_scan();
  if (!scan.active) return -3;
  // An operator outside 0 to 5 leaves the scan's present one in force.
  if (op >= 0 && op <= 5) scan.op = ScanOperator{op};
  if (scan.op == ScanOperator::invert) return 0;
  // A blank expression selects everything for operator 1 and nothing for operator 4. The argument
  // is tested and not scan.op, so an operator kept from before does not trigger this.
  if (is_blank(expression) && op == 1) scan.op = ScanOperator::all;
  if (is_blank(expression) && op == 4) scan.op = ScanOperator::nothing;
  if (is_tiled(first_channel().kind))
    return libeqsC(expression, FeatureClass{selection_class}, subclass);
  return 0;
}

std::int32_t lslkysC(std::int32_t selection_class, std::string_view subclass, std::string_view item,
                     std::int32_t key_channel, std::string_view key_item, Bitmap key_bitmap,
                     std::int32_t op) {
  auto& scan = layer_scan();
  if (!scan.active) return -4;
  if (op >= 0 && op <= 5) scan.op = ScanOperator{op};
  if (is_tiled(first_channel().kind)) {
    return libkysC(FeatureClass{selection_class}, subclass, item, TableHandle{key_channel},
                   key_item, key_bitmap);
  }
  return 0;
}

// Only stores the box; restrict_tiles passes it on, so it has to be set before that runs.
void lslbxsC(const std::array<double, 4>& box, std::int32_t op) {
  auto& scan = layer_scan();
  if (op >= 0 && op <= 5) scan.op = ScanOperator{op};
  scan.box = box;
  scan.box_set = true;
}

void lslsetopC(std::int32_t value) {
  auto& scan = layer_scan();
  if (value >= 0 && value <= 7) scan.op = ScanOperator{value};
  // Operators 1, 2 and 4 may also come negated, so -2 sets operator 2. Other values, such as -3 or
  // 9, change nothing.
  if (value == -1 || value == -2 || value == -4) scan.op = ScanOperator{-value};
}

std::int32_t lslselstaC(std::int32_t set_number) { return SELSTA(set_number); }

}  // namespace zor::drawing::selections
