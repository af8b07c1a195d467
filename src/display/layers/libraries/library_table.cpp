/*
 * Sets, drops and looks up map libraries in the numbered slots of the shared `library_state()`.
 * `LIBOPN` checks its arguments and passes each to `set_library`, which places the library, enters
 * its layer names in the name index and reads its tiles, while a `SlotUndo` stands ready to take
 * partial entries back. `drop_library` and `LIBFIN` release what a set slot holds. `is_set` is
 * turned on last and decides whether a search sees the slot. `LIBINI` has to run first, because it
 * creates the name index that setting and dropping write to.
 */
#include "display/layers/libraries/library_table.h"

#include <cmath>
#include <limits>
#include <vector>

#include "display/layers/libraries/cross_tile_indexes.h"
#include "display/layers/libraries/library_ids.h"
#include "display/layers/libraries/library_scans.h"
#include "display/layers/libraries/library_state.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/scratch.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/record.h"
#include "support/text.h"
#include "zorlib/libraries/database_definition.h"
#include "zorlib/libraries/layer_tables.h"
#include "zorlib/libraries/table_specification.h"
#include "zorlib/libraries/tilings.h"

namespace zor::layers {
namespace {

constexpr std::size_t most_arguments = 100;

[[noreturn]] void fatal_in(std::string_view routine, std::string_view text) {
  MESRTN(routine);
  FATAL("%1%", text);
}

// Cuts before trimming, so blanks that end up last after the cut go too: "ab cd" at width 3 gives
// "AB".
std::string fitted(std::string_view text, std::size_t width) {
  return upper(trim_right(text.substr(0, std::min(text.size(), width))));
}

/// The database qualifier of a managed name: the part before its first period, a leading period
/// passed over.
std::string qualifier_of(std::string_view argument) {
  // ".db.towns" and "db.towns" both give "DB"; a name without a further period gives an empty
  // qualifier.
  if (argument.starts_with('.')) argument.remove_prefix(1);
  const auto point = argument.find('.');
  return point == std::string_view::npos ? std::string() : upper(argument.substr(0, point));
}

/// What a library argument entered before it was refused, taken back again so that the slot is
/// left as it was.
class SlotUndo {
 public:
  explicit SlotUndo(std::int32_t slot) : slot_(slot) {}
  SlotUndo(const SlotUndo&) = delete;
  SlotUndo& operator=(const SlotUndo&) = delete;
  // Runs on each early return of `set_library`. The managed pair is removed by the slot's database
  // and name, so these must still be the refused library's. `is_set` needs no care, as it is not
  // yet on.
  ~SlotUndo() {
    if (kept_) return;
    auto& state = library_state();
    for (const auto& key : names_)
      static_cast<void>(MTDEL(*state.name_index, key, slot_));
    LibrarySlot& slot = library_slot(slot_);
    if (managed_) tabspec_removeC(slot.database, slot.name);
    if (slot.tiling >= 0) TILING_FREE_F(slot.tiling);
    slot.tiling = -1;
    slot.tile_bitmap = {};
    slot.tile_ids.clear();
  }

  // Called only after the pair was added; otherwise the undo would remove a pair this call never
  // entered.
  void managed_pair() { managed_ = true; }
  void name(const Key& key) { names_.push_back(key); }
  void keep() { kept_ = true; }

 private:
  std::int32_t slot_;
  bool managed_ = false;
  bool kept_ = false;
  std::vector<Key> names_;
};

bool library_found(std::string_view argument) {
  if (LDEXIS(argument)) return true;
  // A bare word comes back unchanged from `LIBNAM`. As it is not in the catalogue either, there is
  // no place left to look.
  if (LIBNAM(argument).name == argument) return false;
  const std::string workspace = LIBDBW(argument);
  // A directory with an INDEX coverage will do without a workspace, the same fallback
  // `place_library` takes.
  return WRKEXI(workspace) || CEXIST(EJOIN(EDIR(workspace), "index"));
}

struct SplitName {
  std::string database;
  std::string library;
};

// The lowest matching slot number, or 0. The database counts only for a tiled library: a plain
// TOWNS is found whatever qualifier was given, a tiled one only under its own database.
std::int32_t find_slot(const SplitName& split) {
  for (std::int32_t number = 1; number <= library_slots; ++number) {
    const LibrarySlot& slot = library_slot(number);
    if (slot.is_set && trim_right(slot.name) == trim_right(split.library) &&
        (!slot.tiled || slot.database == split.database)) {
      return number;
    }
  }
  return 0;
}

/// Whether a library of the slot's name is set already, as when one call names it twice: a
/// second slot would hold its layers twice. Reported.
bool set_already(const LibrarySlot& slot, std::string_view argument) {
  // The slot being filled is not yet set, so it cannot find itself here.
  if (find_slot({slot.database, slot.name}) == 0) return false;
  NONFTL("Library %1% already set.", argument);
  return true;
}

/// Where the library lies and how it was named; false when it has no workspace, or when a library
/// of its name is set already.
bool place_library(LibrarySlot& slot, SlotUndo& undo, std::string_view argument) {
  slot.name = upper(argument);
  slot.origin = LibraryOrigin::catalogue;
  slot.tiled = false;
  slot.database.clear();
  // The catalogue is asked first, so a catalogue name wins over any other reading of the argument.
  if (auto location = LDREAD(argument)) {
    slot.location = std::move(*location);
    return !set_already(slot, argument);
  }
  const LibraryArgument named = LIBNAM(argument);
  slot.name = upper(named.name);
  slot.location = LIBDBW(argument);
  if (named.kind == 1) {
    slot.tiled = true;
    slot.database = qualifier_of(argument);
  }
  // Tested before the managed pair is added. If a duplicate were refused afterwards, the undo
  // would remove the pair that the library already set depends on.
  if (set_already(slot, argument)) return false;
  if (slot.tiled) {
    static_cast<void>(tabspec_addC(slot.database, slot.name));
    undo.managed_pair();
  }
  slot.origin = LibraryOrigin::given;
  if (WRKEXI(slot.location)) {
    // A path names the library's DATABASE workspace or the directory that holds it; the library
    // lies where the catalogue would place it, in that directory, which its tiles, templates
    // and tables are found from.
    if (!slot.tiled) slot.location = EDIR(slot.location);
    return true;
  }
  // Without a workspace, its directory still serves when it holds an INDEX coverage.
  const std::string directory = EDIR(slot.location);
  if (CEXIST(EJOIN(directory, "index"))) {
    slot.location = directory;
    slot.origin = LibraryOrigin::index_directory;
    return true;
  }
  WARN("No DATABASE workspace found for %1%, library not set.", argument);
  return false;
}

/// The keys of the library's layer names, "INDEX" last; nothing when its "layers" table cannot be
/// read whole.
std::optional<std::vector<Key>> layer_keys(const LibrarySlot& slot) {
  const Table layers = MLOPEN(slot.location, LibraryTable::layers);
  const auto name_item = layers ? DABEXI(*layers, "NAME") : std::nullopt;
  if (!name_item) return std::nullopt;
  std::vector<Key> keys;
  Record row = DABIBF(*layers);
  for (int record = 1; record <= record_count(*layers); ++record) {
    const ReadStatus read = DABGET(*layers, record, row);
    // Deleted records are passed over, but any other failed read gives up the whole list, so that
    // a library is not entered with part of its layers.
    if (read == ReadStatus::deleted) continue;
    if (read != ReadStatus::ok) return std::nullopt;
    keys.push_back(layer_key(row.text(*name_item)));
  }
  // INDEX is no record of the "layers" table, yet it can be scanned like a layer, so its name is
  // added by hand.
  keys.push_back(layer_key("INDEX"));
  return keys;
}

bool enter_layer_names(const LibrarySlot& slot, SlotUndo& undo, std::int32_t number) {
  const auto keys = layer_keys(slot);
  if (!keys) {
    NONFTL("Unable to open LAYERS for %1%, Library not set", slot.name);
    return false;
  }
  // The keys were all read before the first is entered. Each is stored with the slot number, so a
  // layer name found in several libraries has one entry for each, and dropping one library leaves
  // the others' entries.
  for (const Key& key : *keys) {
    static_cast<void>(MTADD(*library_state().name_index, key, number));
    undo.name(key);
  }
  return true;
}

/// The INDEX-ID of every tile record; nothing when one is unreadable or no 32-bit whole number.
std::optional<std::vector<std::int32_t>> tile_ids_of(TableHandle index) {
  const auto id_item = DABEXI(index, "INDEX-ID");
  if (!id_item) return std::nullopt;
  const int count = record_count(index);
  // One entry more than there are records, so that a record number is the index. Four records give
  // entries 0 to 4, of which 0 and 1 stay 0, since tiles begin at record 2.
  std::vector<std::int32_t> ids(static_cast<std::size_t>(count) + 1, 0);
  Record row = DABIBF(index);
  for (int record = 2; record <= count; ++record) {
    if (DABGET(index, record, row) != ReadStatus::ok) return std::nullopt;
    const double id = std::trunc(row.number(*id_item));
    // Checked before the conversion, because converting a double outside the 32-bit range to an
    // integer is undefined.
    if (!std::isfinite(id) || id < std::numeric_limits<std::int32_t>::min() ||
        id > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    ids[static_cast<std::size_t>(record)] = static_cast<std::int32_t>(id);
  }
  return ids;
}

bool read_tiles(LibrarySlot& slot) {
  if (slot.tiled) {
    const auto loaded = TILING_LOAD_F(EJOIN(slot.location, "tiles.ts"));
    if (loaded.status != 0) {
      NONFTL("Unable to load tiling scheme for library %1%.", slot.name);
      return false;
    }
    // Stored at once, so that the undo frees the tiling if the INDEX table fails below.
    slot.tiling = loaded.handle;
  }
  const Table index = MLOPEN(slot.location, LibraryTable::index);
  if (!index) {
    NONFTL("Unable to access INDEX coverage for library %1%.", slot.name);
    return false;
  }
  std::int32_t count = record_count(*index);
  if (!slot.tiled) {
    slot.tile_bitmap = BITCRE();
    // Inverting a new bitmap turns every tile on, so a scan of a plain library starts out
    // unrestricted.
    static_cast<void>(BITNOT(*slot.tile_bitmap));
    slot.tile_count = count;
    return true;
  }
  auto ids = tile_ids_of(*index);
  if (!ids) {
    NONFTL("Unable to access INDEX coverage for library %1%.", slot.name);
    return false;
  }
  slot.tile_ids = std::move(*ids);
  // Tiles of a tiled library are counted by the tiling, not by INDEX records, and the two counts
  // may differ. For a plain library above, the count is the number of records, the first included.
  slot.tile_count = TILING_INFORMATION_F(slot.tiling, 1);
  return true;
}

bool set_library(std::int32_t number, std::string_view argument) {
  LibrarySlot& slot = library_slot(number);
  // Made before anything is entered, so every return below that does not reach `keep` cleans the
  // slot.
  SlotUndo undo(number);
  if (!place_library(slot, undo, argument)) return false;
  const auto extent = BOXGET(MLNAME(slot.location, "", LibraryPart::index));
  if (!extent) {
    WARN("Unable to access INDEX coverage, library %1% not set.", argument);
    return false;
  }
  slot.extent = *extent;
  // Names go in before the tiles are read; when the tiles fail, the undo deletes the names again.
  if (!enter_layer_names(slot, undo, number) || !read_tiles(slot)) return false;
  slot.is_set = true;
  slot.key_count = 0;
  slot.key_mark = 0;
  undo.keep();
  return true;
}

/// Drops a set slot; false when its layers cannot be read, and it stays set.
bool drop_library(std::int32_t number) {
  LibrarySlot& slot = library_slot(number);
  // The keys are read before anything is released, so a failure here leaves the library set and
  // whole.
  const auto keys = layer_keys(slot);
  if (!keys) {
    NONFTL("Unable to open LAYERS for %1%, Library not dropped.", slot.name);
    return false;
  }
  for (const Key& key : *keys)
    static_cast<void>(MTDEL(*library_state().name_index, key, number));
  slot.tile_bitmap = {};
  slot.is_set = false;
  if (slot.tiled) {
    tabspec_removeC(slot.database, slot.name);
    if (slot.tiling >= 0) TILING_FREE_F(slot.tiling);
    slot.tiling = -1;
    slot.tile_ids.clear();
  }
  return true;
}

// "towns" gives no database and TOWNS; "db.towns" and ".db.towns" give DB and TOWNS; ".towns"
// gives TOWNS for both. Only the first separating period splits, so "a.b.c" gives A and B.C.
SplitName split_for_search(std::string_view name) {
  auto point = name.find('.');
  if (point == std::string_view::npos) return {{}, upper(name)};
  std::size_t start = 0;
  if (point == 0) {
    start = 1;
    point = name.find('.', 1);
    if (point == std::string_view::npos) return {upper(name.substr(1)), upper(name.substr(1))};
  }
  return {upper(name.substr(start, point - start)), upper(name.substr(point + 1))};
}

// TOWNS.ROADS for a plain library, DB.TOWNS.ROADS for a tiled one.
std::string full_layer_name(const LibrarySlot& slot, std::string_view layer) {
  const std::string base = std::string(trim_right(slot.name)) + "." + std::string(layer);
  return slot.tiled ? std::string(trim_right(slot.database)) + "." + base : base;
}

}  // namespace

LibraryState& library_state() {
  static LibraryState state;
  return state;
}

// Names alike in their first 16 characters share a key: ADMINISTRATIVE_BOUNDARIES is entered as
// ADMINISTRATIVE_B. A hit in the name index therefore does not prove the full name.
Key layer_key(std::string_view layer) { return {0, fitted(layer, layer_key_width)}; }

void LIBINI() {
  HIDINI();
  static_cast<void>(LIDSET({}, {}, {}, IdMessages::off));
  auto& state = library_state();
  for (auto& slot : state.slots)
    slot.is_set = false;
  state.scan = {};
  state.name_index_file = SCRNAM();
  state.name_index =
      MTCRE(state.name_index_file, KeyKind::text, static_cast<std::int32_t>(layer_key_width));
  if (!state.name_index) fatal_in("LIBINI", "Unable to create layer name index.");
  CTIINI();
}

// Unlike `drop_library` it reads no "layers" table and deletes no single key, since the whole name
// index goes. The index is closed before its file is deleted.
void LIBFIN() {
  auto& state = library_state();
  for (std::int32_t number = 1; number <= library_slots; ++number) {
    LibrarySlot& slot = library_slot(number);
    if (!slot.is_set) continue;
    slot.is_set = false;
    slot.tile_bitmap = {};
    if (slot.tiled) {
      tabspec_removeC(slot.database, slot.name);
      if (slot.tiling >= 0) TILING_FREE_F(slot.tiling);
      slot.tiling = -1;
      slot.tile_ids.clear();
    }
  }
  state.scan = {};
  if (state.name_index) static_cast<void>(MTCLS(state.name_index.release()));
  if (!state.name_index_file.empty()) static_cast<void>(MDELET(state.name_index_file));
  CTIFIN();
}

OpenStatus LIBOPN(std::span<const std::string> arguments) {
  if (arguments.empty()) fatal_in("LIBALL", "Bad library name count.");
  if (arguments.size() > most_arguments) {
    NONFTL("Too many libraries specified.");
    return OpenStatus::too_many;
  }
  bool already = false;
  // Every argument is looked at before returning, so all offending names are reported in one call.
  // Nothing is set until this pass and the next have both succeeded.
  for (const auto& argument : arguments) {
    if (LIBFND(argument).slot != 0) {
      NONFTL("Library %1% already set.", argument);
      already = true;
    }
  }
  if (already) return OpenStatus::already_set;
  bool missing = false;
  for (const auto& argument : arguments) {
    if (!library_found(argument)) {
      NONFTL("Library %1% not found.", argument);
      missing = true;
    }
  }
  if (missing) return OpenStatus::not_found;
  std::int32_t cursor = 1;
  for (const auto& argument : arguments) {
    while (cursor <= library_slots && library_slot(cursor).is_set)
      ++cursor;
    if (cursor > library_slots) {
      WARN("More than %1% libraries at once, %2% not set.", library_slots, argument);
      // Goes on instead of stopping, so each library left over gets its own warning.
      continue;
    }
    // The cursor moves only on success; a refused library leaves its slot free for the next
    // argument. The call still ends with `ok`, so callers learn of a refusal from the messages or
    // from `LIBFND`.
    if (set_library(cursor, argument)) ++cursor;
  }
  return OpenStatus::ok;
}

// An empty list drops every library that is set. With names, one that is not found keeps all of
// them from being dropped.
CloseStatus LIBCLS(std::span<const std::string> names) {
  if (names.size() > most_arguments) {
    NONFTL("Too many libraries specified.");
    return CloseStatus::too_many;
  }
  const auto& slots = library_state().slots;
  const bool any_set = std::ranges::any_of(slots, [](const LibrarySlot& s) { return s.is_set; });
  if (!any_set && !names.empty()) {
    NONFTL("No libraries currently set.");
    return CloseStatus::none_set;
  }
  std::vector<std::int32_t> chosen;
  bool missing = false;
  for (const auto& name : names) {
    const auto found = LIBFND(name);
    if (found.slot == 0) {
      NONFTL("%1% not found.", name);
      missing = true;
    }
    chosen.push_back(found.slot);
  }
  if (missing) return CloseStatus::not_found;
  if (names.empty()) {
    for (std::int32_t number = 1; number <= library_slots; ++number) {
      if (library_slot(number).is_set) chosen.push_back(number);
    }
  }
  for (const auto number : chosen)
    static_cast<void>(drop_library(number));
  return CloseStatus::ok;
}

// The search uses the names at full length; only the returned parts are cut to 32 characters. Slot
// 0 means not set.
FoundLibrary LIBFND(std::string_view name) {
  auto split = split_for_search(name);
  const std::int32_t slot = find_slot(split);
  return {fitted(split.database, library_name_width), fitted(split.library, library_name_width),
          slot};
}

// Splits at the first period even when it leads: ".towns" gives an empty database here, where
// `LIBFND` would take TOWNS for it. That still finds a plain library, whose database is not
// compared. The location is cut to 128 characters.
std::optional<std::string> LIBLOC(std::string_view name) {
  const auto point = name.find('.');
  const SplitName split =
      point == std::string_view::npos
          ? SplitName{{}, upper(name)}
          : SplitName{upper(name.substr(0, point)), upper(name.substr(point + 1))};
  const std::int32_t slot = find_slot(split);
  if (slot == 0) return std::nullopt;
  return library_slot(slot).location.substr(0, location_width);
}

// The kind tells how the argument was written: 1 resolved by `QLJOIN`, 2 a bare name, 3 a path to
// the library, 4 a path to its database workspace. "/maps/towns" and "/maps/towns/database" both
// name towns, as kinds 3 and 4.
LibraryArgument LIBNAM(std::string_view argument) {
  if (const auto resolved = QLJOIN(argument)) return {EFILE(*resolved), 1};
  const std::string file = EFILE(argument);
  if (file == argument) return {std::string(argument), 2};
  if (lower(file) != "database") return {file, 3};
  return {EFILE(EDIR(argument)), 4};
}

// Takes the same cases as `LIBNAM` and has to stay in step with it. A bare name has no workspace
// and gives an empty string; "/maps/towns" gives the database below it; a path already ending in
// "database", in any case of letters, is returned as it is.
std::string LIBDBW(std::string_view argument) {
  if (auto resolved = QLJOIN(argument)) return std::move(*resolved);
  const std::string file = EFILE(argument);
  if (file == argument) return {};
  if (lower(file) != "database") return EJOIN(argument, "database");
  return std::string(argument);
}

LibraryValue LIBVAL(std::int32_t option) {
  const auto& scan = library_state().scan;
  if (option == 1) return {scan.position != -1 ? 1 : 0, {}};
  // Without a scan all other options give the default value, the slot counts of 8 and 9 included.
  if (scan.position == -1) return {};
  const LibrarySlot& slot = library_slot(scan.library);
  switch (option) {
    case 2:
      // 4 is a scan of the INDEX coverage, 1 a plain library, 2 a tiled one and 3 a managed layer.
      if (scan.table < 0) return {4, {}};
      return {slot.tiled ? (scan.managed ? 3 : 2) : 1, {}};
    case 3: return {0, scan.path};
    case 4: return {0, full_layer_name(slot, scan.layer)};
    case 5: return {0, slot.database};
    case 6: return {0, slot.name};
    case 7: return {0, scan.layer};
    case 8: return {library_slots, {}};
    case 9:
      return {static_cast<std::int32_t>(std::ranges::count_if(
                  library_state().slots, [](const LibrarySlot& s) { return s.is_set; })),
              {}};
    case 10: return {scan.position, {}};
    // The number of the pre-selection bitmap, or -1 when there is none and every tile counts as
    // selected.
    case 11: return {scan.selection ? (*scan.selection).number : -1, {}};
    case 13: return {slot.tile_count, {}};
    // Every tile bitmap a scan hands out or takes is numbered by scan position: none needs
    // converting.
    case 14: return {0, {}};
    default: break;
  }
  MESRTN("LIBVAL");
  FATAL("Illegal option code: %1%", option);
}

// Only option 12 looks at the slot; 1 to 11 and 13 are passed on to `LIBVAL` and concern the
// running scan.
LibraryValue LIBVAL2(std::int32_t option, std::int32_t slot) {
  if (option != 12) {
    if (option >= 1 && option <= 13) return LIBVAL(option);
    MESRTN("LIBVAL");
    FATAL("Illegal option code: %1%", option);
  }
  // -1 stands for a slot out of range, one not set and one holding a plain library alike.
  if (slot < 1 || slot > library_slots) return {-1, {}};
  const LibrarySlot& held = library_slot(slot);
  return {held.is_set && held.tiled ? held.tiling : -1, {}};
}

std::int32_t libopnC(std::string_view name) {
  const std::array names{std::string(name)};
  return static_cast<std::int32_t>(LIBOPN(names));
}

std::int32_t libclsC(std::string_view name) {
  const std::array names{std::string(name)};
  return static_cast<std::int32_t>(LIBCLS(names));
}

}  // namespace zor::layers
