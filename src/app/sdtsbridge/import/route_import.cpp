#include "app/sdtsbridge/import/route_import.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sdtsbridge/import/attribute_modules.h"
#include "app/sdtsbridge/import/composite_attributes.h"
#include "app/sdtsbridge/import/own_attributes.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/feature_class.h"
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
  auto module = open_module(find_catd_file(transfer, composite), {"imp_section", ""});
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

}  // namespace

Status imp_section(ImportJob& job, const ModuleEntry& composite, std::string_view lines,
                   std::string_view subclass_name) {
  const std::string subclass(subclass_name);
  if (job.transfer.verbose) {
    INFORM(" Composite module %1% as section table %2%.", composite.name, subclass);
  }
  if (refuse_existing(job, FeatureClass::section, subclass, "Section") != Status::ok)
    return Status::ok;
  auto module = open_module(find_catd_file(job.transfer, composite.name), {"imp_section"});
  if (!module) return Status::failed;

  std::optional<OwnAttributes> own;
  CompositeAttributes foreign(job, FeatureClass::section, subclass);
  if (begin_composite_table(job, *module, composite_target(job, FeatureClass::section, subclass),
                            own, foreign) != Status::ok)
    return Status::failed;
  const TableHandle table = own ? own->table() : foreign.table();

  std::optional<RecordIds> routes;
  std::vector<Reference> members;
  std::int32_t number = 0;
  while (const iso8211::Record* record = module->next()) {
    const std::int64_t id = integer_of(*record, "COMP", "RCID").value_or(0);
    std::int64_t route = integer_of(*record, "CPID", "RCID").value_or(0);
    if (!job.transfer.is_own() && route != 0) {
      if (!routes) routes = composite_ids(job.transfer, trim(text_of(*record, "CPID", "MODN")));
      route = routes->find_obj_rec(route);
    }
    if (own) own->next(*record);
    const Result<std::int64_t> modn_id =
        own ? Result<std::int64_t>(0) : foreign.modn_id(*record, id);
    if (!modn_id) return Status::failed;
    read_references(*record, "FRID", members);
    for (const Reference& member : members) {
      const std::int64_t arc =
          equal_ignoring_case(member.module, lines) ? arc_of(job, member.record) : 0;
      if (arc < 1) {
        INFORM(" Import section %1%: Can not resolved FRID %2% %3%.", composite.name, member.module,
               member.record);
        continue;
      }
      Record blank = own ? Record() : DABIBF(table);
      Record& row = own ? own->row() : blank;
      ++number;
      const bool encoded =
          (route == 0 || put(row, table, "ROUTELINK#", static_cast<double>(route))) &&
          put(row, table, "ARCLINK#", static_cast<double>(arc)) &&
          put(row, table, "T-POS", whole_section) && put(row, table, subclass + "#", number);
      if (!encoded) return Status::failed;
      if (own) {
        if (own->write(number) != Status::ok) return Status::failed;
        continue;
      }
      if (!put(row, table, subclass + "-ID", static_cast<double>(id)) ||
          !foreign.put_modn_id(row, *modn_id) || DABPUT(table, number, row) != Status::ok) {
        INFORM(" imp_section: Error writing SECTION table %1% record %2%.", subclass, number);
        return Status::failed;
      }
    }
  }
  if (module->failed()) return Status::failed;
  return own ? own->finish() : foreign.finish();
}

Status imp_route(ImportJob& job, const ModuleEntry& composite, std::string_view sections,
                 std::string_view subclass_name) {
  const std::string subclass(subclass_name);
  if (job.transfer.verbose) {
    INFORM(" Composite module %1% as route table %2%.", composite.name, subclass);
  }
  if (refuse_existing(job, FeatureClass::route, subclass, "Route") != Status::ok) return Status::ok;
  auto module = open_module(find_catd_file(job.transfer, composite.name), {"imp_route"});
  if (!module) return Status::failed;

  std::optional<OwnAttributes> own;
  CompositeAttributes foreign(job, FeatureClass::route, subclass);
  if (begin_composite_table(job, *module, composite_target(job, FeatureClass::route, subclass), own,
                            foreign) != Status::ok)
    return Status::failed;
  const TableHandle table = own ? own->table() : foreign.table();

  std::vector<Reference> members;
  std::int32_t position = 0;
  while (const iso8211::Record* record = module->next()) {
    const std::int64_t id = integer_of(*record, "COMP", "RCID").value_or(0);
    ++position;
    read_references(*record, "FRID", members);
    for (const Reference& member : members) {
      if (!equal_ignoring_case(member.module, sections)) {
        INFORM(" imp_route %1%: Can not resolved FRID %2%.", composite.name, member.module);
      }
    }
    if (own) {
      own->next(*record);
      if (!is_record_number(id)) {
        NONFTL(" Route id %1% can not be a record number.", id);
        return Status::failed;
      }
      const auto number = static_cast<std::int32_t>(id);
      if (!put(own->row(), table, subclass + "#", number) || own->write(number) != Status::ok)
        return Status::failed;
      continue;
    }
    const Result<std::int64_t> modn_id = foreign.modn_id(*record, id);
    if (!modn_id) return Status::failed;
    Record row = DABIBF(table);
    if (!put(row, table, subclass + "#", position) ||
        !put(row, table, subclass + "-ID", static_cast<double>(id)) ||
        !foreign.put_modn_id(row, *modn_id) || DABPUT(table, position, row) != Status::ok) {
      INFORM(" imp_route: Error writing ROUTE table %1% record %2%. ", subclass, position);
      return Status::failed;
    }
  }
  if (module->failed()) return Status::failed;
  return own ? own->finish() : foreign.finish();
}

}  // namespace zor::sdts
