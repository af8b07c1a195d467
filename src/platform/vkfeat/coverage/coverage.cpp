/*
 * Creates, deletes, renames and describes coverages, keeping each directory in step with its
 * tables in the workspace. Creation builds the directory, the table list and the tics in turn
 * under a rollback, which `CCREAT` commits at once and `create_coverage` hands to its caller.
 * Creating, deleting and renaming all refuse to start on a damaged table list. For the contents,
 * `CFCEXI` judges one class from its file and table, `COPEN` runs it over the rows of
 * `class_files`, and `REGEXI` searches what `COPEN` returns.
 */
#include "platform/vkfeat/coverage/coverage.h"

#include <algorithm>
#include <array>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/staging.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/text.h"

namespace zor {
namespace {

struct ClassSpelling {
  std::string_view word;
  FeatureClass feature_class;
};

/// The first spelling of a class is its name.
constexpr std::array<ClassSpelling, 16> spellings{{
    {"POINT", FeatureClass::point},
    {"LABEL", FeatureClass::point},
    {"ARC", FeatureClass::arc},
    {"LINE", FeatureClass::arc},
    {"POLYGON", FeatureClass::polygon},
    {"POLY", FeatureClass::polygon},
    {"NODE", FeatureClass::node},
    {"TIC", FeatureClass::tic},
    {"ANNOTATION", FeatureClass::annotation},
    {"ANNO", FeatureClass::annotation},
    {"SECTION", FeatureClass::section},
    {"ROUTE", FeatureClass::route},
    {"LINK", FeatureClass::link},
    {"REGION", FeatureClass::region},
    {"BOUNDARY", FeatureClass::boundary},
    {"BND", FeatureClass::boundary},
}};

struct ClassFile {
  FeatureClass feature_class;
  CoverageFile file;
};

/// The file that shows a class to be present, in the order of the class codes.
constexpr std::array<ClassFile, 11> class_files{{
    {FeatureClass::point, CoverageFile::labels},
    {FeatureClass::arc, CoverageFile::arcs},
    {FeatureClass::polygon, CoverageFile::polygons},
    {FeatureClass::node, CoverageFile::arcs},
    {FeatureClass::tic, CoverageFile::double_tics},
    {FeatureClass::annotation, CoverageFile::annotation},
    {FeatureClass::section, CoverageFile::sections},
    {FeatureClass::route, CoverageFile::routes},
    {FeatureClass::link, CoverageFile::links},
    {FeatureClass::region, CoverageFile::region_members},
    {FeatureClass::boundary, CoverageFile::boundary},
}};

bool has_polygons(std::string_view cover) {
  return PALEXI(cover, PolygonFile::built) || PALEXI(cover, PolygonFile::preliminary);
}

// Polygons and tics have tests of their own because the one file listed for them in `class_files`
// does not settle the matter: polygons may be only preliminary, and the tic file depends on the
// precision. A class without a row is absent.
bool is_present(std::string_view cover, FeatureClass feature_class, std::string_view subclass) {
  if (feature_class == FeatureClass::polygon) return has_polygons(cover);
  if (feature_class == FeatureClass::tic) return TICEXI(cover);
  const auto* row = std::ranges::find(class_files, feature_class, &ClassFile::feature_class);
  return row != class_files.end() && has_coverage_file(cover, row->file, subclass);
}

// A listing that fails looks the same as no tables, which is why `create_coverage` rules out a
// damaged list before it relies on this.
std::vector<CoverageTable> tables_of(std::string_view cover) {
  return dabmatC(DABZOR(cover)).value_or(std::vector<CoverageTable>{});
}

/// What lay in the workspace before a coverage was made there.
struct Surroundings {
  bool had_table_directory;
  std::vector<CoverageTable> namesakes;

  // Tells whether a table found now was there before the coverage. With ROADS.NOTES listed
  // beforehand, that table is spared, while a ROADS.TIC made since is not. An attribute table
  // counts as the coverage's own, whatever was listed before.
  [[nodiscard]] bool had(const CoverageTable& found) const {
    return !found.is_attribute_table &&
           std::ranges::find(namesakes, found.table, &CoverageTable::table) != namesakes.end();
  }
};

// Undoes a creation. The tables go first, then the coverage's directory, and last the table
// directory, which goes only if the creation brought it about and no undeleted entry is left in
// its list.
void take_back(const std::string& path, const Surroundings& before) {
  for (const CoverageTable& found : tables_of(path)) {
    if (!before.had(found)) static_cast<void>(DABERS(found.table));
  }
  static_cast<void>(DDELET(path));
  if (before.had_table_directory) return;
  const TableName tables = DABZOR(path);
  const auto entries = DABOD0(DABBD0(tables));
  if (!entries || std::ranges::all_of(*entries, [](const auto& entry) { return entry.deleted; })) {
    static_cast<void>(DDELET(tables.directory));
  }
}

Status create_tics(std::string_view cover) {
  const Precision precision = creation_precision();
  auto tics = FeatureFile<Tic>::create(coverage_file(cover, tic_file(precision)), precision);
  if (!tics || tics.close() != Status::ok) return Status::failed;
  Table table = DABCAT(cover, FeatureClass::tic);
  return table ? table.close() : Status::failed;
}

}  // namespace

// `CTYPE` gives the precision of a coverage, so whatever has no precision is no coverage.
bool CEXIST(std::string_view cover) { return CTYPE(cover).has_value(); }

std::optional<Rollback> create_coverage(std::string_view cover) {
  if (is_blank(cover)) return std::nullopt;
  const std::string path = ANAME(cover, PathCode::dataset);
  const std::string table_directory = DABZOR(path).directory;
  // The table directory's own path is refused in any case of letters, since the coverage's files
  // would otherwise lie among the tables of the workspace.
  if (equal_ignoring_case(path, table_directory)) return std::nullopt;
  // Its tables are named after it, and the table directory has room for names of a given length.
  if (std::ssize(DABZOR(path).with_extension("TIC").name) > max_table_name_length) {
    NONFTL(
        "Coverage name %1% leaves no room for the names of its tables, which have at most %2% "
        "characters.",
        cover, max_table_name_length);
    return std::nullopt;
  }

  // Tables that cannot be listed could be neither found again nor taken back.
  if (is_damaged_table_list(DABZOR(path))) return std::nullopt;
  // Recorded before anything is made; later the coverage's own tables could not be told from those
  // that were there already.
  Surroundings before{dexistC(table_directory), tables_of(path)};
  // A staged coverage is made under a hidden name, which `path` leads to until it is in place.
  if (is_staging() && mexistC(path)) return std::nullopt;
  const std::optional<std::string> hidden = is_staging() ? stage(path) : path;
  if (!hidden || DCREAT(*hidden) != Status::ok) return std::nullopt;
  // Armed only once the directory has been made, so an earlier failure cannot remove something
  // that already had the name. The guard outlives this function, so it holds its own copies of the
  // path and the surroundings.
  Rollback remove([path, before = std::move(before)] { take_back(path, before); });
  if (CREIFT(path) != Status::ok || create_tics(path) != Status::ok) return std::nullopt;
  return remove;
}

Status CCREAT(std::string_view cover) {
  auto created = create_coverage(cover);
  // Without the commit, the guard would remove the new coverage when this function returns.
  if (created) created->commit();
  return status_of(created.has_value());
}

Status CDELET(std::string_view cover) {
  if (!CEXIST(cover)) return Status::failed;
  const std::string path = ANAME(cover, PathCode::dataset);
  // The coverage would go and leave its tables listed.
  if (is_damaged_table_list(DABZOR(path))) return Status::failed;
  // A table that cannot be deleted does not keep the directory from being deleted; the failure is
  // returned afterwards.
  const Status tables = KLDABL(path);
  return DDELET(path) == Status::ok ? tables : Status::failed;
}

Status CRENAM(std::string_view from, std::string_view to) {
  if (!CEXIST(from) || is_blank(to)) return Status::failed;
  const std::string old_path = ANAME(from, PathCode::dataset);
  if (is_damaged_table_list(DABZOR(old_path))) return Status::failed;
  const std::string new_path = ANAME(to, PathCode::dataset);
  // Both names must lie in the same directory, because the tables are listed per workspace and are
  // renamed within it. The directory is renamed first, as that step can be undone by a single
  // rename.
  if (EDIR(old_path) != EDIR(new_path) || DRENAM(old_path, new_path) != Status::ok) {
    return Status::failed;
  }
  // Refers to the two paths above, so it must be declared after them. It runs on a failure or an
  // exception while the tables are being renamed.
  Rollback rename_back([&] { static_cast<void>(DRENAM(new_path, old_path)); });
  if (rename_coverage_tables(old_path, new_path) != Status::ok) return Status::failed;
  rename_back.commit();
  return Status::ok;
}

ClassState CFCEXI(std::string_view cover, FeatureClass feature_class, std::string_view subclass) {
  if (!CEXIST(cover)) return ClassState::no_coverage;
  // A subclass given for a class that has none is ignored, so it cannot mislead the look-ups
  // below.
  if (!has_subclasses(feature_class)) subclass = {};
  if (!is_present(cover, feature_class, subclass)) return ClassState::absent;
  // A coverage with labels, polygons and a PAT therefore reports its points as `present` and its
  // polygons as `with_table`.
  if (feature_class == FeatureClass::point && has_polygons(cover)) return ClassState::present;
  return DABEAT(cover, feature_class, subclass) ? ClassState::with_table : ClassState::present;
}

std::optional<std::vector<CoverageEntry>> COPEN(std::string_view cover,
                                                std::optional<FeatureClass> only) {
  if (!CEXIST(cover)) return std::nullopt;
  std::vector<CoverageEntry> entries;
  for (const auto& [feature_class, file] : class_files) {
    // With `only`, all other classes are skipped; without it, just the boundary is.
    if (only ? feature_class != *only : feature_class == FeatureClass::boundary) continue;
    // A class without subclasses gets a list of one blank name, so the loop below runs once for
    // it.
    const auto subclasses =
        has_subclasses(feature_class) ? subclasses_with(cover, file) : std::vector<std::string>(1);
    // One class whose subclasses cannot be listed makes the whole answer nothing, rather than a
    // list with a gap.
    if (!subclasses) return std::nullopt;
    for (const std::string& subclass : *subclasses) {
      const ClassState state = CFCEXI(cover, feature_class, subclass);
      // Relies on the order of the enumerators: -1 and 0 are left out, 1 and 2 are kept.
      if (state >= ClassState::present) entries.push_back({feature_class, subclass, state});
    }
  }
  return entries;
}

bool REGEXI(std::string_view cover, std::string_view pattern) {
  const auto regions = COPEN(cover, FeatureClass::region);
  return regions && std::ranges::any_of(*regions, [&](const CoverageEntry& region) {
           return CHRMWD(region.subclass, pattern);
         });
}

std::optional<ClassName> FC2COD(std::string_view text) {
  const std::string name = upper(trim(text));
  // For "anno.streets" the point is at 4, the word is "ANNO" and the subclass "STREETS". Without a
  // point, `npos` makes the whole text the word.
  const std::size_t point = name.find('.');
  std::string_view word = std::string_view(name).substr(0, point);
  // Takes off one plural S, so "LINES" is looked up as "LINE". No spelling may itself end in S, or
  // it would never be found.
  if (word.ends_with('S')) word.remove_suffix(1);

  const auto* spelling = std::ranges::find(spellings, word, &ClassSpelling::word);
  if (spelling == spellings.end()) return std::nullopt;
  if (point == std::string::npos) return ClassName{spelling->feature_class};
  if (!has_subclasses(spelling->feature_class)) return std::nullopt;
  return ClassName{spelling->feature_class, name.substr(point + 1)};
}

std::string_view COD2FC(FeatureClass feature_class) {
  // The search stops at the first match, so arcs give "ARC" and not "LINE". The view returned
  // points into constant data and stays valid.
  const auto* spelling = std::ranges::find(spellings, feature_class, &ClassSpelling::feature_class);
  return spelling == spellings.end() ? std::string_view() : spelling->word;
}

}  // namespace zor
