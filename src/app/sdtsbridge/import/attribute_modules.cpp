/*
 * Imports attribute modules as coverage tables and records the relates between them.
 * imp_attr_primary and imp_attr_secondary share one path: open the module, build a ConvMap from
 * its description, measure the values, then define, fill and index the table in copy_into.
 * catx_relput_fat walks the cross-references out from a feature class's module and imports
 * secondary modules as it meets them, while imp_joins goes through the listed secondary modules
 * and brings in what is still absent. Whether a table exists in the coverage is the state they
 * share: the routine that comes first makes it, and later ones find it there.
 */
#include "app/sdtsbridge/import/attribute_modules.h"

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/sdtsbridge/conversion/module_to_table.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/join_tables.h"
#include "app/sdtsbridge/tables/stored_items.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/cross_references.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

using Visited = std::set<std::string, std::less<>>;

// An item that is missing or can not be indexed costs only a message: the loop goes on and the
// caller is not told, so the table is kept without that index.
void build_item_indexes(TableHandle table, const NamLst& items) {
  for (const std::string& item : items) {
    if (!DABEXI(table, item)) {
      NONFTL(" Item %1% not found", item);
    } else if (inxitmC(table, item) != Status::ok) {
      NONFTL(" Error building item index");
    }
  }
}

/// Copies the module into a new table; the module must be open at its first record.
Status copy_into(InputModule& module, ConvMap& map, const TableName& name, const ItemRules& rules,
                 const Transfer& transfer, std::string_view routine) {
  Table table = dabl_create(name);
  if (!table) {
    NONFTL(" %1%: Error creating DABL table. ", routine);
    return Status::failed;
  }
  // The items are defined from the measured map, so measuring has to be done by now; the copy
  // below uses the same map. The names returned are indexed only once the records are in.
  const Result<NamLst> to_index = lab2itm_tbldef(*table, map, rules, transfer, module);
  if (!to_index) return Status::failed;
  // A module that ends early or cannot be read to its end keeps the records read before that.
  const CopyStatus copied = label_to_item_cpy(module, map, *table);
  // An empty module still gives a table, with items but no records. Of the other statuses a
  // negative one gives up, while a positive one falls through, so that the table is indexed and
  // closed with the records it has.
  if (copied == CopyStatus::empty) {
    INFORM(" Attribute primary module %1% empty record. ", module.path());
  } else if (copied != CopyStatus::ok) {
    INFORM(" %1%, Copy module record to DABL record error. ", module.path());
    if (static_cast<int>(copied) < 0) return Status::failed;
  }
  build_item_indexes(*table, *to_index);
  return table.close();
}

/// The key label of a class: of the coverage, or of the subclass for composites.
std::string key_name(std::string_view cover, FeatureClass feature_class, std::string_view subclass,
                     std::string_view ending) {
  // With the ending _ID, a route subclass bus gives BUS_ID, while an arc class takes its name from
  // EFILE(cover) and ignores the subclass.
  const bool composite = feature_class == FeatureClass::section ||
                         feature_class == FeatureClass::route ||
                         feature_class == FeatureClass::region;
  return upper(composite ? subclass : EFILE(cover)) + std::string(ending);
}

/// Measures the values of `input` into `map`. A module that cannot be read to its end is opened
/// afresh, to be copied as far as it reads.
Status measure_values(const ImportJob& job, std::string_view module, const ReadTexts& texts,
                      Result<InputModule, OpenStatus>& input, ConvMap& map) {
  if (scan_max_data_len(*input, map) == Status::ok) return Status::ok;
  // Replaces the caller's module through the reference, because copy_into has to start at the
  // first record. The map is not reset, so it keeps what was measured so far; only a failed
  // reopening is an error.
  input = open_module(find_catd_file(job.transfer, module), texts);
  return status_of(input.has_value());
}

std::optional<std::string> table_extension(const ImportJob& job, std::string_view module) {
  std::optional<SourceTable> source = mod_file_of(job.transfer, module);
  if (!source) return std::nullopt;
  return std::move(source->suffix);
}

// The same prefix by which imp_joins picks its entries from the module list.
bool is_secondary(std::string_view module) { return module.starts_with('B'); }

/// The table extension of a secondary module that a cross-reference reaches for the first time,
/// its table made when it is not there yet; nothing for a module to pass over.
std::optional<std::string> secondary_reached(ImportJob& job, std::string_view module,
                                             std::string_view cover, bool own_key,
                                             Visited& visited) {
  // The prefix is tested first, so the name of another kind of module is not entered in `visited`.
  // The name goes in before its table is looked for, so a module without a known extension is not
  // tried again either.
  if (!is_secondary(module) || !visited.insert(upper(module)).second) return std::nullopt;
  std::optional<std::string> extension = table_extension(job, module);
  if (extension && !dabl_tbl_exists(cover, *extension)) {
    static_cast<void>(imp_attr_secondary(job, module, cover, *extension, own_key));
  }
  return extension;
}

/// The item on which a cross-reference of our own transfer relates its tables: the one that its
/// comment names, as the relate had it, else MODN_ID.
std::string_view relate_key(const CrossReference& row) {
  // The view may point into the row's comment, so it must not outlive the cross-reference.
  return row.comment.empty() ? record_key : std::string_view(row.comment);
}

/// Relates two tables of the coverage on the key of the cross-reference between their modules.
void relate_on_key(ImportJob& job, std::string_view cover, std::string_view from,
                   std::string_view to, const CrossReference& row) {
  const std::string_view key = relate_key(row);
  job.transfer.relates.relx_put_pair({cover, from, key}, {cover, to, key});
}

// Follows the references depth first from a table already reached. The whole walk shares
// `visited`, which ends it on a cycle: with B01 to B02 and B02 to B01, the second reference finds
// B01 visited and is passed over. A module that can be reached in two ways is therefore related
// here only to the table that reached it first.
void catx_relput_chain(ImportJob& job, std::string_view cover, std::string_view from_extension,
                       std::string_view from_module, bool own_key, Visited& visited) {
  for (const CrossReference* row : job.transfer.cross_references.from(from_module)) {
    const std::string& next = row->second_name;
    const std::optional<std::string> extension =
        secondary_reached(job, next, cover, own_key, visited);
    if (!extension) continue;
    relate_on_key(job, cover, from_extension, *extension, *row);
    catx_relput_chain(job, cover, *extension, next, own_key, visited);
  }
}

}  // namespace

// Subclass names are appended in upper case: route bus gives RATBUS, region bus gives PATBUS.
// Points and polygons share PAT, so the extension alone does not tell those two classes apart.
std::string feature_table_extension(FeatureClass feature_class, std::string_view subclass) {
  switch (feature_class) {
    case FeatureClass::arc: return "AAT";
    case FeatureClass::node: return "NAT";
    case FeatureClass::point:
    case FeatureClass::polygon: return "PAT";
    case FeatureClass::tic: return "TIC";
    case FeatureClass::section: return "SEC" + upper(subclass);
    case FeatureClass::route: return "RAT" + upper(subclass);
    case FeatureClass::region: return "PAT" + upper(subclass);
    default: return upper(subclass);
  }
}

// The table takes the module's own name as its extension. `existed` becomes true only when that
// table was already there, in which case nothing is read; on every other way out, failures
// included, it is false.
Status imp_attr_primary(ImportJob& job, std::string_view cover, FeatureClass feature_class,
                        std::string_view subclass, std::string_view module, bool& existed) {
  existed = false;
  // Checked before the table name is put together, because the module name becomes part of it.
  if (!is_safe_name(module) || std::ssize(module) > max_table_name_length - 2) {
    NONFTL(" Module %1% can not become a table named <%2%>.", module, module);
    return Status::failed;
  }
  const TableName name = coverage_table(cover, module);
  if (table_exists(name)) {
    existed = true;
    return Status::ok;
  }
  // Kept in a variable because measure_values may have to open the module a second time with the
  // same texts.
  const ReadTexts texts{"imp_attr_primary", " imp_attr_primary: Error Opening SDTS module %1%."};
  auto input = open_module(find_catd_file(job.transfer, module), texts);
  if (!input) return Status::failed;
  ConvMap map = cc_ddr_xrefmap(input->ddr());
  if (measure_values(job, module, texts, input, map) != Status::ok) return Status::failed;
  if (job.transfer.verbose) {
    INFORM(" Attribute primary module %1% as DABL %2%.", module, name.name);
  }

  // For an arc class whose key name is ROADS_ID, that ATTP label is dropped along with MODN. RCID
  // stays under the name in record_key, the item that relate_key falls back on, so renaming it
  // differently would leave those relates without their item.
  const ItemRules rules{
      .ignored = {{"ATPR", "MODN"}, {"ATTP", key_name(cover, feature_class, subclass, "_ID")}},
      .renamed = {{{"ATPR", "RCID"}, std::string(record_key)}},
      .control = &job.control};
  // Measures among a section composite's attributes stay in this table: the section table gives
  // each arc of a composite record as a whole and holds no measure of them.
  return copy_into(*input, map, name, rules, job.transfer, "imp_attr_primary");
}

// A table that is already there counts as success and is left as it is. `own_key` has an effect
// only for our own transfers.
Status imp_attr_secondary(ImportJob& job, std::string_view module, std::string_view cover,
                          std::string_view extension, bool own_key) {
  const TableName name = coverage_table(cover, extension);
  if (table_exists(name)) {
    INFORM(" DABL table %1% already exist. ", name.name);
    return Status::ok;
  }
  const ReadTexts texts{"imp_attr_secondary",
                        " imp_attr_secondary: Error Opening SDTS module %1%."};
  auto input = open_module(find_catd_file(job.transfer, module), texts);
  if (!input) return Status::failed;
  if (job.transfer.verbose) {
    INFORM(" Attribute secondary module %1% as DABL %2%.", module, name.name);
  }
  ConvMap map = cc_ddr_xrefmap(input->ddr());
  if (measure_values(job, module, texts, input, map) != Status::ok) return Status::failed;

  // Decides what becomes of RCID. When the module carries a record_key label of its own, a renamed
  // RCID would be a second item of the same name, so RCID is dropped. It is also dropped when the
  // stored items of our own transfer report record_key as table_only.
  const bool keeps_own_key =
      f123_seek_fld(input->ddr(), "ATTS", std::string(record_key)) ||
      (job.transfer.is_own() && job.transfer.stored_items.aidf_table_item(extension, record_key) ==
                                    StoredPresence::table_only);
  ItemRules rules{.ignored = {{"ATSC", "MODN"}}, .control = &job.control};
  if (keeps_own_key) {
    rules.ignored.push_back({"ATSC", "RCID"});
  } else {
    // Without a key of its own the table gets one from RCID, so that relates on record_key have an
    // item to use.
    rules.renamed.push_back({{"ATSC", "RCID"}, std::string(record_key)});
  }
  // The identifier label is named after the source coverage and is renamed for the one being
  // filled: from source roads into streets, ROADS_ID becomes STREETS-ID, with a hyphen in place of
  // the underscore.
  if (job.transfer.is_own() && own_key) {
    // The point coverage has a source name of its own. The test for empty keeps an unset
    // point_cover from matching an empty `cover`.
    const bool of_points = !job.point_cover.empty() && cover == job.point_cover;
    const std::string& source = (of_points ? job.transfer.point_source : job.transfer.source).name;
    rules.renamed.push_back({{"ATTS", upper(source) + "_ID"}, upper(EFILE(cover)) + "-ID"});
  }
  return copy_into(*input, map, name, rules, job.transfer, "imp_attr_secondary");
}

// Relates a feature class's table to the secondary tables that can be reached from its module.
// With A01 to B01 to B02, the feature table is related to B01's table here, and B01's to B02's in
// catx_relput_chain. A class outside the list fails; a transfer that is not our own succeeds with
// nothing done, as does a missing feature table, except for regions.
Status catx_relput_fat(ImportJob& job, std::string_view cover, FeatureClass feature_class,
                       std::string_view subclass, std::string_view module) {
  using enum FeatureClass;
  constexpr auto classes =
      std::to_array({point, arc, polygon, node, annotation, section, route, region});
  if (std::ranges::find(classes, feature_class) == classes.end()) {
    INFORM(" catx_relput_fat: Invalid feature class type %1%.", static_cast<int>(feature_class));
    return Status::failed;
  }
  // Secondary tables of other transfers are related by relate_secondary, through relx_modn.
  if (!job.transfer.is_own()) return Status::ok;
  if (!DABEAT(cover, feature_class, subclass) && feature_class != FeatureClass::region) {
    INFORM(" catx_relput_fat: subcls %1% attri. table don't exist.", subclass);
    return Status::ok;
  }
  const bool composite = has_subclasses(feature_class);
  const std::string source_key =
      composite ? upper(subclass) + "_ID" : upper(job.transfer.source.name) + "_ID";
  // Stays true unless the feature table opens and holds the source's identifier, such as ROADS_ID
  // for arcs from roads. It is passed down to imp_attr_secondary, which renames that label when it
  // is true and leaves it alone when it is false.
  bool own_key = true;
  if (const Table table = DABOAT(cover, feature_class, subclass)) {
    own_key = !DABEXI(*table, source_key).has_value();
  }
  const std::string features = feature_table_extension(feature_class, subclass);
  // Composites get no join name, so they always take the relate_on_key branch below; this is why
  // relx_fid_dabl can be given an empty subclass.
  const std::optional<std::string_view> join =
      composite ? std::nullopt : f173_join_name(feature_class);

  // Starts with the module itself, so that a reference leading back to it is not followed.
  Visited visited{upper(module)};
  for (const CrossReference* row : job.transfer.cross_references.from(module)) {
    const std::string& next = row->second_name;
    const std::optional<std::string> extension =
        secondary_reached(job, next, cover, own_key, visited);
    if (!extension) continue;
    if (join && equal_ignoring_case(*extension, *join)) {
      // The source's name is passed on only when the feature table has kept the source's
      // identifier.
      const std::optional<std::string_view> source =
          own_key ? std::nullopt : std::optional<std::string_view>(job.transfer.source.name);
      job.transfer.relates.relx_fid_dabl(cover, feature_class, {}, source);
    } else {
      relate_on_key(job, cover, features, *extension, *row);
    }
    // Runs for the join table too, so the tables behind it are also reached.
    catx_relput_chain(job, cover, *extension, next, own_key, visited);
  }
  return Status::ok;
}

namespace {

/// Whether this filling imports the secondary table: our own transfers say which coverage each
/// came from; the join tables go with the area coverage.
bool belongs_to(const ImportJob& job, const ModuleEntry& entry, std::string_view extension,
                Filling filling) {
  if (!job.transfer.is_own()) return true;
  const std::string point_source = upper(job.transfer.point_source.name);
  const std::string base = upper(std::string(TableName{.name = entry.comment}.stem()));
  const bool of_points = !point_source.empty() && base == point_source;
  // The point filling takes only tables whose stem is the point source's name, and the area
  // filling leaves those out. When no point source is named, the point filling of our own transfer
  // takes none.
  if (filling == Filling::area) return !equal_ignoring_case(extension, "XJOIN") && !of_points;
  return filling != Filling::point || of_points;
}

/// Relates the secondary table to every other table that CATX ties it to.
void relate_secondary(ImportJob& job, std::string_view cover, const ModuleEntry& entry,
                      std::string_view extension) {
  Transfer& transfer = job.transfer;
  for (const CrossReference* row : transfer.cross_references.from(entry.name)) {
    const std::optional<std::string> other = table_extension(job, row->second_name);
    // Nothing is imported here: a table not yet in the coverage is passed over, so the imports
    // have to come first.
    if (!other || !dabl_tbl_exists(cover, *other)) continue;
    if (transfer.is_own()) {
      relate_on_key(job, cover, extension, *other, *row);
    } else {
      transfer.relates.relx_modn(cover, extension, *other);
    }
  }
}

}  // namespace

// Works in two passes, because a secondary table may refer to one that comes later in the list;
// relating within the import loop would miss that pair.
void imp_joins(ImportJob& job, std::string_view cover, Filling filling) {
  // Holds pointers to the entries of the module list, which therefore must stay unchanged until
  // both loops are done.
  std::vector<std::pair<const ModuleEntry*, std::string>> secondaries;
  for (const ModuleEntry* entry : job.transfer.modules.with_prefix("B")) {
    const std::optional<std::string> extension = table_extension(job, entry->name);
    if (!extension || equal_ignoring_case(*extension, "REL")) continue;
    secondaries.emplace_back(entry, *extension);
  }
  for (const auto& [entry, extension] : secondaries) {
    if (!belongs_to(job, *entry, extension, filling) || dabl_tbl_exists(cover, extension)) continue;
    // A failed import does not stop the others; the next loop looks for the table itself rather
    // than for this result.
    static_cast<void>(
        imp_attr_secondary(job, entry->name, cover, extension, job.transfer.is_own()));
  }
  // Takes in tables that were there before this call, such as those made by catx_relput_fat, and
  // not just the ones imported above.
  for (const auto& [entry, extension] : secondaries) {
    if (dabl_tbl_exists(cover, extension)) relate_secondary(job, cover, *entry, extension);
  }
}

}  // namespace zor::sdts
