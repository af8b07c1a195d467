/*
 * Defines, checks, copies, renames and erases the attribute tables of a coverage. A table is an
 * entry in a table list, with its rows in an external file that is mostly found from the coverage,
 * class and subclass. Creating and copying both go through one routine, which checks for damage,
 * replaces the old definition and ties the new one to its rows. Renaming works on the list itself
 * under an exclusive lock: it prepares all new file contents first, then puts them in place, then
 * stores the new names. Operations that define a table undo the definition unless they reach their
 * end.
 */
#include "platform/vkfeat/tables/attribute_tables.h"

#include <filesystem>
#include <utility>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/stored_table.h"
#include "support/rollback.h"
#include "support/text.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

ItemDefinition integer_item(std::string name) { return {std::move(name), ItemType::binary, 4, 5}; }

ItemDefinition real_item(std::string name, Precision precision) {
  if (precision == Precision::single) return {std::move(name), ItemType::floating, 4, 12, 3};
  return {std::move(name), ItemType::floating, 8, 18, 5};
}

// The order here is the order of the items in the table. `real` follows the coverage's precision,
// while `single` and `exact` are fixed: the measures of a section stay single and a boundary stays
// double in any coverage.
std::vector<ItemDefinition> items_for(FeatureClass feature_class, std::string_view prefix,
                                      Precision precision) {
  const auto real = [=](const char* name) { return real_item(name, precision); };
  const auto single = [](const char* name) { return real_item(name, Precision::single); };
  const auto exact = [](const char* name) { return real_item(name, Precision::double_); };
  const ItemDefinition number = integer_item(FATITM(prefix, IdentifierItem::internal_number));
  const ItemDefinition id = integer_item(FATITM(prefix, IdentifierItem::user_id));
  switch (feature_class) {
    case FeatureClass::arc:
      return {integer_item("FNODE#"),
              integer_item("TNODE#"),
              integer_item("LPOLY#"),
              integer_item("RPOLY#"),
              real("LENGTH"),
              number,
              id};
    case FeatureClass::point:
    case FeatureClass::polygon:
    case FeatureClass::region: return {real("AREA"), real("PERIMETER"), number, id};
    case FeatureClass::node: return {integer_item("ARC#"), number, id};
    case FeatureClass::section:
      return {integer_item("ROUTELINK#"),
              integer_item("ARCLINK#"),
              single("F-MEAS"),
              single("T-MEAS"),
              single("F-POS"),
              single("T-POS"),
              number,
              id};
    case FeatureClass::route:
    case FeatureClass::annotation: return {number, id};
    case FeatureClass::tic: return {integer_item("IDTIC"), real("XTIC"), real("YTIC")};
    case FeatureClass::boundary:
      return {exact("XMIN"), exact("YMIN"), exact("XMAX"), exact("YMAX")};
    // Classes without standard items, such as links, give an empty list, which `DABCAT` answers
    // with an empty table.
    default: return {};
  }
}

/// Empty when the class and subclass name no file.
std::string rows_path(std::string_view cover, FeatureClass feature_class,
                      std::string_view subclass) {
  // The tics of a double coverage have a path code of their own. Those of a single one, or of a
  // coverage without tic files, take the ordinary route by file name.
  if (feature_class == FeatureClass::tic && CTYPE(cover) == Precision::double_) {
    return ANAME(cover, PathCode::double_tics);
  }
  const std::string file = attribute_file_name(feature_class, subclass);
  if (file.empty()) return {};
  return ANAME((fs::path(ANAME(cover, PathCode::directory)) / file).string(), PathCode::file);
}

void remove_rows(const std::string& path) {
  // Either file may well be absent, so errors are passed over.
  std::error_code ignored;
  fs::remove(path, ignored);
  fs::remove(deletions_path(path), ignored);
}

enum class OldRows { drop, keep };

// Replaces any table of this name by an empty definition and ties it to the rows at `path`. With
// `OldRows::keep` the file there is left alone and becomes the table's rows. Returns an empty
// table on any failure.
Table define_external(const TableName& name, std::span<const ItemDefinition> items,
                      const std::string& path, OldRows old_rows) {
  if (path.empty() || !is_valid_table_name(name.name)) return {};
  // A table that damage hides from the list is still there: neither its rows nor its files go.
  const auto unlisted = old_rows == OldRows::drop ? UnlistedRows::damage : UnlistedRows::expected;
  if (const auto damage = table_damage(name, path, unlisted)) {
    NONFTL("%1%", *damage);
    return {};
  }
  if (table_exists(name) && DABERS(name) != Status::ok) return {};
  Table table = DABDEF(name, items);
  if (!table) return {};
  // From here to the commit, every return takes the new definition out of the list again, so no
  // table is left without its tie to `path`.
  Rollback erase([&] { static_cast<void>(DABERS(name)); });
  if (old_rows == OldRows::drop) remove_rows(path);
  if (DABXTN(*table, path) != Status::ok) return {};
  erase.commit();
  return table;
}

/// Whether the identifier items of a table are named after its coverage rather than a subclass.
bool is_named_after_coverage(const TableName& table) {
  const auto table_class = class_of_table(table);
  return !table_class || table_class->subclass.empty();
}

/// The new contents of the files of a renamed coverage's tables, not yet in their places.
class PendingFiles {
 public:
  // Writes the new contents beside the old file, which stays in use until `commit`. The flush
  // brings a full disk to light here, while the rename can still be given up.
  Status add(const std::string& path, std::string_view bytes) {
    auto replacement = FileReplacement::begin(path);
    if (!replacement || replacement->file().write(bytes) != Status::ok) return Status::failed;
    return files_.emplace_back(std::move(*replacement)).file().flush();
  }

  // Puts the files in place in the order they were added and stops at the first failure.
  Status commit() {
    return status_of(std::ranges::all_of(
        files_, [](FileReplacement& file) { return file.commit() == Status::ok; }));
  }

 private:
  std::vector<FileReplacement> files_;
};

// The table names say which list holds the entries; the two paths are the coverage's own directory
// before and after.
struct CoverageMove {
  TableName from;
  TableName to;
  fs::path old_directory;
  fs::path new_directory;

  // Prepares an item list in which the identifiers carry the new coverage's name. The list in use
  // is only read.
  Status prepare_items(const TablePaths& paths, PendingFiles& pending) const {
    const auto packed = read_whole_file(paths.items());
    auto items = packed ? ItemList::unpack(*packed) : std::nullopt;
    if (!items || !items->rename_identifiers(from.name, to.name)) return Status::failed;
    return pending.add(paths.items(), items->pack());
  }

  // Prepares a link for a table whose rows lie in the old coverage directory, giving the same file
  // name in the new one. Rows kept elsewhere do not move with the coverage, so their link stays as
  // it is and this succeeds without adding a file.
  Status prepare_link(const TablePaths& paths, PendingFiles& pending) const {
    const auto rows = paths.rows(true);
    if (!rows) return Status::failed;
    const fs::path old_rows = *rows;
    if (!equal_ignoring_case(old_rows.parent_path().string(), old_directory.string())) {
      return Status::ok;
    }
    const auto link = paths.link_to(new_directory / old_rows.filename());
    return link ? pending.add(paths.data(), *link) : Status::failed;
  }
};

}  // namespace

std::vector<ItemDefinition> standard_items(std::string_view cover, FeatureClass feature_class,
                                           std::string_view subclass) {
  const auto precision = CTYPE(cover);
  if (!precision) return {};
  // Only a class that can have subclasses, with one given, names its identifiers after the
  // subclass; all others use the coverage's name.
  const std::string prefix = has_subclasses(feature_class) && !is_blank(subclass)
                                 ? std::string(subclass)
                                 : DABZOR(cover).name;
  ItemList placed;
  for (ItemDefinition& item : items_for(feature_class, prefix, *precision)) {
    // A coverage's or subclass's name can make an identifier equal to a fixed item. Identifiers
    // stand last in every list that has them, so it is the identifier that gives way, not the
    // fixed name.
    if (placed.find(item.name)) item.name = spare_identifier_name(prefix);
    if (placed.add(item) != AddItemStatus::ok) return {};
  }
  return {placed.all().begin(), placed.all().end()};
}

Table DABCAT(std::string_view cover, FeatureClass feature_class, std::string_view subclass) {
  const auto items = standard_items(cover, feature_class, subclass);
  if (items.empty()) return {};
  // The rows of these two are the features themselves, so defining the table must not delete the
  // file. Rows of other classes only describe features and start afresh.
  const bool shows_features =
      feature_class == FeatureClass::tic || feature_class == FeatureClass::boundary;
  return define_external(DABCOV(DABZOR(cover), feature_class, subclass), items,
                         rows_path(cover, feature_class, subclass),
                         shows_features ? OldRows::keep : OldRows::drop);
}

Table DABOAT(std::string_view cover, FeatureClass feature_class, std::string_view subclass,
             TableAccess access) {
  return DABOPN(DABCOV(DABZOR(cover), feature_class, subclass), access);
}

// Nothing means no damage was found, and also that the class has no table name. Where no rows file
// can be named, the check goes by the table name alone. A rows file without a listed table is
// normal for tics and boundaries, but damage for the other classes.
std::optional<std::string> attribute_table_damage(std::string_view cover,
                                                  FeatureClass feature_class,
                                                  std::string_view subclass) {
  const TableName name = DABCOV(DABZOR(cover), feature_class, subclass);
  if (name.name.empty()) return std::nullopt;
  const bool holds_features =
      feature_class == FeatureClass::tic || feature_class == FeatureClass::boundary;
  const std::string rows = rows_path(cover, feature_class, subclass);
  if (rows.empty()) return table_damage(name);
  return table_damage(name, rows, holds_features ? UnlistedRows::expected : UnlistedRows::damage);
}

// Also reports the damage as a message, so a caller need not do so again.
bool is_damaged_attribute_table(std::string_view cover, FeatureClass feature_class,
                                std::string_view subclass) {
  const auto damage = attribute_table_damage(cover, feature_class, subclass);
  if (damage) NONFTL("%1%", *damage);
  return damage.has_value();
}

bool DABEAT(std::string_view cover, FeatureClass feature_class, std::string_view subclass) {
  return table_exists(DABCOV(DABZOR(cover), feature_class, subclass));
}

bool ATTEXI(std::string_view cover, TableKind kind) {
  const TableName name = DABNAM(DABZOR(cover), kind);
  // Polygon and point tables are told apart by their contents, the other kinds by existence alone.
  if (kind != TableKind::polygon && kind != TableKind::point) return table_exists(name);
  const Table table = DABOPN(name);
  if (!table) return false;
  Record first = DABIBF(*table);
  const auto measures = [&](std::string_view item) {
    return first.number(DABEXI(*table, item).value_or(ItemDescriptor{})) != 0;
  };
  // The first record of a polygon table is the universe polygon, which has a nonzero area or
  // perimeter. If record 1 has an AREA of -250, the answer is true for polygons and false for
  // points. A table with no first record counts as a point table. `DABGET` must come first, as it
  // fills the record that `measures` looks at.
  const bool has_universe =
      DABGET(*table, 1, first) == ReadStatus::ok && (measures("AREA") || measures("PERIMETER"));
  return has_universe == (kind == TableKind::polygon);
}

Status copy_attribute_table(std::string_view from, std::string_view to, FeatureClass feature_class,
                            std::string_view subclass) {
  const Table source = DABOAT(from, feature_class, subclass);
  const TableName name = DABCOV(DABZOR(to), feature_class, subclass);
  const std::string path = rows_path(to, feature_class, subclass);
  std::error_code ignored;
  // A table must not be copied onto itself: defining the target drops the rows at its path, which
  // would be the source's own. A target file that does not exist yet is not equivalent, so the
  // copy goes on.
  if (!source || fs::equivalent(path, rows_path(from, feature_class, subclass), ignored)) {
    return Status::failed;
  }
  Table target = define_external(name, items_of(*source), path, OldRows::drop);
  if (!target) return Status::failed;
  // The rows were made by this copy, so a failure erases them along with the definition.
  Rollback erase([&] { static_cast<void>(DABERS(name, ExternalData::erase)); });
  if (DABCPY(*source, *target) != Status::ok || DABXCP(*source, *target) != Status::ok ||
      (is_named_after_coverage(name) && CNITEM(*target, from, to) != Status::ok) ||
      target.close() != Status::ok) {
    return Status::failed;
  }
  erase.commit();
  return Status::ok;
}

// Renames the tables only; the coverage's directory is not moved here. All entries are checked and
// their files prepared before anything changes, so an invalid name or an open table leaves
// everything as it was. Both coverages must share one table list; having no list at all is
// success, with nothing to rename.
Status rename_coverage_tables(std::string_view from, std::string_view to) {
  const CoverageMove move{DABZOR(from), DABZOR(to), ANAME(from, PathCode::directory),
                          ANAME(to, PathCode::directory)};
  if (move.from.directory != move.to.directory) return Status::failed;
  if (!TableDirectory::exists(move.from.directory)) return Status::ok;
  auto directory = TableDirectory::open(move.from.directory, TableDirectory::Lock::exclusive);
  if (!directory) return Status::failed;

  // Whatever needs room on the disk is written first, so that running out of it changes nothing.
  PendingFiles pending;
  std::vector<DirectoryEntry> renamed = directory->entries_of_coverage(move.from.name);
  for (DirectoryEntry& entry : renamed) {
    const TablePaths paths = directory->paths(entry);
    // Only the coverage part of the name changes; the extension is taken from the old name.
    const TableName new_name = move.to.with_extension(move.from.sibling(entry.name).extension());
    if (!is_valid_table_name(new_name.name) || StoredTable::is_open(paths) ||
        (is_named_after_coverage(new_name) && move.prepare_items(paths, pending) != Status::ok) ||
        (entry.external && move.prepare_link(paths, pending) != Status::ok)) {
      return Status::failed;
    }
    // Changes the local copy only; the list on record keeps the old name until `store`.
    entry.name = new_name.name;
  }

  // Lives to the end of the function, so it spans the commit and all changes to the list.
  const InterruptShield shield;
  if (pending.commit() != Status::ok) return Status::failed;
  for (const DirectoryEntry& entry : renamed) {
    // Looked up before storing, since afterwards the name leads to the renamed table. Suppose
    // entry 7 takes a name that entry 3 holds: 7 is stored, then 3 is erased. If the holder is
    // entry 7 itself, nothing may be erased, which is why the numbers are compared.
    const auto old = directory->find_entry(entry.name);
    // The new name first: should this stop in between, the name still leads to one whole table.
    if (directory->store(entry) != Status::ok) return Status::failed;
    if (old && old->number != entry.number && StoredTable::erase(*directory, *old) != Status::ok) {
      return Status::failed;
    }
  }
  return Status::ok;
}

// Erases every table listed for the coverage. A blank name or a directory without a list is
// success, as there is nothing to erase.
Status KLDABL(std::string_view cover) {
  const TableName coverage = DABZOR(cover);
  if (coverage.name.empty() || !TableDirectory::exists(coverage.directory)) return Status::ok;
  auto directory = TableDirectory::open(coverage.directory, TableDirectory::Lock::exclusive);
  if (!directory) return Status::failed;
  Status outcome = Status::ok;
  for (const DirectoryEntry& entry : directory->entries_of_coverage(coverage.name)) {
    // One failure does not end the loop: the remaining tables are still erased, and the failure is
    // reported at the end.
    if (StoredTable::erase(*directory, entry) != Status::ok) outcome = Status::failed;
  }
  return outcome;
}

}  // namespace zor
