/*
 * Exports a coverage's attribute tables, and outside tables that control-file blocks name, as
 * primary or secondary attribute modules. scan_attr_secondary gathers the candidates and passes
 * them to export_once, which drops repeats through job.scanned_tables and picks the kind. Both
 * kinds then run through open_source and write_table, with a ModuleForm supplying the differences.
 * exp_attr_primary leaves the listing of its entry to the caller, while exp_attr_secondary lists
 * its own.
 */
#include "app/sdtsbridge/export/table_modules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/conversion/attribute_maps.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "app/sdtsbridge/writing/record_writers.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

// A primary module requires this as the table's first item. Either kind leaves it out of the map
// when it comes first.
constexpr std::string_view record_id_item = "MODN_ID";

/// Tables that other modules carry, and those that mean nothing outside a coverage.
constexpr auto not_attributes = std::to_array<std::string_view>(
    {"PAT",   "AAT",   "NAT",  "BND",  "TIC",  "CODE", "PRF",  "ARF",  "XRF",
     "TRN",   "ADD",   "REJ",  "TXT",  "CLR",  "STA",  "HST",  "VAT",  "STK",
     "RELX",  "SREF",  "IDEN", "MIDE", "CATS", "CATX", "DDSH", "DDOM", "DDDF",
     "DDOM2", "DDDF2", "DQHL", "DQLC", "DQPA", "DQAA", "DQCG", "MQHL", "MQCG"});

/// What sets the two kinds of attribute module apart.
struct ModuleForm {
  // A reference, so the layout must outlive the form; the two forms below refer to the shared
  // layouts.
  const ModuleLayout& layout;
  std::string_view tag;
  std::string_view title;
  // The routine name passed to MESRTN when the source table will not open.
  std::string_view opener;
  WriteTexts texts;
  ModuleTitle ddr_title;
  // Chooses the record writer for the kind, so that write_table needs no branch; its number
  // argument is the table's row number.
  Status (*write_record)(OutputModule&, std::int64_t, const Record&);
};

constexpr ModuleForm primary{layouts::attribute_primary,
                             "ATTP",
                             "Primary",
                             "sdtsmodule",
                             {"exp_attr_primary", " Attribute primary module already exist: %2% ",
                              " exp_attprim: Error Opening SDTS module %2%.", MessageKind::nonftl},
                             ModuleTitle::module_name,
                             wr_ap_rec};

constexpr ModuleForm secondary{
    layouts::attribute_secondary,
    "ATTS",
    "Secondary",
    "exp_attsec",
    {"exp_attr_secondary", " Attribute secondary module already exist: %1% ",
     " exp_attsec: Error Opening SDTS module %2%.", MessageKind::nonftl},
    ModuleTitle::file_name,
    wr_as_rec};

/// No table when it does not exist.
Result<Table> open_source(const ModuleForm& kind, const TableName& name, std::string_view module,
                          const Block* block) {
  // A missing table is success with an empty Table, not a failure, so callers test both the Result
  // and the Table in it. One stale name in the control file therefore does not stop the export.
  if (!table_exists(name)) {
    INFORM(" DABL table %1% does not exist.", name.name);
    return Table();
  }
  INFORM(" Creating Attribute %1% %2% from %3%... ", kind.title, module,
         block != nullptr ? block->name : name.name);
  Table table = dabl_open(name);
  if (!table) {
    MESRTN(kind.opener);
    INFORM(" Can not open input DABL file: < %1% >", EJOIN(name.directory, lower(name.name)));
    return Status::failed;
  }
  return table;
}

bool begins_with_record_id(TableHandle table) {
  const std::span<const ItemDefinition> items = items_of(table);
  return !items.empty() && items.front().name == record_id_item;
}

Result<ModuleEntry> write_table(ExportJob& job, const ModuleForm& kind, const TableExport& source,
                                const Block* block) {
  ConvMap map = cc_bld_labmap(kind.layout);
  const std::vector<XrefEntry> items = cc_dabl_xrefmap(source, kind.tag, block);
  // The table's items follow the layout's own entries. For a table of MODN_ID, NAME and AREA only
  // NAME and AREA are appended; without a leading MODN_ID all items are.
  map.entries.insert(map.entries.end(),
                     items.begin() + (begins_with_record_id(source.table) ? 1 : 0), items.end());
  auto module = OutputModule::create(job.transfer, source.module, std::move(map), kind.texts,
                                     {.title = kind.ddr_title});
  if (!module) return Status::failed;

  TableRows rows(source.table);
  while (rows.next()) {
    if (kind.write_record(*module, rows.number(), rows.row()) != Status::ok) return Status::failed;
  }
  // The loop also ends when a row cannot be read, so failed() must be asked before the module is
  // closed and taken as complete.
  if (rows.failed() || module->close() != Status::ok) return Status::failed;
  ModuleEntry entry = module->entry();
  entry.comment = source.name.name;
  return entry;
}

// Exports a table at most once per job, whichever pass or cover of the scan comes upon it. A table
// without a block, or whose block names a module not starting with A, becomes a secondary module.
Status export_once(ExportJob& job, const TableName& table, const Block* block) {
  if (block != nullptr && block->ignored) return Status::ok;
  if (std::ranges::find(job.scanned_tables, table) != job.scanned_tables.end()) return Status::ok;
  // Recorded before the export is tried, so a table that turns out to be missing or unsuitable is
  // not tried, or reported, a second time.
  job.scanned_tables.push_back(table);
  if (block == nullptr || !block->module.starts_with('A'))
    return exp_attr_secondary(job, table, block);

  const std::optional<std::string> module = attribute_primary_name(job, table, block);
  if (!module) return Status::failed;
  auto entry = exp_attr_primary(job, table, *module, block);
  if (!entry) return Status::failed;
  // Success does not mean that there is something to list: skipped tables come back as a blank
  // entry, and a table without rows has no records.
  if (entry->record_count > 0) job.list_attributes(*std::move(entry));
  return Status::ok;
}

}  // namespace

// Takes the block's module name, else the table's extension if it has the length of a module name,
// else a generated AP name.
std::optional<std::string> attribute_primary_name(ExportJob& job, const TableName& table,
                                                  const Block* block) {
  std::string name = block != nullptr ? block->module : "";
  if (name.empty() && table.extension().size() == module_name_length)
    name = upper(table.extension());
  if (name.empty()) {
    return job.transfer.module_names.get_next_mod_name(ModuleKind::attribute_primary, "AP");
  }
  // The first letter is replaced, not preceded, so the length stays the same: an extension taken
  // as SOIL becomes AOIL. Two extensions that differ only in their first letter thus give the same
  // name.
  name.front() = 'A';
  return name;
}

Result<ModuleEntry> exp_attr_primary(ExportJob& job, const TableName& table,
                                     std::string_view module, const Block* block) {
  // A table that objects refer to has been written under its extension before the scan finds it.
  if (const ModuleEntry* written = job.transfer.modules.named(module);
      written != nullptr && equal_ignoring_case(table.extension(), module)) {
    // The text refers to its second argument, %2%, so an empty first one holds the place.
    WARN(primary.texts.exists, "", written->file);
    return ModuleEntry{};
  }
  const Result<Table> source = open_source(primary, table, module, block);
  if (!source) return Status::failed;
  if (!*source) return ModuleEntry{};
  // Without the record id the table is passed over with a message and a blank entry, and the
  // export goes on. The secondary kind has no such condition.
  if (!begins_with_record_id(**source)) {
    INFORM(" First DABL item is not MODN_ID, table not export.");
    return ModuleEntry{};
  }
  return write_table(job, primary, {table, **source, module, job.control, job.dictionary}, block);
}

Status exp_attr_secondary(ExportJob& job, const TableName& table, const Block* block) {
  // The name is asked for before the table is looked at, because the progress message in
  // open_source already shows it.
  const std::optional<std::string> module = job.transfer.module_names.get_next_mod_name(
      ModuleKind::attribute_secondary, block != nullptr ? block->module : "");
  if (!module) return Status::failed;
  const Result<Table> source = open_source(secondary, table, *module, block);
  if (!source) return Status::failed;
  if (!*source) return Status::ok;
  auto entry =
      write_table(job, secondary, {table, **source, *module, job.control, job.dictionary}, block);
  if (!entry) return Status::failed;
  // Listed whatever its record count, unlike a primary module from export_once.
  job.list_attributes(*std::move(entry));
  return Status::ok;
}

Status scan_attr_secondary(ExportJob& job, std::string_view cover) {
  if (cover.empty()) return Status::ok;
  // This list is made before any block is exported, so it can still hold tables that the first
  // loop writes; export_once keeps those from being written again.
  const auto tables = remaining_tables(job, cover, not_attributes, "scan_attr_secondary");
  if (!tables) return Status::failed;

  const TableName coverage = DABZOR(cover);
  // The first pass covers blocks that name tables outside this cover and the main cover. The
  // cover's own tables wait for the second pass, which applies the filters of remaining_tables and
  // looks their blocks up by name.
  for (const Block* block : scan_attr_secondary_match(job.control, FeatureClass::table)) {
    const TableName table = DABPTH(block->name);
    const bool is_own = table.directory == coverage.directory && table.stem() == coverage.name;
    // Compares with the main cover's table of the same extension, which matters when the cover
    // being scanned is another one.
    const bool is_of_main_cover = table == coverage_table(job.cover, table.extension());
    if (is_own || is_of_main_cover) continue;
    if (export_once(job, table, block) != Status::ok) return Status::failed;
  }
  for (const auto& [table, is_attribute_table] : *tables) {
    if (is_attribute_table) continue;
    // The block may be null; export_once then makes a secondary module with a generated name.
    const Block* block = ccf_find_block(job.control, FeatureClass::table, table.name);
    if (export_once(job, table, block) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

Result<std::vector<CoverageTable>> remaining_tables(const ExportJob& job, std::string_view cover,
                                                    std::span<const std::string_view> skipped,
                                                    std::string_view routine) {
  auto tables = dabmatC(DABZOR(cover));
  if (!tables) {
    INFORM(" %1%: dabmat error: the tables of %2% can not be listed.", routine, cover);
    return Status::failed;
  }
  // Drops tables that the job has already exported as well as the caller's exclusions. Extensions
  // are compared exactly, so entries in `skipped` must match the case in which the tables are
  // listed.
  std::erase_if(*tables, [&](const CoverageTable& listed) {
    return job.is_exported(listed.table) ||
           std::ranges::find(skipped, listed.table.extension()) != skipped.end();
  });
  return *std::move(tables);
}

}  // namespace zor::sdts
