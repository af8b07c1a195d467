#include "app/sdtsbridge/import/region_import.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/sdtsbridge/conversion/module_to_table.h"
#include "app/sdtsbridge/import/attribute_modules.h"
#include "app/sdtsbridge/import/composite_attributes.h"
#include "app/sdtsbridge/import/composites.h"
#include "app/sdtsbridge/import/own_attributes.h"
#include "app/sdtsbridge/import/route_import.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/cross_references.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "general/regions/rebuild.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/scratch.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/rollback.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

enum class CompositeKind { other = 0, points = 6, sections = 7, routes = 8, regions = 11 };

struct Classified {
  CompositeKind kind = CompositeKind::other;
  std::string members;  ///< The module whose records it lists.
};

/// The members of a composite that CATX names, by the kind of their module.
struct MemberCounts {
  [[nodiscard]] int features() const { return polygons + lines + points; }

  int polygons = 0;
  int lines = 0;
  int points = 0;
  int composites = 0;
};

/// Counts them, and leaves the name of the last one in `last`.
MemberCounts count_members(const Transfer& transfer, std::string_view composite,
                           std::string& last) {
  MemberCounts counts;
  for (const CrossReference* row : transfer.cross_references.from(composite)) {
    const std::string other = upper(row->second_name);
    int* const count = other.starts_with("PC")   ? &counts.polygons
                       : other.starts_with("LE") ? &counts.lines
                       : other.starts_with("NL") ? &counts.points
                       : other.starts_with("FF") ? &counts.composites
                                                 : nullptr;
    if (count == nullptr) continue;
    ++*count;
    last = other;
  }
  return counts;
}

/// What a composite is, by the modules that CATX says it refers to. A route refers to one composite
/// of sections; a composite that refers back to itself on the way is no route.
Classified comp_kind(const Transfer& transfer, std::string_view composite,
                     std::set<std::string, std::less<>>& visited) {
  visited.insert(upper(composite));
  Classified found;
  const MemberCounts members = count_members(transfer, composite, found.members);
  if (members.composites == 1 && members.features() == 0) {
    const bool of_sections =
        !visited.contains(found.members) &&
        comp_kind(transfer, found.members, visited).kind == CompositeKind::sections;
    found.kind = of_sections ? CompositeKind::routes : CompositeKind::other;
  } else if (members.composites == 0 && members.features() == 1) {
    found.kind = members.polygons == 1 ? CompositeKind::regions
                 : members.lines == 1  ? CompositeKind::sections
                                       : CompositeKind::points;
  }
  return found;
}

/// The subclass that a composite becomes: in our transfers the one it was made from, else its own
/// name. Nothing, after a message, for a name that could lead out of the coverage.
std::optional<std::string> subclass_of(const Transfer& transfer, const ModuleEntry& composite) {
  constexpr std::size_t longest = 16;
  const std::string name =
      upper(transfer.is_own() && !composite.comment.empty() ? composite.comment : composite.name);
  if (!is_safe_name(name) || name.size() > longest) {
    NONFTL(" Composite %1% can not become the subclass <%2%>.", composite.name, name);
    return std::nullopt;
  }
  return name;
}

/// A route system is one subclass: sections take the subclass of the one route composite of the
/// layer that lists them, and keep their own without one.
std::optional<std::string> section_subclass(const Transfer& transfer, const ModuleEntry& sections) {
  const ModuleEntry* routes = nullptr;
  for (const ModuleEntry* composite : transfer.modules.with_prefix("FF")) {
    if (!composite->in_layer(transfer.layer)) continue;
    std::set<std::string, std::less<>> visited;
    const Classified found = comp_kind(transfer, composite->name, visited);
    if (found.kind != CompositeKind::routes || !equal_ignoring_case(found.members, sections.name))
      continue;
    if (routes != nullptr) return subclass_of(transfer, sections);
    routes = composite;
  }
  return subclass_of(transfer, routes != nullptr ? *routes : sections);
}

/// The members of one region, each once and without the universe.
/// The reader of region composites that the messages name: ours, or that of other producers.
std::string_view rxp_reader(const Transfer& transfer) {
  return transfer.is_own() ? "imp_zor_rxp" : "imp_tvp_rxp";
}

void member_polygons(const ImportJob& job, const iso8211::Record& record,
                     std::string_view polygon_module, std::string_view composite,
                     std::vector<Reference>& references, std::vector<std::int32_t>& polygons) {
  polygons.clear();
  std::set<std::int32_t> seen;
  read_references(record, "FRID", references);
  for (const Reference& reference : references) {
    if (!equal_ignoring_case(reference.module, polygon_module)) {
      INFORM(" %1% %2%: Can not resolved FRID %3% %4%.", rxp_reader(job.transfer), composite,
             reference.module, reference.record);
      continue;
    }
    const std::int64_t polygon =
        job.transfer.is_own() ? reference.record : job.polygons.ids.find_obj_rec(reference.record);
    if (polygon < 1 || static_cast<std::size_t>(polygon) > job.polygons.ids.size()) {
      INFORM(" %1% %2%: Can not resolved FRID %3% %4%.", rxp_reader(job.transfer), composite,
             reference.module, reference.record);
      continue;
    }
    if (!seen.insert(static_cast<std::int32_t>(polygon)).second) {
      INFORM(" Record %1%: duplicate PC ID %2% ", integer_of(record, "COMP", "RCID").value_or(0),
             polygon);
      continue;
    }
    if (polygon != universe_polygon) polygons.push_back(static_cast<std::int32_t>(polygon));
  }
}

/// The attribute record of a region, at the number of its id.
Status write_region_row(std::optional<OwnAttributes>& own, CompositeAttributes& foreign,
                        const iso8211::Record& record, std::int32_t region,
                        const std::string& subclass) {
  if (own) {
    if (!put(own->row(), own->table(), subclass + "#", region)) return Status::failed;
    return own->write(region);
  }
  const Result<std::int64_t> modn_id = foreign.modn_id(record, region);
  if (!modn_id) return Status::failed;
  const TableHandle table = foreign.table();
  Record row = DABIBF(table);
  const bool encoded = put(row, table, subclass + "#", region) &&
                       put(row, table, subclass + "-ID", region) &&
                       foreign.put_modn_id(row, *modn_id);
  return status_of(encoded && DABPUT(table, region, row) == Status::ok);
}

/// Writes the members of one region, a record each polygon, numbered on from `next_member`.
Status write_region_members(const ImportJob& job, const Owned<RegionChannel>& members,
                            const std::string& subclass, std::int64_t region,
                            std::span<const std::int32_t> polygons, std::int32_t& next_member) {
  for (const std::int32_t polygon : polygons) {
    if (RXPWT(*members, next_member++, {static_cast<std::int32_t>(region), polygon}) !=
        Status::ok) {
      INFORM(" %1%: Error writing RXP subclass %2% record %3%. ", rxp_reader(job.transfer),
             subclass, next_member);
      return Status::failed;
    }
  }
  return Status::ok;
}

/// Reads one region composite: its members into the coverage, its attributes into `scratch`,
/// where each region's record has the number of its id.
Status imp_rxp(ImportJob& job, const ModuleEntry& composite, std::string_view polygon_module,
               std::string_view scratch, const std::string& subclass) {
  if (job.transfer.verbose) {
    INFORM(" Composite module %1% as region subclass %2%.", composite.name, subclass);
  }
  auto module = open_module(find_catd_file(job.transfer, composite.name),
                            {rxp_reader(job.transfer)}, needs::composites);
  if (!module) return Status::failed;
  const std::optional<CompositeIds> ids = scan_composite_ids(*module);
  const bool empty = ids ? ids->records == 0 : module->records_read() == 0;
  if (empty) INFORM(" Composite module %1% empty record.", composite.name);
  if (!ids || empty) return status_of(ids.has_value());
  if (ids->stray_place != 0) {
    // Each region's attribute record has the number of its id.
    NONFTL(job.transfer.is_own() ? " %1% %2%: Error reading subfield(rec %3%, stat %4%)"
                                 : " %1% %2%: Error reading subfield(rec %3%, stat %4%).",
           rxp_reader(job.transfer), composite.name, ids->stray_place, ids->stray_id);
    return Status::failed;
  }
  if (RXPEXI(job.cover, subclass)) {
    INFORM(" %1%: Region subclass %2% already exist.", rxp_reader(job.transfer), subclass);
    return Status::ok;
  }
  auto members = RXPCRE(job.cover, subclass);
  if (!members) {
    INFORM(" %1%: Unable to create region subclass %2%.", rxp_reader(job.transfer), subclass);
    return Status::failed;
  }
  const AttributeTarget target{std::string(scratch),
                               FeatureClass::region,
                               subclass,
                               {{subclass + "_ID", subclass + "-ID"}},
                               job.cover};
  std::optional<OwnAttributes> own;
  CompositeAttributes foreign(job, FeatureClass::region, subclass,
                              " imp_tvp_rxp: Do not support one to many relation. ", composite.name,
                              scratch);
  // Regions without attributes still need their table, which the rebuild reads.
  if (begin_composite_table(job, *module, target, own, foreign) != Status::ok)
    return Status::failed;

  std::vector<Reference> references;
  std::vector<std::int32_t> polygons;
  std::int32_t next_member = 1;
  while (const iso8211::Record* record = module->next()) {
    const std::int64_t region = integer_of(*record, "COMP", "RCID").value_or(0);
    if (own && !own->next(*record)) return Status::failed;
    member_polygons(job, *record, polygon_module, composite.name, references, polygons);
    if (polygons.empty()) continue;
    if (write_region_members(job, members, subclass, region, polygons, next_member) != Status::ok) {
      return Status::failed;
    }
    if (write_region_row(own, foreign, *record, static_cast<std::int32_t>(region), subclass) !=
        Status::ok) {
      return Status::failed;
    }
  }
  if (module->failed() || members.close() != Status::ok) return Status::failed;
  return own ? own->finish() : foreign.finish();
}

/// A coverage beside the new one that holds only the regions' attribute tables, in the new
/// coverage's precision. It is removed with the guard.
std::optional<std::pair<std::string, Rollback>> create_temporary_region(const ImportJob& job) {
  const std::string name = GENNAM(EDIR(job.cover), "reg");
  const Precision standard = creation_precision();
  set_creation_precision(job.precision);
  std::optional<Rollback> created = create_coverage(name);
  set_creation_precision(standard);
  if (!created) {
    NONFTL(" Can not create the coverage %1% for the regions.", name);
    return std::nullopt;
  }
  return std::pair(name, *std::move(created));
}

/// A composite that makes no features becomes tables.
void import_other_composite(ImportJob& job, const ModuleEntry& composite) {
  const Result<CompositeScan, ScanStatus> scan = f173_scan_comp(job.transfer, composite);
  if (!scan) return;
  if (job.transfer.xfer_kind == TransferKind::dlg3 && !scan->attribute_modules.empty() &&
      scan->attribute_modules.front() == "AHDR") {
    static_cast<void>(imp_dlg3_ahdr(job, composite));
    return;
  }
  const AttributeImport attributes = [&](std::string_view module) -> Result<bool> {
    bool existed = false;
    if (imp_attr_primary(job, job.cover, FeatureClass::table, "", module, existed) != Status::ok)
      return Status::failed;
    return existed;
  };
  static_cast<void>(imp_complex_comp(job.transfer, job.cover, composite.name, *scan, attributes));
}

/// Reads a composite of sections, routes or regions as the subclass it becomes; one whose name
/// can be no subclass is left out. Fails only when there is no coverage for the regions' tables.
Status import_subclass(ImportJob& job, const ModuleEntry& composite, const Classified& found,
                       std::optional<std::pair<std::string, Rollback>>& scratch) {
  const std::optional<std::string> subclass = found.kind == CompositeKind::sections
                                                  ? section_subclass(job.transfer, composite)
                                                  : subclass_of(job.transfer, composite);
  if (!subclass) return Status::ok;
  if (found.kind == CompositeKind::sections) {
    static_cast<void>(imp_section(job, composite, found.members, *subclass));
    return Status::ok;
  }
  if (found.kind == CompositeKind::routes) {
    static_cast<void>(imp_route(job, composite, found.members, *subclass));
    return Status::ok;
  }
  if (!scratch) scratch = create_temporary_region(job);
  if (!scratch) return Status::failed;
  const bool existed = RXPEXI(job.cover, *subclass);
  // A subclass left half made would fail the rebuild: it goes, and the import goes on.
  if (imp_rxp(job, composite, found.members, scratch->first, *subclass) != Status::ok && !existed) {
    std::error_code error;
    std::filesystem::remove(coverage_file(job.cover, CoverageFile::region_members, *subclass),
                            error);
    INFORM(" Region subclass %1% is left out.", *subclass);
  }
  return Status::ok;
}

}  // namespace

bool makes_features(const Transfer& transfer, const ModuleEntry& composite) {
  std::set<std::string, std::less<>> visited;
  const CompositeKind kind = comp_kind(transfer, composite.name, visited).kind;
  return kind == CompositeKind::sections || kind == CompositeKind::routes ||
         kind == CompositeKind::regions;
}

Result<std::optional<std::int64_t>> imp_dlg3_ahdr(ImportJob& job, const ModuleEntry& composite) {
  const LocatedModule located = find_catd_file(job.transfer, composite.name);
  if (!located) return std::optional<std::int64_t>();
  auto module = open_module(located, {"imp_dlg3_ahdr", " imp_dlg3_ahdr: ERROR OPENING FILE %1% ",
                                      " imp_dlg3_ahdr: ERROR READING DDR. "});
  if (!module) return Status::failed;
  std::vector<Reference> references;
  while (const iso8211::Record* record = module->next()) {
    read_references(*record, "ATID", references);
    if (references.empty() || !equal_ignoring_case(references.front().module, "AHDR")) break;
    const std::int64_t header = references.front().record;
    read_references(*record, "FRID", references);
    // The header is the one of a record whose members all lie in the layer, and one without
    // members refers to nothing there.
    const bool in_layer =
        !references.empty() && std::ranges::all_of(references, [&](const Reference& member) {
          const ModuleEntry* entry = job.transfer.modules.named(upper(member.module));
          return entry != nullptr && entry->in_layer(job.transfer.layer);
        });
    if (!in_layer) continue;
    if (!dabl_tbl_exists(job.cover, "AHDR")) {
      if (job.transfer.verbose) {
        INFORM(" %1%: Import %2% module record %3% as DABL %4% ", composite.name, "AHDR", header,
               coverage_table(job.cover, "AHDR").name);
      }
      const ItemRules rules{.ignored = {{"ATPR", "MODN"}},
                            .renamed = {{{"ATPR", "RCID"}, std::string(record_key)}}};
      const ModuleImportStatus imported =
          imp_module_rec(job.transfer, job.cover, "AHDR", header, rules);
      if (static_cast<int>(imported) < 0) return Status::failed;
    }
    return std::optional<std::int64_t>(header);
  }
  return status_of(!module->failed()) == Status::ok
             ? Result<std::optional<std::int64_t>>(std::nullopt)
             : Status::failed;
}

Status imp_regions(ImportJob& job) {
  std::optional<std::pair<std::string, Rollback>> scratch;
  for (const ModuleEntry* composite : job.transfer.modules.with_prefix("FF")) {
    if (!composite->in_layer(job.transfer.layer)) continue;
    std::set<std::string, std::less<>> visited;
    const Classified found = comp_kind(job.transfer, composite->name, visited);
    if (found.kind == CompositeKind::other) {
      import_other_composite(job, *composite);
    } else if (found.kind != CompositeKind::points &&
               import_subclass(job, *composite, found, scratch) != Status::ok) {
      return Status::failed;
    }
  }
  if (!scratch) return Status::ok;
  if (job.transfer.verbose) INFORM(" Build region PALs: ");
  regions::regrepC(scratch->first, job.cover);
  return Status::ok;
}

}  // namespace zor::sdts
