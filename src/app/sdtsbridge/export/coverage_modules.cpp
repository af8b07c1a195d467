/*
 * Writes two attribute modules that describe the coverage rather than its features: APID, a single
 * record with cover names, precisions and tolerances, and AIDF, a record for each item of the
 * tables that remaining_tables returns. Both end in close_and_list, which enters the finished
 * module in the job's list. AIDF looks up each table among the modules written so far and takes
 * item labels from the job's dictionary, so the tables' own modules should come before it.
 */
#include "app/sdtsbridge/export/coverage_modules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/dictionary/dictionary.h"
#include "app/sdtsbridge/export/table_modules.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

// Four texts on the covers come first, then twelve on the tolerances. The texts go by position: a
// single blank holds the place of a value without a definition, so that the texts behind it do not
// move up.
constexpr auto apid_definitions = std::to_array<std::string_view>(
    {"Input polygon coverage name.", "Input polygon coverage precision.",
     "Input point coverage name.", "Input point coverage precision.",
     // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one text, split to fit the line.
     "A parameter set during POLYMEND and many other spatial operations that removes coordinates "
     "within the minimum distance of other coordinates as the coverage is processed.",
     " ",
     "The minimum distance within which two nodes will be combined (matched) to form one node.",
     "Dangling arcs shorter than the dangle length are deleted during POLYMEND process.",
     "Maximum registration error allowed when registering a map on digitizer. This is used to help "
     "ensure accurate map registration.",
     " ", "Distance within which added nodes are snapped to an existing node.",
     "The minimum acceptable distance between any two vertices along an arc. A parameter set "
     "before "
     "adding arc features.",
     "Distance between vertices while adding splines and curves.",
     "Distance a newly added arc will be extended to close an undershoot.", " ", " "});

/// The tables that an import makes from the global modules, with items of its own choosing.
constexpr auto without_definitions =
    std::to_array<std::string_view>({"RELX", "SREF", "IDEN", "CATX", "DDSH", "DDOM", "DDDF",
                                     "DDOM2", "DDDF2", "DQHL", "DQLC", "DQPA", "DQAA", "DQCG"});

// Whatever is not single precision is reported as DOUBLE.
std::string_view precision_word(std::string_view cover) {
  return CTYPE(cover) == Precision::single ? "SINGLE" : "DOUBLE";
}

// The domain comment is put on a copy of the module's entry, taken after the close. exp_cats
// writes this comment for the module and then does not look for one from an earlier transfer.
Status close_and_list(ExportJob& job, OutputModule& module, std::string domain_comment) {
  if (module.close() != Status::ok) return Status::failed;
  ModuleEntry entry = module.entry();
  entry.domain_comment = std::move(domain_comment);
  job.list_attributes(std::move(entry));
  return Status::ok;
}

/// The class and the name by which the control file knows a table.
TableClass itmdef_class(std::string_view cover, const TableName& table) {
  // A table that belongs to no feature class goes by the class `table` and its own name.
  TableClass found = class_of_table(table).value_or(TableClass{FeatureClass::table, table.name});
  // class_of_table is given nothing but the table's name, so a polygon result is checked against
  // the cover. If PALEXI finds nothing there, the table counts as one of points, and the control
  // file's rules for points apply to it.
  if (found.feature_class == FeatureClass::polygon && !PALEXI(cover)) {
    found.feature_class = FeatureClass::point;
  }
  return found;
}

std::string_view yes_or_no(bool yes) { return yes ? "Y" : "N"; }

// What the records of one table have in common, worked out once before its items are gone through.
struct DefinedTable {
  std::string_view name;
  std::string_view module;
  bool is_external;
};

// Writes one item as one record. The number runs on through all tables and both covers, since it
// comes from the module's record count: if a first table has 5 items, the next one starts at 6.
// The values go by position and must keep the order of the layout.
Status wr_itmdef_rec(OutputModule& module, const DefinedTable& table, std::string_view label,
                     const ItemDefinition& item) {
  const std::int64_t number = module.record_count() + 1;
  return module.record(number, {"wr_itmdef_rec"})
      .field("ATPR", module.name(), number)
      .field("ATTP", table.name, table.module, yes_or_no(table.is_external), "N",
             yes_or_no(item.indexed), label, item.name, item.width, item.key_type, item.position,
             item.protect_level, item.output_width, item.decimals, static_cast<int>(item.type),
             item.read_only, item.key_level, item.index_number, item.occurrence_count,
             item.redefined ? std::string() : item.alternate_name, item.logical_number)
      .end();
}

Status aidf_table_recs(const ExportJob& job, OutputModule& module, const TableName& name) {
  const Table table = DABOPN(name);
  if (!table) {
    WARN(" Error opening DABL table %1% ", name.name);
    return Status::failed;
  }
  // A table without items brings a warning but no failure; the loop below then adds no record for
  // it.
  if (items_of(*table).empty()) WARN(" Empty DABL table %1% ", name.name);
  // The module is found by the table's name, and the dictionary is then asked for labels under
  // that module. An item's label therefore depends on which module its table was written to.
  const DefinedTable defined{name.name, job.transfer.modules.find_comt_rec(name.name),
                             DABEXF(name) == TableExistence::external};
  for (const ItemDefinition& item : items_of(*table)) {
    const std::string_view label = job.dictionary.dd_label_of_item(defined.module, item.name);
    if (wr_itmdef_rec(module, defined, label, item) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

Status define_tables(const ExportJob& job, OutputModule& module, std::string_view cover) {
  const auto tables = remaining_tables(job, cover, without_definitions, "exp_itmdef");
  if (!tables) return Status::failed;
  for (const CoverageTable& listed : *tables) {
    const auto [feature_class, class_name] = itmdef_class(cover, listed.table);
    // Tables of a class that the control file ignores get no item definitions either.
    if (class_ignored(job.control, feature_class, class_name)) continue;
    if (aidf_table_recs(job, module, listed.table) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

}  // namespace

Status exp_apid(ExportJob& job) {
  constexpr int tolerance_decimals = 6;
  // Tolerances that cannot be read would come back from the transfer as never set.
  const std::optional<Tolerances> tolerances = TOLGET(job.cover);
  if (!tolerances) {
    INFORM(" Error reading tolerance file TOL.");
    report_unreadable(job.cover, CoverageFile::tolerances);
    return Status::failed;
  }

  ConvMap map = cc_bld_labmap(layouts::apid);
  // Without an attribute cover the two point columns leave the layout. This has to happen before
  // the map is used for the definitions and the module.
  if (job.attribute_cover.empty()) {
    map.leave_out("ATTP", "PNTCOVERAGE");
    map.leave_out("ATTP", "PNTPRECISION");
  }
  // Has to come before the module is created, because `map` is moved there. It also has to see the
  // final layout, so that columns left out above are not defined.
  job.define_attributes("APID", map, apid_definitions);
  auto module = OutputModule::create(job.transfer, "APID", std::move(map), {"exp_apid"});
  if (!module) return Status::failed;

  RecordWriter record = module->record(1);
  record.field("ATPR", module->name(), 1)
      .field("ATTP", upper(EFILE(job.cover)), precision_word(job.cover), EFILE(job.attribute_cover),
             precision_word(job.attribute_cover));
  // The tolerances follow the cover values in the order in which TOLGET returns them, and the
  // layout has to list them in that same order.
  for (const Tolerance& tolerance : tolerances->all) {
    record.put(Decimals{tolerance.value, tolerance_decimals});
  }
  if (record.end() != Status::ok) return Status::failed;
  return close_and_list(job, *module, "ZADIDOZO Tolerance");
}

Status exp_itmdef(ExportJob& job) {
  auto module =
      OutputModule::create(job.transfer, "AIDF", cc_bld_labmap(layouts::aidf),
                           {"exp_itmdef", " Attribute primary module already exist: %2% "});
  if (!module || define_tables(job, *module, job.cover) != Status::ok) return Status::failed;
  // The second cover counts only if it is given and is not the first one again; otherwise the same
  // tables would be defined twice.
  const bool has_second = !job.attribute_cover.empty() && job.attribute_cover != job.cover;
  if (has_second && define_tables(job, *module, job.attribute_cover) != Status::ok) {
    return Status::failed;
  }
  return close_and_list(job, *module, "DABL item definition");
}

}  // namespace zor::sdts
