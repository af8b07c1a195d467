/*
 * Runs one layer scan through a single shared state. lslstaC asks libstaC what the name is, lets
 * one of three starters fill the first channel, and stores that channel only when the start
 * succeeds; lslsta_addC may then append more. lslnxt2C captures what the caller selected in the
 * previous tile, finds the next one, and turns the key lists of a list-backed scan into feature
 * bitmaps there. lslendC captures the last step if the end was reached, commits, and only then
 * closes the channels and resets the state.
 */
#include "display/selections/layer_scans.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "display/selections/feature_counts.h"
#include "display/selections/keylists/keylists.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_maintenance.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"
#include "zorlib/libraries/library_calls.h"
#include "zorlib/libraries/locks/locks.h"
#include "zorlib/libraries/table_specification.h"

namespace zor::drawing::selections {
namespace {

constexpr std::size_t channel_growth = 20;
/// Added layers past this many share no channel of their own: the list operations open the index.
constexpr std::size_t channels_with_index = 7;
constexpr int lock_attempts = 60;

/// What the cross-tile index is opened for.
constexpr std::int32_t read_access = 1;
constexpr std::int32_t write_access = 2;
constexpr std::int32_t read_without_mapsection = 3;

bool messages_on() { return selection_messages_on(); }

// Compares exactly, so the name must be in the lower-case form of library_layer_name, which is how
// lslsetlockmodeC stores it.
bool in_lock_mode_zero(std::string_view full_name) {
  const auto& names = layer_scan().lock_mode_zero;
  return std::ranges::find(names, full_name) != names.end();
}

// Writing wins over the lock mode. With access 1, an armed scan of a layer in lock mode 0 gets 3,
// and the same layer unarmed gets 1; access 2 stays 2 in both cases.
std::int32_t cross_tile_access(std::int32_t access, bool armed, std::string_view full_name) {
  if (access == write_access) return write_access;
  return armed && in_lock_mode_zero(full_name) ? read_without_mapsection : read_access;
}

std::string library_layer_name(const LibraryName& parsed) {
  return lower(fmt::format("{}.{}.{}", parsed.database, parsed.library, parsed.layer));
}

/// Resets a channel, closing what it holds.
void close_channel(LayerScanChannel& channel) {
  // A cross-tile channel of 0 and a capture of -1 mean that none is held, so those are passed
  // over.
  if (channel.cross_tile > 0) cticlsC(channel.cross_tile);
  if (channel.capture >= 0) static_cast<void>(KEYLIST_Destroy(channel.capture));
  S_LSL_CloseObjectIndex(channel.object);
  channel = LayerScanChannel{};
}

// A managed table is list-backed only if its object index opens. Otherwise, like a name that is no
// managed table, it becomes a plain table step without a key list.
std::int32_t start_table(std::string_view name, std::int32_t access, LayerScanChannel& first) {
  const auto managed = managed_table_name(name);
  if (managed) {
    const auto index = S_LSL_OpenObjectIndex(*managed, access);
    if (index.handle > 0) {
      const auto list = current_list(*managed, table_class, "", VALSEL(SelectionItem::set_number));
      if (list < 0) {
        // No channel holds the index yet, so close_channel would not reach it; it has to be closed
        // before the list's failure code is returned.
        S_LSL_CloseObjectIndex(index);
        return list;
      }
      first = {.kind = StepSource::indexed_table, .list = list, .object = index, .access = access};
      first.name = *managed;
      layer_scan().list_backed = true;
      return 0;
    }
  }
  first = {.kind = StepSource::table, .access = access};
  first.name = DABFUL(DABPTH(name));
  return 0;
}

std::int32_t start_coverage(std::string_view name, std::int32_t selection_class,
                            std::string_view subclass, std::int32_t access,
                            LayerScanChannel& first) {
  const auto path = ANAME(trim_right(name), PathCode::directory);
  const auto has = coverage_has_class(path, selection_class, subclass);
  if (has < 0) {
    NONFTL("Coverage %1% not found.", path);
    return -1;
  }
  if (has == 0) {
    NONFTL("Coverage %1% does not have %2% feature class.", path,
           feature_class_name(selection_class));
    return -1;
  }
  first = {.kind = StepSource::coverage, .access = access};
  first.name = path;
  first.selection_class = selection_class;
  first.subclass = layer_key_text(subclass);
  return 0;
}

std::int32_t start_library(std::string_view name, std::int32_t selection_class,
                           std::string_view subclass, std::int32_t access, bool armed,
                           LayerScanChannel& first) {
  const auto has = lfcexiC(name, FeatureClass{selection_class}, subclass);
  // Class 6 with a subclass given is let through when lfcexiC answers 0, while a negative answer
  // still fails. Class 2 with an answer of 0 ends here with -1.
  if (has < 1 && !(selection_class == 6 && has == 0 && !is_blank(subclass))) {
    if (messages_on()) {
      NONFTL("Layer %1% does not have %2% feature class.", name,
             feature_class_name(selection_class));
    }
    libendC();
    return -1;
  }
  const auto parsed = LIBPRS(name);
  if (parsed.status < 0) return parsed.status;
  auto& scan = layer_scan();
  if (parsed.status == 0 && !parsed.database.empty()) {
    const auto full = library_layer_name(parsed);
    const auto list =
        current_list(full, selection_class, subclass, VALSEL(SelectionItem::set_number));
    // The lookup makes the list when there is none, so from here on the layer has a list in the
    // current set even if its keys turn out not to be reached through a cross-tile index.
    if (list < 0) return list;
    if (list_at(list, "lslstaC").cross_tile) {
      const auto channel = ctiopnC(full, FeatureClass{selection_class}, subclass, "OBJECT__ID",
                                   cross_tile_access(access, armed, full));
      if (channel < 1) return -12;
      // The channel's own name stays empty: the steps are named by their tiles, and
      // carry_into_step reads class and subclass from the list.
      first = {.kind = StepSource::indexed_library,
               .list = list,
               .cross_tile = channel,
               .access = access};
      scan.list_backed = true;
      return 0;
    }
  }
  const bool plain = parsed.database.empty();
  // Status 2 decides the kind before the database part is looked at. With status 0, "lib.roads"
  // without a database becomes plain_library, and "db.lib.roads" whose list is not cross-tile
  // becomes unindexed_library. The channel's list stays -1 in these cases.
  first = {.kind = parsed.status == 2 ? StepSource::registered_layer
                   : plain            ? StepSource::plain_library
                                      : StepSource::unindexed_library,
           .access = access};
  first.name = plain ? lower(fmt::format("{}.{}", parsed.library, parsed.layer))
                     : library_layer_name(parsed);
  first.selection_class = selection_class;
  first.subclass = layer_key_text(subclass);
  return 0;
}

/// Carries a channel's layer selection into the step as the class's selection there: false when a
/// key conversion fails.
bool carry_into_step(LayerScanChannel& channel, std::string_view step, bool force, bool table) {
  const auto& list = list_at(channel.list, "lslnxtC");
  const auto selection_class = list.selection_class;
  const std::string_view subclass = table ? "" : std::string_view(list.subclass);
  // A count of -1 stands for every key, so no bitmap is built and the step goes to SELCL1 instead.
  // A caller that needs the bitmap and the counts even then passes force.
  if (list.count == -1 && !force) {
    channel.step = {};
    channel.count = 0;
    channel.record_count = 0;
    static_cast<void>(SELCL1(step, selection_class, subclass));
    return true;
  }
  channel.record_count = class_record_count(step, selection_class, subclass);
  if (channel.record_count < 0) return false;
  channel.step = BITCRE();
  // The tile's own selection has to be copied in before the key conversion, which then sets the
  // bits of the listed keys on top of it.
  if (!layer_scan().tile_selection && !table) {
    const auto counts = SELMEM(step, selection_class, subclass);
    if (counts.selected > 0) static_cast<void>(BITCPY(SELBIT(), *channel.step));
  }
  // Added layers beyond the channel limit have a cross_tile of 0 here, which makes S_LSL_Keys2FID
  // open and close the index itself.
  const auto index = table ? channel.object.handle : channel.cross_tile;
  if (S_LSL_Keys2FID(channel.list, index, *channel.step) != 0) return false;
  channel.count = BITCNT(*channel.step, channel.record_count);
  SELUBM(step, selection_class, subclass, *channel.step, {channel.count, channel.record_count});
  return true;
}

std::int32_t next_single(std::string& name) {
  auto& scan = layer_scan();
  auto& first = scan.channels.front();
  // A table or coverage is a single step: the first call delivers it and the second reports the
  // end. Setting at_end matters because lslendC captures the step only when it is set.
  if (!scan.first_call) {
    scan.at_end = true;
    name.clear();
    scan.step.clear();
    return 1;
  }
  scan.first_call = false;
  if (first.kind == StepSource::indexed_table) {
    const auto& list = list_at(first.list, "lslnxtC");
    name = list.name;
    if (!restrict_table()) return 1;
    scan.step = name;
    return carry_into_step(first, name, false, true) ? 0 : 1;
  }
  name = first.name;
  scan.step = name;
  return 0;
}

/// The next tile of a library scan that the scan keeps, locked when the scan carries lists.
std::optional<std::string> next_tile(std::int32_t outside_selection, std::int32_t not_present) {
  auto& scan = layer_scan();
  std::string tile;
  while (libnxt2C(outside_selection, not_present, tile) == 0) {
    // Without key lists there is nothing to carry, so the tile goes back unlocked and without the
    // selection test below.
    if (!scan.list_backed) return tile;
    if (qlibslC() == 0) continue;
    scan.tile_lock = lock_tile(tile, scan.channels.front().access);
    // A tile that could not be locked is skipped and the loop goes on to the next, so the caller
    // gets no sign that it was left out.
    if (scan.tile_lock > 0) return tile;
  }
  return std::nullopt;
}

}  // namespace

// The state is built on first use and lives until the program ends, so the lock modes and the
// reserved channel capacity outlast a single scan.
LayerScanState& layer_scan() {
  static LayerScanState state;
  return state;
}

std::int32_t current_list(std::string_view name, std::int32_t selection_class,
                          std::string_view subclass, std::int32_t set_number) {
  const auto found = S_LSL_Find(name, selection_class, subclass, set_number);
  if (found >= 0) return found;
  // Only -1 means that no list matches. A lower code is a failed lookup and must not lead to a new
  // list being made.
  if (found < -1) return -10;
  const auto made = S_LSL_Create(name, selection_class, subclass, set_number, -1);
  return made < 0 ? -11 : made;
}

std::int32_t coverage_has_class(std::string_view name, std::int32_t selection_class,
                                std::string_view subclass) {
  if (!CEXIST(name)) return -1;
  const auto count = feature_count(name, selection_class, subclass);
  // A count that fails with no_source still passes as having the class; other failures and a count
  // of 0 do not. So 12 features give 1, and an empty class gives 0.
  return (count && *count > 0) || (!count && count.error() == CountFailure::no_source) ? 1 : 0;
}

// For a table the subclass is ignored and the table is opened to count its records.
// carry_into_step uses the result as the range of its bitmap count, so it must stop on -1.
std::int32_t class_record_count(std::string_view name, std::int32_t selection_class,
                                std::string_view subclass) {
  if (selection_class == table_class) {
    const auto table = DABOPN(DABPTH(name));
    return table ? record_count(*table) : -1;
  }
  const auto count = feature_count(name, selection_class, subclass);
  return count ? *count : -1;
}

std::optional<std::string> managed_table_name(std::string_view name) {
  const auto spec = tabspec_splitC(name);
  if (!spec) return std::nullopt;
  // The separators are written even around an empty part: without a library the name reads
  // "db@@dir!user!table". Lists are looked up by this text, so a change of form would miss the
  // existing ones.
  return lower(fmt::format("{}@{}@{}!{}!{}", spec->home.database, spec->home.library,
                           spec->table.directory, spec->table.user, spec->table.name));
}

std::int32_t lock_tile(std::string_view tile, std::int32_t access) {
  // Another process may hold the tile for a while: try quietly, and pass it over at last.
  messagC(0);
  std::int32_t lock = 0;
  // Stops at the first handle above 0; a lock gained on the third attempt leaves the other 57
  // unused. Negative results of the last attempt come back as 0.
  for (int attempt = 0; attempt < lock_attempts && lock < 1; ++attempt)
    lock = lock_layerC(tile, access);
  messagC(1);
  return lock > 0 ? lock : 0;
}

void release_tile_lock() {
  auto& lock = layer_scan().tile_lock;
  // Only handles above 1 are passed to unlock_layerC. The field is cleared in either case, so
  // lslnxt2C and lslendC can both call this without unlocking twice.
  if (lock > 1) unlock_layerC(lock);
  lock = 0;
}

std::int32_t lslstaC(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                     std::int32_t access) {
  auto& scan = layer_scan();
  // Ending the old scan also clears the operator, the box flag and the cross-tile mode, so
  // whatever is set up for a new scan must be set after the previous one has ended.
  if (scan.active) lslendC();
  // Taking the mode also disarms it, so it applies to this start alone, even if the start fails.
  const bool armed = std::exchange(scan.cross_tile_mode, false);
  if (scan.channels.capacity() == 0) scan.channels.reserve(channel_growth);
  const auto library = libstaC(name);
  if (library < 0) return library;
  // Filled apart from the shared state, so a failed start leaves the scan inactive and without
  // channels.
  LayerScanChannel first;
  scan.list_backed = false;
  std::int32_t status = 0;
  // A result of 1 means that the name is no library layer; class 0 then selects a table and other
  // classes a coverage.
  if (library == 1) {
    status = selection_class != 0 ? start_coverage(name, selection_class, subclass, access, first)
                                  : start_table(name, access, first);
  } else {
    status = start_library(name, selection_class, subclass, access, armed, first);
  }
  if (status != 0) {
    scan.list_backed = false;
    return status;
  }
  scan.channels.clear();
  scan.channels.push_back(std::move(first));
  scan.active = true;
  scan.first_call = true;
  scan.at_end = false;
  scan.step.clear();
  return 0;
}

std::int32_t lslsta_addC(std::string_view name, std::int32_t selection_class,
                         std::string_view subclass) {
  auto& scan = layer_scan();
  if (!scan.active) {
    MESRTN("lslsta_addC");
    NONFTL("Layer scan not open.");
    return -10;
  }
  const auto parsed = LIBPRS(name);
  if (parsed.status != 0) return parsed.status;
  if (parsed.database.empty()) return 0;
  if (lfcexiC(name, FeatureClass{selection_class}, subclass) < 1) {
    if (messages_on()) {
      NONFTL("Layer %1% does not have %2% feature class.", name,
             feature_class_name(selection_class));
    }
    return -1;
  }
  const auto full = library_layer_name(parsed);
  const auto list =
      current_list(full, selection_class, subclass, VALSEL(SelectionItem::set_number));
  if (list < 0) return list;
  // A list already in the scan is not added again, since its keys would then be carried into every
  // tile twice. The caller gets 0, as for a layer that was added.
  const bool used =
      std::ranges::any_of(scan.channels, [&](const auto& c) { return c.list == list; });
  if (used || !list_at(list, "lslsta_addC").cross_tile) return 0;
  std::int32_t channel = 0;
  // The size includes the layer that started the scan. At size 6 the new layer becomes the seventh
  // channel and still opens its index; at size 7 it keeps 0.
  if (scan.channels.size() < channels_with_index) {
    channel = ctiopnC(full, FeatureClass{selection_class}, subclass, "OBJECT__ID",
                      read_without_mapsection);
    if (channel < 1) return -12;
  }
  // Growing may move the channels, so no reference to one may be held across this call.
  if (scan.channels.size() == scan.channels.capacity()) {
    scan.channels.reserve(scan.channels.size() + channel_growth);
  }
  // The kind is copied from the first channel and list_backed is left alone, so added layers are
  // carried into the tiles only if the first layer is list-backed.
  scan.channels.push_back(
      {.kind = scan.channels.front().kind, .list = list, .cross_tile = channel});
  return 0;
}

std::int32_t lslnxt2C(std::int32_t outside_selection, std::int32_t not_present, std::int32_t force,
                      std::string& name) {
  release_tile_lock();
  auto& scan = layer_scan();
  if (!scan.active) {
    scan.at_end = true;
    return 1;
  }
  const auto kind = scan.channels.front().kind;
  if (!is_tiled(kind)) return next_single(name);
  if (scan.first_call) {
    scan.first_call = false;
    // Returns without setting at_end, so lslendC will not capture a step.
    if (!restrict_tiles()) {
      name.clear();
      return 1;
    }
  }
  // Must run before the next tile is fetched, because the step name and the channels' bitmaps and
  // counts are then overwritten.
  static_cast<void>(S_LSL_CaptureTile());
  const auto tile = next_tile(outside_selection, not_present);
  if (!tile) {
    scan.step.clear();
    scan.at_end = true;
    name.clear();
    return 1;
  }
  scan.step = *tile;
  name = *tile;
  if (!scan.list_backed) return 0;
  for (auto& channel : scan.channels) {
    // A failed conversion ends the walk with at_end still false. The tile's lock is held until the
    // next call or lslendC.
    if (!carry_into_step(channel, *tile, force != 0, false)) return 1;
  }
  return 0;
}

void lslendC() {
  auto& scan = layer_scan();
  if (!scan.active) return;
  // For a table or coverage this is the only capture in the scan, as next_single makes none. A
  // caller that leaves its loop early skips it.
  if (scan.at_end) static_cast<void>(S_LSL_CaptureTile());
  if (is_tiled(scan.channels.front().kind)) libendC();
  // Runs while the operator, the tiles and the channels with their captures still stand; the
  // resets and closings below must stay after it.
  static_cast<void>(S_LSL_Commit());
  scan.active = false;
  scan.at_end = false;
  scan.list_backed = false;
  scan.op = ScanOperator::none;
  scan.tiles = {};
  scan.tile_count = 0;
  scan.step.clear();
  for (auto& channel : scan.channels)
    close_channel(channel);
  scan.channels.clear();
  scan.box_set = false;
  // Covers a caller that stopped in the middle of a scan with a tile still locked.
  release_tile_lock();
  scan.cross_tile_mode = false;
}

// Outside a scan, and for a table or coverage, the answer is 1; only tiled layers ask the library
// scan.
std::int32_t lslqslC() {
  const auto& scan = layer_scan();
  if (scan.channels.empty()) return 1;
  const auto kind = scan.channels.front().kind;
  return is_tiled(kind) ? qlibslC() : 1;
}

// Call it while no scan is active: lslendC clears the mode, and lslstaC calls lslendC first when a
// scan is still open.
void lslctimodeC() { layer_scan().cross_tile_mode = true; }

// Mode 1 is the default and is kept as absence from the list; only layers in mode 0 are stored.
// The list survives the end of a scan and affects the first layer's index only when the scan is
// armed and not writing.
std::int32_t lslsetlockmodeC(std::string_view name, std::int32_t mode) {
  if (mode != 0 && mode != 1) {
    MESRTN("lslsetlockmodeC");
    NONFTL("Invalid layer lock mode value.");
    return -1;
  }
  const auto parsed = LIBPRS(name);
  if (parsed.status < 0) return parsed.status;
  if (parsed.status != 0 || parsed.database.empty()) {
    NONFTL("%1% is not an Quillary library layer.", name);
    return -1;
  }
  const auto full = library_layer_name(parsed);
  auto& names = layer_scan().lock_mode_zero;
  const auto found = std::ranges::find(names, full);
  // Testing the search result keeps a name from being stored twice and makes repeated calls change
  // nothing.
  if (mode == 0 && found == names.end()) names.push_back(full);
  if (mode == 1 && found != names.end()) names.erase(found);
  return 0;
}

// Answers 0 both for a layer set to mode 0 and for a name that is no managed library layer; a
// managed layer that was never set gives 1.
std::int32_t lslgetlockmodeC(std::string_view name) {
  const auto parsed = LIBPRS(name);
  if (parsed.status != 0 || parsed.database.empty()) return 0;
  return in_lock_mode_zero(library_layer_name(parsed)) ? 0 : 1;
}

// Takes effect only between lslstaC and lslendC on a tiled layer; at other times it does nothing.
void lslmapeC() {
  const auto& scan = layer_scan();
  if (scan.active && is_tiled(scan.channels.front().kind)) libmapeC();
}

}  // namespace zor::drawing::selections
