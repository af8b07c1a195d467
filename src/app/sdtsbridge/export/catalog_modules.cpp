/*
 * Writes the modules that close a transfer: cross-references, directory, spatial domains and
 * statistics. CATX gathers its own rows, first from the coverage's earlier CATX table and then
 * from the references collected in job.transfer, and lists its entry with the job. The other three
 * are given a ready ModuleOrder and share write_catalog, which turns each ModuleEntry into one
 * record through a lambda of the caller. The entries are read through pointers at the time of
 * writing, so their counts must be settled before STAT is written.
 */
#include "app/sdtsbridge/export/catalog_modules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/sdtsbridge/export/stated_texts.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/cross_references.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "app/sdtsbridge/writing/record_writers.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/table.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

/// Writes a record for each module. `put_values` continues it behind MODN and RCID.
Status write_catalog(ExportJob& job, std::string_view name, ConvMap map, const WriteTexts& texts,
                     Catalog catalog, ModuleOrder order, const auto& put_values) {
  // The tag is copied out before `map` is moved into the module; afterwards the map could no
  // longer be relied on to hold it. The layout must have at least one entry.
  const std::string tag = map.entries.front().label.tag;
  auto module = OutputModule::create(job.transfer, name, std::move(map), texts, {catalog});
  if (!module) return Status::failed;
  for (const ModuleEntry* entry : order) {
    // Records are numbered from 1 without gaps, and the same number goes into the record as its
    // RCID.
    const std::int64_t number = module->record_count() + 1;
    RecordWriter record = module->record(number, {texts.routine, " %1%: Error on wr123fld (loop)"});
    put_values(record.field(tag, name, number), *entry);
    if (record.end() != Status::ok) return Status::failed;
  }
  return module->close();
}

/// Hands every row of COVER.EXTENSION to `visit`, if there is such a table.
Status visit_rows(std::string_view cover, std::string_view extension, const auto& visit) {
  // Two cases leave here: the open failed, or there is no such table. Callers count on ok for the
  // second, so that a coverage without an earlier transfer's tables is simply a visit of no rows.
  const Result<Table> table = open_optional_table(cover, extension);
  if (!table || !*table) return table.error();
  TableRows rows(**table);
  while (rows.next()) {
    visit(rows);
  }
  // next() also ends the loop when a read fails, so the reader has to be asked whether it reached
  // the end or broke off.
  return status_of(!rows.failed());
}

/// The rows of an earlier transfer's CATX that say more than the export finds out by itself. Long
/// comments are kept, a line to a row, in a second table.
Result<std::vector<CrossReference>> commented_references(std::string_view cover) {
  const bool has_long_comments = dabl_tbl_exists(cover, "CATX2");
  // Joins the lines of a comment by the row they belong to: RCID in CATX2 is matched with the row
  // number in CATX. Lines are appended in table order with a blank behind each, so "first" and
  // "second" with RCID 3 give row 3 the comment "first second ".
  std::map<double, std::string> long_comments;
  const auto join_line = [&](const TableRows& line) {
    long_comments[line.value("RCID")] += line.text("COMT") + ' ';
  };
  std::vector<CrossReference> references;
  const auto keep_commented = [&](const TableRows& row) {
    // Once CATX2 exists, it alone supplies the comments. A row without lines there gets an empty
    // text from the map and is dropped, whatever its own COMT says.
    std::string comment = has_long_comments ? long_comments[row.number()] : row.text("COMT");
    if (is_blank(comment)) return;
    references.push_back({row.text("NAM1"), row.text("TYP1"), row.text("NAM2"), row.text("TYP2"),
                          std::move(comment)});
  };
  // CATX2 has to be read first, because keep_commented looks up the joined lines while it goes
  // through CATX.
  if (visit_rows(cover, "CATX2", join_line) != Status::ok ||
      visit_rows(cover, "CATX", keep_commented) != Status::ok) {
    return Status::failed;
  }
  return references;
}

/// The module of an earlier transfer that an attribute module's table was made from; else empty.
std::string earlier_module(const ModuleEntry& entry) {
  // Works on the part of the comment behind its first point. ROADS.AF01 gives AF01, while
  // ROADS.PAT gives nothing, since PAT is shorter than a module name.
  const bool has_attributes = entry.name.starts_with('A') || entry.name.starts_with('B');
  const std::size_t point = entry.comment.find('.');
  if (!has_attributes || point == std::string::npos) return {};
  const std::string extension = entry.comment.substr(point + 1);
  return extension.size() == module_name_length ? extension : "";
}

}  // namespace

Status exp_catx(ExportJob& job) {
  INFORM(" Creating Catalog/Cross-Reference module... ");
  auto module =
      OutputModule::create(job.transfer, "CATX", cc_bld_labmap(layouts::catx), {"exp_catx"});
  if (!module) return Status::failed;
  auto references = commented_references(job.cover);
  if (!references) return Status::failed;
  const std::span<const CrossReference> gathered = job.transfer.cross_references.rows();
  references->insert(references->end(), gathered.begin(), gathered.end());

  for (const CrossReference& reference : *references) {
    if (wr_catx_rec(*module, reference) != Status::ok) return Status::failed;
  }
  if (module->close() != Status::ok) return Status::failed;
  // The entry is listed only once the module has closed without error, so a CATX that failed does
  // not get into the list.
  job.list_global(module->entry());
  return Status::ok;
}

Status exp_catd(ExportJob& job, Catalog catalog, ModuleOrder order) {
  const bool is_master = catalog == Catalog::master;
  // An MDIR that is already there is left untouched, and this counts as success. A CATD gets no
  // such exemption.
  if (is_master && mexistC(mod_file_name(job.transfer, "MDIR", catalog).path)) return Status::ok;
  if (!is_master) INFORM(" Creating Catalog/Directory module... ");
  const auto put_values = [](RecordWriter& record, const ModuleEntry& entry) {
    // Versions are held in hundredths: 105 becomes "1.05", and 0 means none and leaves the field
    // empty.
    const std::string version =
        entry.version != 0 ? fmt::format("{:.2f}", entry.version / 100.0) : "";
    record.put(entry.name).put(entry.description).put(entry.file).put(entry.record);
    record.put(entry.external ? "Y" : "N").put(version).put(entry.comment);
  };
  return write_catalog(job, is_master ? "MDIR" : "CATD", cc_bld_labmap(layouts::catd),
                       {"exp_catd", " *** Module already exist: %1% "}, catalog, order, put_values);
}

Status exp_cats(ExportJob& job, ModuleOrder order) {
  std::map<std::string, std::string> earlier_comments;
  const auto keep = [&](const TableRows& row) {
    // Rows without a name must stay out: earlier_module gives an empty name for a module with no
    // predecessor, and that lookup has to find no comment. If a name occurs twice, the first row
    // counts, as emplace leaves an existing key alone.
    if (!row.text("NAME").empty()) earlier_comments.emplace(row.text("NAME"), row.text("COMT"));
  };
  if (visit_rows(job.cover, "CATS", keep) != Status::ok) return Status::failed;

  INFORM(" Creating Catalog/Spatial Domain module... ");
  const auto put_values = [&](RecordWriter& record, const ModuleEntry& entry) {
    record.put(entry.name).put(entry.description).put(entry.map).put(entry.theme);
    record.put(entry.aggregate.value_or("")).put(entry.aggregate_type);
    // A comment set during this export wins over the earlier one. A name that the map does not
    // have yields an empty text.
    record.put(entry.domain_comment.empty() ? earlier_comments[earlier_module(entry)]
                                            : entry.domain_comment);
  };
  return write_catalog(job, "CATS", cc_bld_labmap(layouts::cats), {"exp_cats"}, Catalog::transfer,
                       order, put_values);
}

Status exp_stat(ExportJob& job, ModuleOrder order) {
  constexpr std::size_t description_width = 30;
  constexpr std::int64_t highest_padded = 999'999;
  // Tells whether an entry fits columns of fixed width. 999,999 fills the six columns of a count;
  // 1,000,000 would need a seventh and make its record longer than the others.
  const auto keeps_length = [](const ModuleEntry* entry) {
    return entry->name.size() == module_name_length &&
           std::max(entry->record_count, entry->address_count) <= highest_padded;
  };
  ConvMap map = cc_bld_labmap(layouts::stat);
  // The style holds for the whole module, so a single entry that does not fit switches all records
  // to varying length.
  if (!std::ranges::all_of(order, keeps_length)) map.style = layouts::varying;

  INFORM(" Creating Transfer Statistics module... ");
  const auto put_values = [&](RecordWriter& record, const ModuleEntry& entry) {
    // An entry marked not_counted gets the number of modules in `order`, which is what
    // write_catalog produces: one record for each module. With 12 modules the field reads "
    // 12".
    const auto records = entry.record_count == not_counted ? std::ssize(order) : entry.record_count;
    record.put(padded(entry.description, description_width)).put(entry.name);
    record.put(fmt::format("{:6}", records)).put(fmt::format("{:6}", entry.address_count));
  };
  return write_catalog(job, "STAT", std::move(map), {"exp_stat"}, Catalog::transfer, order,
                       put_values);
}

}  // namespace zor::sdts
