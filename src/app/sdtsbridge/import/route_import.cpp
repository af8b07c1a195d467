#include "app/sdtsbridge/import/route_import.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sdtsbridge/import/attribute_modules.h"
#include "app/sdtsbridge/import/composite_attributes.h"
#include "app/sdtsbridge/import/own_attributes.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/reader.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

constexpr double whole_section = 100.0;

/// The record ids of a composite, by which sections name their routes.
RecordIds composite_ids(const Transfer& transfer, std::string_view composite) {
  std::vector<std::int64_t> ids;
  auto module =
      open_module(find_catd_file(transfer, composite), {"imp_tvp_sec", ""}, needs::composites);
  if (!module) return {};
  while (const iso8211::Record* record = module->next()) {
    ids.push_back(integer_of(*record, "COMP", "RCID").value_or(0));
  }
  return RecordIds(std::move(ids));
}

AttributeTarget composite_target(const ImportJob& job, FeatureClass feature_class,
                                 const std::string& subclass) {
  AttributeTarget target{
      job.cover, feature_class, subclass, {{subclass + "_ID", subclass + "-ID"}}, job.cover};
  if (feature_class == FeatureClass::section) {
    for (const char* measure : {"F_MEAS", "T_MEAS", "F_POS", "T_POS"}) {
      std::string item = measure;
      item[1] = '-';
      target.standard.emplace_back(measure, std::move(item));
    }
  }
  return target;
}

Status refuse_existing(const ImportJob& job, FeatureClass feature_class, std::string_view subclass,
                       std::string_view kind) {
  if (!DABEAT(job.cover, feature_class, subclass)) return Status::ok;
  INFORM(" %1% table already exist, subclass <%2%>. ", kind, subclass);
  return Status::failed;
}

/// The arc that a chain of the line module is.
std::int64_t arc_of(const ImportJob& job, std::int64_t chain) {
  return job.transfer.is_own() ? chain : job.lines.ids.find_obj_rec(chain);
}

/// The words of one kind of composite table.
struct CompositeWords {
  FeatureClass feature_class;
  std::string_view kind;          ///< "Section"
  std::string_view announcement;  ///< %1% the composite, %2% the subclass
  std::string_view routine;       ///< of other producers' transfers
  std::string_view own_routine;   ///< of our own
  std::string_view failure;  ///< of other producers' transfers: %1% the subclass, %2% the record
  std::string_view own_failure;  ///< of our own
  /// Of other producers' records that refer to two attribute modules: %1% the composite.
  std::string_view one_to_many;
  /// For a composite whose rows in our own transfers have the numbers of their ids, which must lie
  /// among its records: %1% the first that does not. Empty for one numbered by its rows.
  std::string_view stray_id = {};
  std::span<const NeededSubfield> needed = needs::composites;
};

constexpr CompositeWords section_words{FeatureClass::section,
                                       "Section",
                                       " Composite module %1% as section table %2%.",
                                       "imp_tvp_sec",
                                       "imp_sec",
                                       " imp_tvp_sec: Error writing SECTION table %1% record %2%.",
                                       " imp_sec: Error writing SECTION table %1% record %2%. ",
                                       " Import section %1%: Do not support one to many relation. ",
                                       {},
                                       needs::sections};
constexpr CompositeWords route_words{FeatureClass::route,
                                     "Route",
                                     " Composite module %1% as route table %2%.",
                                     "imp_tvp_rat",
                                     "imp_zor_rat",
                                     " imp_tvp_rat: Error writing ROUTE table %1% record %2%. ",
                                     " imp_zor_rat: Error writing ROUTE table %1% record %2%. ",
                                     " Import route %1%: Do not support one to many relation. ",
                                     " Route id %1% can not be a record number."};

/// The name of the reader of the transfer's producer, and its text for a record it cannot write.
std::string_view routine_of(const ImportJob& job, const CompositeWords& words) {
  return job.transfer.is_own() ? words.own_routine : words.routine;
}
std::string_view failure_of(const ImportJob& job, const CompositeWords& words) {
  return job.transfer.is_own() ? words.own_failure : words.failure;
}

/// A composite, and the rows of the table that it becomes.
struct OpenComposite {
  InputModule module;
  CompositeRows rows;
};

/// Nothing, without a failure, when the table is there already.
Result<std::optional<OpenComposite>> open_composite(ImportJob& job, const ModuleEntry& composite,
                                                    const CompositeWords& words,
                                                    const std::string& subclass) {
  if (job.transfer.verbose) INFORM(words.announcement, composite.name, subclass);
  if (refuse_existing(job, words.feature_class, subclass, words.kind) != Status::ok) {
    return std::optional<OpenComposite>();
  }
  auto module = open_module(find_catd_file(job.transfer, composite.name), {routine_of(job, words)},
                            words.needed);
  if (!module) return Status::failed;
  // A composite whose first record has no id makes no table.
  const iso8211::Reader::Position start = module->reader().position();
  const iso8211::Record* first = module->next();
  if (module->failed()) return Status::failed;
  const bool empty = first == nullptr || !integer_of(*first, "COMP", "RCID");
  module->reader().restore(start);
  if (empty) {
    INFORM(" Composite module %1% empty record.", composite.name);
    return std::optional<OpenComposite>();
  }
  if (!words.stray_id.empty() && job.transfer.is_own()) {
    // Read through first, so that a stray id is refused before there is a table.
    const std::optional<CompositeIds> ids = scan_composite_ids(*module);
    if (!ids) return Status::failed;
    if (ids->stray_place != 0) {
      NONFTL(words.stray_id, ids->stray_id);
      return Status::failed;
    }
  }
  auto rows =
      CompositeRows::begin(job, *module, composite.name,
                           composite_target(job, words.feature_class, subclass), words.one_to_many);
  if (!rows) return Status::failed;
  return std::optional<OpenComposite>(OpenComposite{*std::move(module), *std::move(rows)});
}

/// The route that a section record names, as a record of the route composite; 0 for none.
std::int64_t route_of(const ImportJob& job, const iso8211::Record& record,
                      std::optional<RecordIds>& routes) {
  const std::int64_t route = integer_of(record, "CPID", "RCID").value_or(0);
  if (job.transfer.is_own() || route == 0) return route;
  if (!routes) routes = composite_ids(job.transfer, trim(text_of(record, "CPID", "MODN")));
  return routes->find_obj_rec(route);
}

/// The arc of a section's chain; 0, after a message, for a member that is none of `lines`.
std::int64_t member_arc(const ImportJob& job, const Reference& member, std::string_view lines,
                        std::string_view composite) {
  const std::int64_t arc =
      equal_ignoring_case(member.module, lines) ? arc_of(job, member.record) : 0;
  if (arc < 1) {
    if (job.transfer.is_own()) {
      INFORM(" imp_sec %1%: Can not resolved FRID %2% %3%.", composite, member.module,
             member.record);
    } else {
      INFORM(" Import section %1%: Can not resolved FRID %2% %3%.", composite, member.module,
             member.record);
    }
    return 0;
  }
  return arc;
}

/// One section: the whole of chain `arc` along `route`.
Status write_section(const ImportJob& job, CompositeRows& rows, Record& row,
                     const std::string& subclass, std::int64_t route, std::int64_t arc,
                     std::int32_t number) {
  const TableHandle table = rows.table();
  const bool encoded = (route == 0 || put(row, table, "ROUTELINK#", static_cast<double>(route))) &&
                       put(row, table, "ARCLINK#", static_cast<double>(arc)) &&
                       put(row, table, "T-POS", whole_section) &&
                       put(row, table, subclass + "#", number);
  if (!encoded) return Status::failed;
  return rows.write(number, failure_of(job, section_words));
}

/// Reports the members of a route that are not among `sections`.
void check_route_members(const ImportJob& job, const iso8211::Record& record,
                         std::string_view composite, std::string_view sections,
                         std::vector<Reference>& members) {
  read_references(record, "FRID", members);
  for (const Reference& member : members) {
    if (equal_ignoring_case(member.module, sections)) continue;
    if (job.transfer.is_own()) {
      INFORM(" imp_zor_rat %1%: Can not resolved FRID %2% %3%.", composite, member.module,
             member.record);
    } else {
      INFORM(" imp_tvp_rat %1%: Can not resolved FRID %2%.", composite, member.module);
    }
  }
}

}  // namespace

Status imp_section(ImportJob& job, const ModuleEntry& composite, std::string_view lines,
                   std::string_view subclass_name) {
  const std::string subclass(subclass_name);
  auto opened = open_composite(job, composite, section_words, subclass);
  if (!opened || !*opened) return opened ? Status::ok : Status::failed;
  auto& [module, rows] = **opened;

  std::optional<RecordIds> routes;
  std::vector<Reference> members;
  std::int32_t number = 0;
  while (const iso8211::Record* record = module.next()) {
    const std::int64_t id = integer_of(*record, "COMP", "RCID").value_or(0);
    const std::int64_t route = route_of(job, *record, routes);
    Record* row = rows.row(*record, id);
    if (row == nullptr) return Status::failed;
    read_references(*record, "FRID", members);
    for (const Reference& member : members) {
      const std::int64_t arc = member_arc(job, member, lines, composite.name);
      if (arc == 0) continue;
      if (write_section(job, rows, *row, subclass, route, arc, ++number) != Status::ok) {
        return Status::failed;
      }
    }
  }
  if (module.failed()) return Status::failed;
  return rows.finish();
}

Status imp_route(ImportJob& job, const ModuleEntry& composite, std::string_view sections,
                 std::string_view subclass_name) {
  const std::string subclass(subclass_name);
  auto opened = open_composite(job, composite, route_words, subclass);
  if (!opened || !*opened) return opened ? Status::ok : Status::failed;
  auto& [module, rows] = **opened;

  std::vector<Reference> members;
  std::int32_t position = 0;
  while (const iso8211::Record* record = module.next()) {
    const std::int64_t id = integer_of(*record, "COMP", "RCID").value_or(0);
    ++position;
    check_route_members(job, *record, composite.name, sections, members);
    Record* row = rows.row(*record, id);
    if (row == nullptr) return Status::failed;
    // Our own routes are numbered by their ids, the others' by their places in the composite.
    const std::int32_t number = rows.is_own() ? static_cast<std::int32_t>(id) : position;
    const bool numbered = put(*row, rows.table(), subclass + "#", number);
    if (rows.write(number, failure_of(job, route_words), numbered) != Status::ok)
      return Status::failed;
  }
  if (module.failed()) return Status::failed;
  return rows.finish();
}

}  // namespace zor::sdts
