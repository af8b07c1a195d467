/*
 * Steps through the tiles that hold one library layer, keeping the single scan in the shared
 * `library_state()`. `LIBSTA` resolves the name, checks access and fills the scan, `LIBNXT2` moves
 * the position and builds the tile's path, and `LIBEND` resets it. Two bitmaps narrow a scan: the
 * slot's tile bitmap makes `LIBNXT2` pass tiles over, while the scan's own selection changes no
 * step and is answered by `QLIBSL`. Both are numbered by scan position, which is the tile number
 * in a tiled library and the INDEX record number in a plain one.
 */
#include "display/layers/libraries/library_scans.h"

#include <algorithm>
#include <cmath>

#include "display/channels/points/spatial_bins.h"
#include "display/layers/libraries/access_rights.h"
#include "display/layers/libraries/library_names.h"
#include "display/layers/libraries/library_state.h"
#include "display/layers/libraries/library_table.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/selections/selection_state.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/expressions/expression.h"
#include "platform/vkfeat/expressions/key_queries.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/keyed_tables.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/pseudo_items.h"
#include "platform/vkfeat/tables/record.h"
#include "support/text.h"
#include "zorlib/libraries/layer_tables.h"
#include "zorlib/libraries/tilings.h"

namespace zor::layers {
namespace {

constexpr std::size_t layer_width = 32;

// Kept apart from the scan, so resetting the scan does not touch it; `HIDINI` sets all three
// values anew.
struct HiddenState {
  std::int32_t identifier = 0;
  std::int32_t display_value = 0;
  bool screening = false;
};
HiddenState hidden;

[[noreturn]] void fatal_in(std::string_view routine, std::string_view text) {
  MESRTN(routine);
  FATAL("%1%", text);
}

// Guards the routines that need a running scan. Past this check `scan.library` is a real slot
// number; without a scan it is 0, for which `library_slot` would throw.
LayerScanState& active_scan(std::string_view routine) {
  auto& scan = library_state().scan;
  if (scan.position == -1) fatal_in(routine, "No scan currently in progress.");
  return scan;
}

/// The bitmap of a tile overlap: the tiles met, the one tile, or none.
/// Sets in `ids` the INDEX-ID of every INDEX record set in `records`; false when a record is no
/// tile record of the library.
bool set_ids(const LibrarySlot& slot, Bitmap records, Bitmap ids) {
  bool known = true;
  for (auto n = BITNXT(records, 1); n != 0; n = BITNXT(records, n + 1)) {
    const auto at = static_cast<std::size_t>(n);
    // With four INDEX records `tile_ids` has five entries: record 3 sets the bit of `tile_ids[3]`,
    // while 1 or 5 only makes the result false. The valid records around them are still converted.
    if (n < 2 || at >= slot.tile_ids.size()) {
      known = false;
      continue;
    }
    static_cast<void>(BITSET(ids, slot.tile_ids[at], true));
  }
  return known;
}

/// A tiled library's layer indexes name tiles by INDEX record; its scan by INDEX-ID, the tile's
/// number in the tiling. A record that is no tile selects nothing.
Owned<Bitmap> by_position(const LibrarySlot& slot, Owned<Bitmap> records) {
  // A plain library's scan positions are INDEX record numbers already.
  if (!slot.tiled) return records;
  auto ids = BITCRE();
  static_cast<void>(set_ids(slot, *records, *ids));
  return ids;
}

// Brings the three forms of an overlap to one bitmap. No overlap gives an empty bitmap, not a
// missing one: an empty bitmap excludes every tile, a missing one admits them all.
Owned<Bitmap> tiles_of(TileOverlap overlap) {
  if (overlap.tiles) return std::move(overlap.tiles);
  auto tiles = BITCRE();
  if (overlap.only_tile > 0) static_cast<void>(BITSET(*tiles, overlap.only_tile, true));
  return tiles;
}

ScanStatus start_plain(LayerScanState& scan, const LibrarySlot& slot) {
  scan.index_table = MLOPEN(slot.location, LibraryTable::index);
  if (!scan.index_table) {
    NONFTL("Unable to access library INDEX coverage.");
    return ScanStatus::no_index_coverage;
  }
  // The INDEX table has one item per layer, named after it. Both items are looked up once here and
  // reused by `plain_tile` for each record.
  const auto layer_item = DABEXI(*scan.index_table, scan.layer.substr(0, layer_width));
  const auto location_item = DABEXI(*scan.index_table, "LOCATION");
  if (!layer_item || !location_item) {
    NONFTL("Badly formed INDEX coverage.");
    scan.index_table = {};
    return ScanStatus::bad_index_coverage;
  }
  scan.layer_item = *layer_item;
  scan.location_item = *location_item;
  scan.table = 0;
  // `LIBNXT2` adds one before it looks at a tile, so record 1 is never visited. With 5 records the
  // scan goes through 2 to 5.
  scan.position = 1;
  scan.tiles = record_count(*scan.index_table);
  return ScanStatus::started;
}

/// The directory of tile `position` of a plain library, made absolute against the library's
/// location; empty to pass the tile over, nothing to end the scan.
std::optional<std::string> plain_tile(LayerScanState& scan, const LibrarySlot& slot,
                                      Presence presence) {
  Record row = DABIBF(*scan.index_table);
  if (DABGET(*scan.index_table, scan.position, row) != ReadStatus::ok) {
    NONFTL("Unable to read record %1% of the INDEX coverage of %2%.", scan.position,
           trim_right(slot.name));
    return std::nullopt;
  }
  // Only "P" counts as present, with blanks around it ignored. The empty string passes the tile
  // over, whereas the missing value above ends the scan.
  if (presence == Presence::marked && trim(row.text(scan.layer_item)) != "P") return "";
  const std::string location = UNIX2WIN(trim(row.text(scan.location_item)));
  if (location.empty()) return "";
  // A control byte is in no directory's name; the path would be cut there.
  if (std::ranges::any_of(location, is_control)) {
    NONFTL("Record %1% of the INDEX coverage of %2% names no directory.", scan.position,
           trim_right(slot.name));
    return "";
  }
  // A relative location lies below the library's own.
  return location.starts_with('/') ? location
                                   : ANAME(EJOIN(slot.location, location), PathCode::directory);
}

/// The layer's attribute table of the class in the library location; reported when missing.
Table layer_table(const LayerScanState& scan, FeatureClass feature_class,
                  std::string_view subclass) {
  const LibrarySlot& slot = library_slot(scan.library);
  // The class is looked up in the coverage of the library location, so no tile has to be opened to
  // pre-select.
  Table table =
      DABOAT(MLNAME(slot.location, scan.coverage, LibraryPart::member), feature_class, subclass);
  if (!table) NONFTL("No such feature class in this layer.");
  return table;
}

// The stored path is cleared as well, since `LIBVAL` hands it out. The position is left to the
// caller.
ScanStep end_of(LayerScanState& scan) {
  scan.path.clear();
  return {true, {}};
}

}  // namespace

ScanStatus LIBSTA(std::string_view name) {
  auto& scan = library_state().scan;
  scan.path.clear();
  scan.layer.clear();
  const ParsedName parsed = LIBPRS(name, Messages::on);
  // The codes 1 and -1 to -3 have the same numbers in both enumerations, so the cast keeps their
  // meaning.
  if (parsed.status != NameStatus::layer) return static_cast<ScanStatus>(parsed.status);
  const LibrarySlot& slot = library_slot(parsed.slot);
  const std::string layer = parsed.layer.substr(0, std::min(parsed.layer.size(), layer_width));
  // The rights check is given a catalogue library by name and any other by location.
  const std::string library = slot.origin == LibraryOrigin::catalogue ? slot.name : slot.location;
  if (!scan_allowed(library, layer)) {
    NONFTL("Insufficient access rights to %1%.", layer);
    return ScanStatus::no_access;
  }
  // The new state is built apart and replaces the shared scan only once the checks have succeeded,
  // so a refused start leaves no half-filled scan behind.
  LayerScanState next;
  next.library = parsed.slot;
  next.layer = layer;
  // The INDEX coverage is one for the whole library, so this scan has a single step. Its table of
  // -1 makes the pre-selection routines return early. Screening is not switched on here, and
  // `LIBEND` leaves it alone for the same case.
  if (layer == "INDEX") {
    next.table = -1;
    next.tiles = 1;
    next.position = 0;
    scan = std::move(next);
    return ScanStatus::started;
  }
  const std::array wanted{layer};
  auto layers = MLLSTA(slot.location, wanted);
  if (!layers) {
    NONFTL("Unable to access library LAYER file.");
    return ScanStatus::no_layers_table;
  }
  const auto entry = MLLNXT(*layers);
  // Ended before the entry is tested, so the listing is closed on the not-found path too.
  MLLEND(*layers);
  if (!entry) {
    NONFTL("Layer not found.");
    return ScanStatus::layer_not_in_library;
  }
  next.coverage = entry->coverage;
  if (slot.tiled) {
    next.table = slot.tiling;
    // Tiles of a tiling count from 1, and the first step makes this 1.
    next.position = 0;
    next.tiles = TILING_INFORMATION_F(slot.tiling, 1);
  } else if (const auto started = start_plain(next, slot); started != ScanStatus::started) {
    return started;
  }
  scan = std::move(next);
  HIDON();
  drawing::selections::SELOPR(0);
  return ScanStatus::started;
}

// One call may move over many positions, until a tile passes the filters. A tile the tiling cannot
// locate is reported and passed over; an unreadable INDEX record ends the step with the end flag.
ScanStep LIBNXT2(TileFilter filter, Presence presence) {
  auto& scan = library_state().scan;
  if (scan.position == -1) return end_of(scan);
  const LibrarySlot& slot = library_slot(scan.library);
  while (true) {
    if (++scan.position > scan.tiles) {
      // Held one past the last tile, so further calls answer the end again. The scan still counts
      // as running until `LIBEND`.
      scan.position = scan.tiles + 1;
      return end_of(scan);
    }
    if (scan.table < 0) {
      scan.path = MLNAME(slot.location, "", LibraryPart::index);
      return {false, scan.path};
    }
    if (slot.tile_bitmap && filter == TileFilter::selected &&
        !BITGET(*slot.tile_bitmap, scan.position)) {
      continue;
    }
    std::string directory;
    if (slot.tiled) {
      const auto located = TILING_TILELOCATION_F(slot.tiling, scan.position);
      if (located.code != TilingCode::ok) {
        NONFTL("Unable to locate tile %1% of library %2%.", scan.position, trim_right(slot.name));
        continue;
      }
      directory = located.path;
    } else {
      const auto tile = plain_tile(scan, slot, presence);
      if (!tile) return end_of(scan);
      if (tile->empty()) continue;
      directory = *tile;
    }
    scan.path = MLNAME(directory, scan.coverage, LibraryPart::member);
    return {false, scan.path};
  }
}

// The undoing must come before the reset, because the scan's library and table tell what there is
// to undo.
void LIBEND() {
  auto& scan = library_state().scan;
  if (scan.position != -1 && scan.table >= 0) {
    LibrarySlot& slot = library_slot(scan.library);
    // A tiled library's bitmap comes from `LIBMAPE` and lasts for one scan. A plain library keeps
    // the one made when it was set.
    if (slot.tiled) slot.tile_bitmap = {};
    HIDOFF();
  }
  scan = {};
}

// A result of 0 does not prove that tiles were pre-selected. A blank expression, one that is no
// key query or an item without a usable index also gives 0 and leaves the selection as it was, so
// the caller must still test the features themselves.
std::int32_t LIBEQS(std::string_view expression, FeatureClass feature_class,
                    std::string_view subclass) {
  auto& scan = active_scan("LIBEQS");
  if (scan.table < 0 || is_blank(expression) || scan.managed) return 0;
  const LibrarySlot& slot = library_slot(scan.library);
  const Table table = layer_table(scan, feature_class, subclass);
  if (!table) return -1;
  // The earlier setting is put back right after the trial translation, before any of the returns
  // below.
  const bool before = DABGAG(true);
  auto translated = DABTRN(*table, expression);
  static_cast<void>(DABGAG(before));
  if (!translated) return 0;
  if (translated->type() != ValueType::logical) {
    NONFTL("Expression must evaluate to true or false.");
    return -2;
  }
  DABCLE(std::move(*translated));
  const auto query = DABXEX(*table, expression);
  if (!query) return 0;
  const auto item = DABEXI(*table, query->item);
  if (!item) return 0;
  auto index = MTOPEN(*item, DABCNM(*table, DABORD(*table, query->item)), FileAccess::read);
  // An index that names a record past the end of the INDEX table does not belong to it. With 10
  // records, a value of 11 means the index is not used and no tile is ruled out.
  if (!index || !no_value_above(*index, slot.index_records())) return 0;
  auto selection = BITCRE();
  const Key key{query->number, query->text};
  // Relation 2 is answered by two lookups, 5 and 6, into the same bitmap, and both must succeed.
  // Half an answer would leave out tiles that match.
  const bool mapped = query->relation == 2
                          ? MTMAP(*index, key, 5, *selection) == Status::ok &&
                                MTMAP(*index, key, 6, *selection) == Status::ok
                          : MTMAP(*index, key, query->relation, *selection) == Status::ok;
  if (!mapped) return -1;
  scan.selection = by_position(slot, std::move(selection));
  return 0;
}

std::int32_t LIBKYS(FeatureClass feature_class, std::string_view subclass, std::string_view item,
                    TableHandle keys, std::string_view key_item, Bitmap chosen) {
  auto& scan = active_scan("LIBKYS");
  if (scan.table < 0 || scan.managed) return 0;
  const LibrarySlot& slot = library_slot(scan.library);
  const Table table = layer_table(scan, feature_class, subclass);
  if (!table) return -1;
  const auto descriptor = DABEXI(*table, item);
  if (!descriptor) {
    NONFTL("Item %1% not found.", item);
    return -2;
  }
  auto index = MTOPEN(*descriptor, DABCNM(*table, DABORD(*table, item)), FileAccess::read);
  if (!index || !no_value_above(*index, slot.index_records())) return 0;
  const auto key_descriptor = DABEXI(keys, key_item);
  if (!key_descriptor) {
    NONFTL("Item %1% not found.", key_item);
    return -3;
  }
  auto selection = BITCRE();
  Record row = DABIBF(keys);
  for (int record = 1; record <= record_count(keys); ++record) {
    if (!BITGET(chosen, record)) continue;
    const ReadStatus read = DABGET(keys, record, row);
    if (read == ReadStatus::deleted) continue;
    // As the key selection of each tile reads them: a key passed over would leave its tiles out.
    if (read != ReadStatus::ok) fatal_in("LIBKYS", "Error reading DABL file");
    const Key key{row.number(*key_descriptor), std::string(row.text(*key_descriptor))};
    // The records of all chosen keys gather in one bitmap. When no key finds anything it stays
    // empty, and `QLIBSL` then answers false for every tile.
    static_cast<void>(MTMAP(*index, key, 1, *selection));
  }
  scan.selection = by_position(slot, std::move(selection));
  return 0;
}

// The box replaces an earlier pre-selection; the two are not intersected.
void LIBBXS(const std::array<double, 4>& box) {
  auto& scan = active_scan("LIBBXS");
  if (scan.table < 0) return;
  const LibrarySlot& slot = library_slot(scan.library);
  const Box wanted{box[0], box[1], box[2], box[3]};
  if (slot.tiled) {
    scan.selection = tiles_of(TILING_OVERLAPBOX_F(slot.tiling, wanted));
    return;
  }
  const std::string index = MLNAME(slot.location, "", LibraryPart::index);
  if (!channels::has_bins(index, "", channels::BinKind::polygons)) {
    WARN("Unable to pre-select for %1%, INDEX coverage is not indexed on polygon.",
         trim_right(slot.name));
    // Without a selection `QLIBSL` admits every tile, so the scan grows longer but misses nothing.
    scan.selection = {};
    return;
  }
  scan.selection = channels::BINSL22(index, "", channels::BinKind::polygons, wanted).selected;
}

// The bits must be scan positions; a bitmap of a tiled library's INDEX records goes through
// `LIBT2I` first.
void LIBUBM(Bitmap tiles) {
  auto& scan = active_scan("LIBUBM");
  if (!scan.selection) scan.selection = BITCRE();
  static_cast<void>(BITCPY(tiles, *scan.selection));
}

bool QLIBSL() {
  const auto& scan = library_state().scan;
  if (!scan.selection) return true;
  return BITGET(*scan.selection, scan.position);
}

Bitmap LIBT2I(Bitmap records) {
  const auto& scan = library_state().scan;
  // Without a scan the library number is 0, and slot 1 is used.
  const LibrarySlot& slot = library_slot(std::max(scan.library, 1));
  if (!slot.tiled) fatal_in("libt2i", "Conversion of non-TILE bitmap failed. (libt2i)");
  auto ids = BITCRE();
  // A record that is no tile is fatal here, while `by_position` drops it silently.
  if (!set_ids(slot, records, *ids))
    fatal_in("libt2i", "Conversion of TILE bitmap failed. (libt2i)");
  // The caller takes over the new bitmap.
  return ids.release();
}

// Has to follow `LIBSTA`, since it works on the library of the running scan.
void LIBMAPE() {
  const auto& scan = library_state().scan;
  if (scan.position == -1 || scan.table < 0) return;
  LibrarySlot& slot = library_slot(scan.library);
  if (!slot.tiled) return;
  std::array<double, 4> box{drawing::maps::VALMAP(9), drawing::maps::VALMAP(10),
                            drawing::maps::VALMAP(11), drawing::maps::VALMAP(12)};
  // A minimum above its maximum is how an unset extent shows. The tile bitmap is then left as it
  // was.
  if (box[0] > box[2] || box[1] > box[3]) {
    NONFTL("Trying to limit area drawn, but no MAPEXTENT is set.");
    return;
  }
  // The box is changed in place from map to source coordinates, in which the overlap is sought.
  static_cast<void>(drawing::maps::TRNPRJ_box(box, drawing::maps::Direction::to_source));
  slot.tile_bitmap =
      tiles_of(TILING_OVERLAPBOX_F(slot.tiling, Box{box[0], box[1], box[2], box[3]}));
}

void HIDINI() {
  const auto index = DABPIE("$HIDDEN");
  // `DABPIE` numbers the item 5000 higher than `DABPIV` takes it: 5012 is read as 12.
  const auto value = index ? DABPIV(*index - 5000) : std::nullopt;
  if (!value) fatal_in("HIDINI", "$HIDDEN is missing!");
  hidden = {static_cast<std::int32_t>(std::trunc(*value)), 0, false};
}

void HIDON() { hidden.screening = true; }
void HIDOFF() { hidden.screening = false; }
void HIDSET(std::int32_t value) { hidden.display_value = value; }
// Outside a layer scan nothing is hidden, even when the identifier matches.
bool HIDCHK(std::int32_t identifier) { return hidden.screening && identifier == hidden.identifier; }

std::int32_t HIDINF(std::int32_t code) {
  switch (code) {
    case 1: return hidden.screening ? 1 : 0;
    case 2: return hidden.display_value;
    case 3: return hidden.identifier;
    default: MESRTN("HIDINF"); FATAL("Illegal value \"%1%\" for KINFO.", code);
  }
}

std::int32_t libnxt2C(bool every_bitmap_tile, bool every_tile, std::string& path) {
  const ScanStep step =
      LIBNXT2(every_bitmap_tile ? TileFilter::every_bitmap_tile : TileFilter::selected,
              every_tile ? Presence::every_tile : Presence::marked);
  // The path keeps its case: lowered, it would name nothing on a file system that tells cases
  // apart.
  path = step.path;
  return step.at_end ? 1 : 0;
}

}  // namespace zor::layers
