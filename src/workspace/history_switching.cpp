/*
 * Switches history keeping on and off for a coverage and reports whether coverages, layers and
 * whole libraries have it. For a class with an attribute table, history means a create__id item
 * and a history table, plus history forms of the files that history_files lists. qlh_enable makes
 * the files before it touches a table and then seeds polygon history; qlh_disable_with takes it
 * all away class by class. The state calls build on one another from class to library, with
 * CommonState folding several answers into one. Callers take a negative result as a failure and
 * stop.
 */
#include "workspace/history_switching.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/history_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"
#include "zorlib/libraries/tilings.h"

namespace zor {
namespace {

using namespace history_failure;
using enum FeatureClass;

constexpr std::string_view create_id = "create__id";
constexpr std::string_view lock_id = "lock__id";

const ItemDefinition create_id_item{
    .name = std::string(create_id), .type = ItemType::binary, .width = 4, .output_width = 10};

/// A class of the coverage that can keep history.
struct HistoryClass {
  FeatureClass feature_class;
  std::string subclass;
};

/// The classes that have attribute tables, but for tics, links and annotation without a
/// subclass, in the coverage's order; nothing without a coverage.
std::optional<std::vector<HistoryClass>> history_classes(std::string_view cover) {
  const auto entries = copenC(cover);
  if (!entries) return std::nullopt;
  std::vector<HistoryClass> classes;
  for (const CoverageEntry& entry : *entries) {
    const FeatureClass c = entry.feature_class;
    // Boundary tables are left out as well. A class needs its attribute table because the item is
    // added there and the history table goes with it.
    if (entry.state != ClassState::with_table || c == tic || c == link || c == boundary) continue;
    if (c == annotation && is_blank(entry.subclass)) continue;
    classes.push_back({c, entry.subclass});
  }
  return classes;
}

/// The attribute table of a class, or for `FeatureClass::table` the table that `cover` names.
TableName class_table(std::string_view cover, FeatureClass feature_class,
                      std::string_view subclass) {
  // For a table the path in cover is the whole name and subclass is ignored; qlh_library_state
  // relies on this for the tables of workspaces.
  if (feature_class == table) return DABPTH(cover);
  return DABCOV(DABZOR(cover), feature_class, subclass);
}

/// What a table has of its history; nothing when it does not open.
struct TableHistory {
  bool has_item = false;
  bool history_on = false;
};

// Both facts are read before a caller changes anything, so qlh_add_item and qlh_drop_item still
// know afterwards what was there at the start. They are independent: the item may be present while
// history is off.
std::optional<TableHistory> table_history(const TableName& name) {
  const Table opened = DABOPN(name);
  if (!opened) return std::nullopt;
  return TableHistory{DABEXI(*opened, create_id).has_value(), dabhfeC(name)};
}

/// A history file of a class, with what is said when it cannot be made or removed.
struct HistoryFile {
  CoverageFile kind;
  std::string_view not_made;
  std::string_view not_dropped;
};

constexpr HistoryFile point_labels{CoverageFile::labels,
                                   "Unable to create historical label file for coverage.",
                                   "Unable to frop historical label file for coverage."};
constexpr HistoryFile arc_file{CoverageFile::arcs,
                               "Unable to create historical arc file for coverage.",
                               "Unable to drop historical arc file for coverage."};
constexpr HistoryFile polygon_labels{CoverageFile::labels,
                                     "Unable to create historical label file for coverage.",
                                     "Unable to drop historical polygon label file for coverage."};
constexpr HistoryFile polygon_centroids{CoverageFile::centroids,
                                        "Unable to create historical CNT file for coverage.",
                                        "Unable to drop historical polygon CNT file for coverage."};
constexpr HistoryFile polygon_outlines{CoverageFile::polygons,
                                       "Unable to create historical polygon pal file for coverage.",
                                       "Unable to drop historical polygon pal file for coverage."};
constexpr HistoryFile annotation_file{CoverageFile::annotation,
                                      "Unable to create annotation file for coverage.",
                                      "Unable to drop annotation file for coverage."};
constexpr HistoryFile region_outlines{CoverageFile::polygons,
                                      "Unable to create historical region pal file for coverage.",
                                      "Unable to drop historical region pal file for coverage."};
constexpr HistoryFile region_members{CoverageFile::region_members,
                                     "Unable to create historical region rxp file for coverage.",
                                     "Unable to drop historical region rxp file for coverage."};

// An empty span marks a class whose history lies in its table alone; the loops of qlh_enable and
// qlh_disable_with then have no files to go through. The arrays are static so that the returned
// span outlives the call.
std::span<const HistoryFile> history_files(FeatureClass feature_class) {
  static constexpr std::array point_files{point_labels};
  static constexpr std::array arc_files{arc_file};
  static constexpr std::array polygon_files{polygon_centroids, polygon_labels, polygon_outlines};
  static constexpr std::array annotation_files{annotation_file};
  static constexpr std::array region_files{region_outlines, region_members};
  switch (feature_class) {
    case point: return point_files;
    case arc: return arc_files;
    case polygon: return polygon_files;
    case annotation: return annotation_files;
    case region: return region_files;
    default: return {};
  }
}

/// Closes a channel just made; fails when it was not.
template <class Channel>
Status made(Channel channel) {
  // The result of closing is passed on, so a file that opens but cannot be finished counts as not
  // made.
  return channel ? channel.close() : Status::failed;
}

/// Makes the empty history form of a file through the class's own call.
Status create_history_file(std::string_view cover, FeatureClass feature_class,
                           const HistoryFile& file, std::string_view subclass) {
  constexpr auto history = FileVariant::history;
  switch (file.kind) {
    case CoverageFile::labels: return made(LABCRE(cover, history));
    case CoverageFile::arcs: return made(ARCCRE(cover, history));
    case CoverageFile::centroids: return made(CNTCRE(cover, history));
    case CoverageFile::annotation: return made(ANNCRE(cover, subclass, history));
    case CoverageFile::region_members: return made(RXPCRE(cover, subclass, history));
    case CoverageFile::polygons:
      // Polygons and regions share this file kind, so the class decides: a region's outlines
      // belong to a subclass, a polygon's to the coverage as a whole.
      return feature_class == region ? made(palcre3C(cover, subclass, history))
                                     : made(PALCRE(cover, PolygonFile::history));
    default: return Status::failed;
  }
}

/// A region's outlines are named as the base library names them; the other files by their kind.
std::string history_path(std::string_view cover, FeatureClass feature_class,
                         const HistoryFile& file, std::string_view subclass) {
  if (feature_class == region && file.kind == CoverageFile::polygons)
    return FNAME(cover, subclass, PathCode::region_polygons_history);
  return coverage_file(cover, file.kind, subclass, FileVariant::history);
}

/// The first state is the reference; a failure, a mixture or a state that differs ends the walk.
class CommonState {
 public:
  /// False once the walk is decided.
  bool add(int state) {
    // Callers must stop adding once false comes back, since a state added after a failure could
    // overwrite its code.
    if (state < 0) {
      result_ = state;
      return false;
    }
    // On, on, off takes the first as reference and ends as history_mixed at the third; on, on
    // stays on. With nothing added the answer is history_off, so a coverage without suitable
    // classes counts as off.
    if (!reference_) {
      reference_ = state;
      result_ = state;
    } else if (state != *reference_) {
      result_ = history_mixed;
      return false;
    }
    return true;
  }
  [[nodiscard]] int result() const { return result_; }

 private:
  std::optional<int> reference_;
  int result_ = history_off;
};

/// The tables of a workspace's table directory but the history tables.
std::optional<std::vector<TableName>> workspace_tables(std::string_view workspace) {
  const TableName place{.directory = EJOIN(ANAME(workspace, PathCode::directory), "dabl")};
  const auto entries = DABOD0(DABBD0(place));
  if (!entries) return std::nullopt;
  std::vector<TableName> tables;
  for (const DirectoryEntry& entry : *entries) {
    if (entry.deleted) continue;
    const TableName name = place.sibling(entry.name);
    // A history table would otherwise be judged as a table of its own and could turn the library's
    // answer to mixed.
    if (is_history_table(name)) continue;
    tables.push_back(name);
  }
  return tables;
}

}  // namespace

int qlh_add_item(std::string_view cover, FeatureClass feature_class, std::string_view subclass) {
  const TableName name = class_table(cover, feature_class, subclass);
  const auto before = table_history(name);
  if (!before) return table_not_opened;
  // An existing item is kept as it is, so on a table that has both item and history the whole call
  // changes nothing.
  if (!before->has_item && additC(name, create_id_item) != AddItemStatus::ok) {
    return item_not_added;
  }
  if (before->history_on) return 0;
  if (dabhfaC(name) != Status::ok) {
    // Only an item added here goes again: one that was there holds the table's own values.
    if (!before->has_item) (void)dropitC(name, create_id);
    return history_table_not_made;
  }
  return 0;
}

int qlh_enable(std::string_view cover) {
  const auto classes = history_classes(cover);
  if (!classes) return no_coverage;
  std::vector<HistoryClass> switched;
  for (const HistoryClass& c : *classes) {
    const bool files_kept = !history_files(c.feature_class).empty();
    // A class with history files for which dabhaeC holds is passed over. One without such files is
    // always listed, which does no harm because qlh_add_item leaves a finished table alone.
    if (files_kept && dabhaeC(cover, c.feature_class, c.subclass)) continue;
    switched.push_back(c);
  }
  // The files of all listed classes are made before the first table is changed, so a failure here
  // leaves the attribute tables as they were. Files made by then stay, and a later call skips them
  // through has_coverage_file.
  for (const HistoryClass& c : switched) {
    for (const HistoryFile& file : history_files(c.feature_class)) {
      if (has_coverage_file(cover, file.kind, c.subclass, FileVariant::history)) continue;
      if (create_history_file(cover, c.feature_class, file, c.subclass) != Status::ok) {
        NONFTL(file.not_made);
        return file_not_made;
      }
    }
  }
  for (const HistoryClass& c : switched) {
    if (const int added = qlh_add_item(cover, c.feature_class, c.subclass); added < 0) return added;
    if (c.feature_class != polygon) continue;
    // Seeding has to come last: it writes to the polygon history table, centroid file and outline
    // file, which the steps above have made.
    if (const int seeded = qlh_seed_polygons(cover, cover); seeded < 0) return seeded;
  }
  return 0;
}

int qlh_drop_item(std::string_view cover, FeatureClass feature_class, std::string_view subclass,
                  bool drop_item) {
  const TableName name = class_table(cover, feature_class, subclass);
  const auto before = table_history(name);
  if (!before) return table_not_opened;
  // The item goes first. If dropping the history table then fails, a repeated call finds no item
  // and goes straight on to the table. With drop_item false the item and its values stay in the
  // attribute table.
  if (before->has_item && drop_item && dropitC(name, create_id) != Status::ok) {
    return item_not_dropped;
  }
  if (before->history_on && dabhfdC(name) != Status::ok) return file_not_dropped;
  return 0;
}

int qlh_disable_with(std::string_view cover, bool drop_items) {
  const auto classes = history_classes(cover);
  if (!classes) return no_coverage;
  for (const HistoryClass& c : *classes) {
    // The first failure ends the walk, leaving earlier classes switched off and later ones
    // untouched. Items, tables and files that are already gone are skipped, so the call can be
    // repeated.
    if (const int dropped = qlh_drop_item(cover, c.feature_class, c.subclass, drop_items);
        dropped < 0) {
      return dropped;
    }
    for (const HistoryFile& file : history_files(c.feature_class)) {
      const std::string path = history_path(cover, c.feature_class, file, c.subclass);
      if (path.empty() || !aexistC(path)) continue;
      if (ADELET(path) != Status::ok) {
        NONFTL(file.not_dropped);
        return file_not_dropped;
      }
    }
  }
  return 0;
}

int qlh_class_state(std::string_view cover, FeatureClass feature_class, std::string_view subclass) {
  const auto history = table_history(class_table(cover, feature_class, subclass));
  if (!history) return not_opened;
  // An item alone, as left by qlh_disable_with when drop_items is false, counts as off, and so
  // does a history table without the item.
  return history->has_item && history->history_on ? history_on : history_off;
}

int qlh_coverage_state(std::string_view cover) {
  const auto classes = history_classes(cover);
  if (!classes) return no_coverage;
  CommonState state;
  for (const HistoryClass& c : *classes) {
    if (!state.add(qlh_class_state(cover, c.feature_class, c.subclass))) break;
  }
  return state.result();
}

int qlh_layer_state(std::string_view library_directory, std::string_view /*library*/,
                    std::string_view layer) {
  CommonState state;
  // The layer's coverage in the library directory is asked first and sets the reference. Tile 1 is
  // then compared with it, and no other tile is looked at: on in the first and off in the tile
  // makes the layer mixed.
  if (!state.add(qlh_coverage_state(EJOIN(library_directory, layer)))) return state.result();
  // Neither tiling call is given the library or its directory, so they answer for whatever tiling
  // is in force at the time.
  if (tiling_info(0) == 0) return no_coverage;
  const TileLocation tile = tiling_tile_location(1);
  if (tile.status != 0) return no_coverage;
  state.add(qlh_coverage_state(EJOIN(tile.directory, layer)));
  return state.result();
}

int qlh_library_state(std::string_view library_directory, std::string_view library) {
  const std::string directory(library_directory);
  const auto entries = DOPEN(directory);
  if (!entries) return table_not_opened;
  CommonState state;
  for (const ListedFile& entry : *entries) {
    // Lower case serves the comparisons only; paths are built from the name as listed, which a
    // case-sensitive file system needs.
    const std::string name = lower(entry.name);
    if (entry.kind != EntryKind::directory || name == "index" || name == "dabltabs" ||
        name == "dabl_tables" || !cexistC(EJOIN(directory, entry.name))) {
      continue;
    }
    if (!state.add(qlh_layer_state(directory, library, entry.name))) return state.result();
  }
  const std::string tables_directory = EJOIN(directory, "dabltabs");
  // Without this directory the layers alone decide. Otherwise the same CommonState goes on from
  // layers to tables, so a library whose layers are all on but with one table off is mixed.
  if (!dexistC(tables_directory)) return state.result();
  const auto workspaces = DOPEN(tables_directory);
  if (!workspaces) return table_not_opened;
  for (const ListedFile& entry : *workspaces) {
    const std::string workspace = EJOIN(tables_directory, entry.name);
    if (entry.kind != EntryKind::directory || !WRKEXI(workspace)) continue;
    const auto tables = workspace_tables(workspace);
    if (!tables) return table_not_opened;
    for (const TableName& t : *tables) {
      if (!state.add(qlh_class_state(DABFUL(t), table, {}))) return state.result();
    }
  }
  return state.result();
}

int qlh_seed_polygons(std::string_view cover, std::string_view historical) {
  using namespace seed_failure;
  Table history = DABOPN(history_table(DABCOV(DABZOR(historical), polygon)), TableAccess::update);
  if (!history) return history_table_not_opened;
  // A history table that holds any record is taken as seeded and left alone, so repeated calls do
  // not overwrite record 1.
  if (record_count(*history) > 0) return 0;
  const Table current = DABOPN(DABCOV(DABZOR(cover), polygon));
  // Qualified because history_failure, opened for the whole file, has a code of the same name, and
  // the bare name would be ambiguous here.
  if (!current) return seed_failure::table_not_opened;

  const auto centroids = CNTOPN(cover);
  if (!centroids) return file_not_opened;
  auto history_centroids = CNTOPN(historical, FeatureAccess::update, FileVariant::history);
  if (!history_centroids) return history_file_not_opened;
  Centroid outside_centroid;
  // Record 1 of the centroids goes over unchanged. Closing is part of the test, because a write
  // may show its failure only when the file is closed.
  if (CNTRDR(*centroids, 1, outside_centroid) != FeatureRead::ok ||
      FeatureFile<Centroid>::write(*history_centroids, 1, outside_centroid) != Status::ok ||
      history_centroids.close() != Status::ok) {
    return record_not_written;
  }

  // The buffer is laid out by the current table and goes to the history table as it is, so the two
  // need the same record layout.
  Record outside = DABIBF(*current);
  if (DABGET(*current, 1, outside.bytes()) != ReadStatus::ok) return record_not_written;
  const std::string number_item = FATITM(DABZOR(historical).name, IdentifierItem::internal_number);
  for (const std::string_view item : {create_id, lock_id, std::string_view(number_item)}) {
    // Items that the table lacks are skipped; those present become 0, so the seeded record carries
    // none of the current polygon's values for them.
    const auto descriptor = DABEXI(*current, item);
    if (descriptor && outside.set(*descriptor, 0) != EncodeStatus::ok) return record_not_written;
  }
  if (DABPUT(*history, 1, outside) != Status::ok || history.close() != Status::ok) {
    return record_not_written;
  }

  const auto outlines = PALOPN(cover);
  if (!outlines) return file_not_opened;
  auto history_outlines = PALOPN(historical, PolygonFile::history, FeatureAccess::update);
  if (!history_outlines) return history_file_not_opened;
  Polygon outside_polygon;
  if (PALRDR(*outlines, 1, outside_polygon) != FeatureRead::ok) return record_not_written;
  // The rest of the outline is kept from record 1, but without box and arcs, so the seeded record
  // refers to no arcs of the current coverage.
  outside_polygon.box = {};
  outside_polygon.arcs.clear();
  const bool written = PALWTX(*history_outlines, 1, outside_polygon) == Status::ok;
  return written && history_outlines.close() == Status::ok ? 0 : record_not_written;
}

}  // namespace zor
