/*
 * Turns the coverage's subclasses into composite modules, driven by exp_ff's scan of the coverage
 * entries. Sections bring in the routes of the same subclass name, regions are written on their
 * own, and annotation is gathered and handed to exp_nl01 at the end. CompositeNames gives out the
 * module names; the exporters then write through ObjectModules, where a composite and its
 * attribute record share one number. Sections and routes refer to each other, so
 * export_route_system works out what will be written before it starts on either. The polygon
 * module must already be in the transfer when regions are written.
 */
#include "app/sdtsbridge/export/composite_modules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/conversion/attribute_maps.h"
#include "app/sdtsbridge/export/annotation_modules.h"
#include "app/sdtsbridge/export/object_modules.h"
#include "app/sdtsbridge/export/settings.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "app/sdtsbridge/writing/record_writers.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"
#include "support/text.h"
#include "zorlib/routes/sections.h"

namespace zor::sdts {
namespace {

constexpr std::string_view cannot_open_table = " Can not open input DABL file: < %1% >";

// The length is tested first, so that the third and fourth characters are there to look at. FF07
// passes; FF7 and FFAB do not.
bool is_composite_name(std::string_view name) {
  return name.size() == module_name_length && name.starts_with("FF") && is_digit(name[2]) &&
         is_digit(name[3]);
}

// Hands out module names. All subclass names of the form FFnn are reserved before the first name
// is given, so that a numbered name cannot collide with one that a later entry keeps. Each call of
// take uses up a name, so it is to be called once for a subclass.
class CompositeNames {
 public:
  explicit CompositeNames(std::span<const CoverageEntry> entries) {
    for (const CoverageEntry& entry : entries) {
      if (is_composite_name(entry.subclass)) reserved_.insert(entry.subclass);
    }
  }

  /// Empty, after a message, when the names have run out.
  std::string take(const CoverageEntry& entry) {
    constexpr int highest_number = 99;
    // The first to ask keeps the reserved name, and a later one of the same name falls through to
    // the numbers. If sections and routes are both called FF03, the sections ask first and keep
    // it, and the routes get the next free number.
    if (reserved_.contains(entry.subclass) && given_.insert(entry.subclass).second) {
      return entry.subclass;
    }
    // The counter moves on over reserved names too and does not go back. With FF01 reserved, the
    // first name given here is FF02; once FF99 has been tried, the loop is not entered again.
    while (last_number_ < highest_number) {
      std::string name = fmt::format("FF{:02}", ++last_number_);
      if (!reserved_.contains(name)) return name;
    }
    INFORM(" exp_ff: No available ID for composite. Type %1%.",
           static_cast<int>(entry.feature_class));
    return {};
  }

 private:
  std::set<std::string> reserved_;
  std::set<std::string> given_;  // a route and its sections share their subclass name
  int last_number_ = 0;
};

// The message texts in which the exporters differ. Just the routine has no default; exp_rat
// replaces the other two to put its own name in front.
struct CompositeTexts {
  std::string_view routine;
  std::string_view exists = " Composite module already exist: %1% ";
  std::string_view attributes_exist = " Attribute primary already exist: %1% ";
};

// Swaps the first letter, so FF07 gives AF07. An empty composite name would become "A", which is
// why callers sort out subclasses without a name beforehand.
std::string attribute_name(std::string composite) { return composite.replace(0, 1, "A"); }

// Plans the attribute module AFnn that goes with composite FFnn. `skipped` holds the table items
// that are not to become attributes, so a plan can end up without any items; exp_rxp checks for
// that.
ModulePlan plan_table(ExportJob& job, const Subclass& subclass, const FeatureTable& table,
                      const CompositeTexts& texts, std::span<const std::string_view> skipped = {}) {
  const std::string module = attribute_name(subclass.composite);
  return {
      module,
      cc_comp_xrefmap(table.as_module(job, module), subclass.feature_class, subclass.name, skipped),
      {.routine = texts.routine,
       .exists = texts.attributes_exist,
       .close_failed = " %1%: Error on end123file (AFnn)."},
      table.name().name};
}

Result<ObjectModules> create_composite(ExportJob& job, const Subclass& subclass,
                                       std::optional<ModulePlan> attributes,
                                       const CompositeTexts& texts, std::string_view parent = {},
                                       Creation order = Creation::objects_first) {
  // Whether there are attributes has to be asked here, before the plan is moved into the modules.
  // Likewise the parent field is settled once for the whole module: without a parent, CPID is
  // taken out of the layout.
  ConvMap map = object_map(layouts::composite, attributes.has_value());
  if (parent.empty()) map.leave_out("CPID");
  return ObjectModules::create(job,
                               {subclass.composite,
                                std::move(map),
                                {.routine = texts.routine,
                                 .exists = texts.exists,
                                 .close_failed = " %1%: Error on end123file (FFnn)."},
                                subclass.name},
                               std::move(attributes), order);
}

/// Writes a composite and, given a `row`, its attribute record of the same number.
Status write_composite(ObjectModules& modules, Composite composite, const Record* row) {
  // A row may be given only if the modules were created with an attribute plan, because
  // attributes() is used without asking. The composite is taken by value so that the link to its
  // attribute record can be filled in here.
  if (row != nullptr) {
    composite.attributes = {modules.attributes()->name(), composite.number};
    if (wr_ap_rec(*modules.attributes(), composite.number, *row) != Status::ok)
      return Status::failed;
  }
  return wr_ff_rec(modules.objects(), composite);
}

Status finish_composite(ObjectModules& modules, ModuleRef members) {
  return modules.finish({.refers_to = {members}, .attribute_aggregate = {}});
}

bool is_wanted(const ExportJob& job, const Subclass& subclass) {
  return !class_ignored(job.control, subclass.feature_class, subclass.name);
}

/// Whether `member`, record `number` of the region file, can follow region `last`: the records
/// of a region come together, the regions in increasing order, and every polygon is one of the
/// `polygon_count` that the transfer has (0 marks a region without members).
bool is_sound_member(std::string_view path, std::int64_t number, RegionMember member,
                     std::int32_t last, std::int64_t polygon_count) {
  // `last` is 0 before the first record, and region numbers start at 1, so a first record with a
  // valid region number passes the order test. An equal region passes as well, being a further
  // member of the same one. With a polygon_count of 10, polygons 0 to 10 pass and 11 fails.
  if (member.region < 1) {
    NONFTL(" %1%: record %2% gives region %3%, which is no region number.", path, number,
           member.region);
  } else if (member.region < last) {
    NONFTL(
        " %1%: record %2% gives region %3% after region %4%; the regions must come in "
        "increasing order.",
        path, number, member.region, last);
  } else if (member.polygon < 0 || member.polygon > polygon_count) {
    NONFTL(" %1%: record %2% names polygon %3%, which the coverage does not have.", path, number,
           member.polygon);
  } else {
    return true;
  }
  return false;
}

/// `table` is there when the regions have attributes.
Status write_regions(ExportJob& job, const Subclass& subclass, ObjectModules& modules,
                     RegionChannel members, std::optional<FeatureTable>& table) {
  // The path serves the messages only; the records come from `members`.
  const std::string path = coverage_file(job.cover, CoverageFile::region_members, subclass.name);
  // Without a polygon module no member can name a polygon of the transfer.
  const ModuleEntry* polygons_written = job.transfer.modules.named(polygon_module.name);
  const std::int64_t polygon_count = polygons_written ? polygons_written->record_count : 0;
  // 0 stands for no region begun yet. It cannot be mistaken for a real one, since is_sound_member
  // turns away region numbers below 1.
  std::int32_t region = 0;
  std::vector<std::int32_t> polygons;
  // Writes the region gathered so far. It takes `region` and `polygons` by reference, so it must
  // run before the loop puts the next region's values in them.
  const auto write_region = [&] {
    // Loads the region's attribute row into `table`, whose row() is then handed on below. A region
    // without a matching row ends the export.
    if (table &&
        table->read_feature(region, " Region PAT missing record %1%.",
                            " Record mismatch between PATsubcls and RXPsubcls.") != Status::ok) {
      return Status::failed;
    }
    return write_composite(modules, {region, {}, polygon_module.name, polygons},
                           table ? &table->row() : nullptr);
  };
  for (const auto& [number, member] : records(members)) {
    if (!is_sound_member(path, number, member, region, polygon_count)) return Status::failed;
    // A change of region number completes the previous region. For the records (1, 4), (1, 5), (2,
    // 5) the third one writes region 1 with polygons 4 and 5, and region 2 starts with an empty
    // list.
    if (member.region != region && region != 0) {
      if (write_region() != Status::ok) return Status::failed;
      polygons.clear();
    }
    region = member.region;
    // The marker 0 adds no member, but its region has been noted above and is still written, with
    // an empty list.
    if (member.polygon != 0) polygons.push_back(member.polygon);
  }
  // No further record follows the last region to set it off, so it is written here. This needs at
  // least one record, otherwise a region 0 would be written; exp_rxp turns empty files away
  // beforehand.
  return write_region();
}

Status exp_rxp(ExportJob& job, const Subclass& regions) {
  constexpr CompositeTexts texts{"exp_rxp"};
  constexpr auto measured = std::to_array<std::string_view>({"AREA", "PERIMETER"});
  if (!is_wanted(job, regions)) return Status::ok;
  if (!RXPEXI(job.cover, regions.name)) {
    INFORM(" exp_rxp: Region subclass %1% do not exist.", regions.name);
    return Status::ok;
  }
  const auto members = RXPOPN(job.cover, regions.name);
  if (!members) {
    INFORM(" exp_rxp: Error opening region subclass %1%.", regions.name);
    report_unreadable(job.cover, CoverageFile::region_members, regions.name);
    return Status::failed;
  }
  if (RXPREC(*members) == 0) {
    INFORM(" Empty %1% RXP file in coverage.", regions.name);
    return Status::ok;
  }

  // These two belong together: attributes are planned only if the table has rows and at least one
  // item is left besides AREA and PERIMETER.
  std::optional<FeatureTable> table;
  std::optional<ModulePlan> attributes;
  if (regions.has_table) {
    // An empty table costs the regions just their attributes. Sections and routes, in contrast,
    // are not written at all when their table is empty.
    if (table.emplace(job.cover, FeatureClass::region, regions.name, cannot_open_table).empty()) {
      NONFTL(" Empty DABL file, not exported");
    } else if (ModulePlan plan = plan_table(job, regions, *table, texts, measured);
               has_items(plan.map)) {
      attributes = std::move(plan);
    }
  }
  // Without a plan the table has to go too, because write_regions takes its presence to mean that
  // there is an attribute module to write to.
  if (!attributes) table.reset();
  auto modules =
      create_composite(job, regions, std::move(attributes), texts, {}, Creation::attributes_first);
  if (!modules) return Status::failed;
  // Region members are polygon numbers of this transfer, so the polygon module has to be written
  // earlier. If it is not there, the failure ends the whole of exp_ff.
  if (job.transfer.modules.named(polygon_module.name) == nullptr) {
    INFORM(" exp_rxp: PC module do not exist in output transfer.");
    return Status::failed;
  }
  // Both texts are given the same three arguments. The shorter one passes over %2%, so that %3% is
  // the region class in either case.
  INFORM(table ? " Creating composite %1% and attr. primary %2% from region class %3%..."
               : " Creating composite %1% from region class %3%... ",
         regions.composite, attribute_name(regions.composite), regions.name);
  if (write_regions(job, regions, *modules, *members, table) != Status::ok) return Status::failed;
  return finish_composite(*modules, polygon_module);
}

/// `route_composite` is empty when the routes are not written.
Status exp_sec(ExportJob& job, const Subclass& sections, std::string_view route_composite) {
  constexpr CompositeTexts texts{"exp_sec"};
  // Kept out of the attributes because the composite record itself carries them: ROUTELINK# as the
  // number of the parent and ARCLINK# as the member. They are picked by position further down, so
  // their order matters.
  constexpr auto links = std::to_array<std::string_view>({"ROUTELINK#", "ARCLINK#"});
  // The member and the parent of a section are both read from its table, so without a table there
  // is nothing to write.
  if (!is_wanted(job, sections) || !sections.has_table) return Status::ok;
  const FeatureTable table(job.cover, FeatureClass::section, sections.name, cannot_open_table);
  if (table.empty()) {
    NONFTL(" Empty DABL section file, not exported");
    return Status::ok;
  }
  auto modules = create_composite(job, sections, plan_table(job, sections, table, texts, links),
                                  texts, route_composite);
  if (!modules) return Status::failed;
  INFORM(" Creating composite %1% and attr. primary %2% from section %3%...", sections.composite,
         attribute_name(sections.composite), sections.name);

  const ItemDescriptor route_item = table.item(links[0]);
  const ItemDescriptor arc_item = table.item(links[1]);
  const ItemDescriptor number_item = table.identifier(IdentifierItem::internal_number);
  TableRows rows(table.handle());
  while (rows.next()) {
    const Record& row = rows.row();
    // A section has exactly one arc. The list of one is a named variable so that it lives until
    // the record has been written.
    const auto arc = std::to_array<std::int32_t>({row.integer(arc_item)});
    const Composite section{row.integer(number_item),
                            {},
                            line_module.name,
                            arc,
                            {route_composite, row.integer(route_item)}};
    if (write_composite(*modules, section, &row) != Status::ok) return Status::failed;
  }
  return rows.failed() ? Status::failed : finish_composite(*modules, line_module);
}

/// `section_composite` is empty when the sections have not been written.
Status exp_rat(ExportJob& job, const Subclass& routes, std::string_view section_composite) {
  constexpr CompositeTexts texts{"exp_rat", " exp_rat: Composite module already exist: %1% ",
                                 " exp_rat: Attribute primary already exist: %1% "};
  const auto sections = SECOPN(job.cover, routes.name);
  if (!sections) {
    NONFTL(" exp_rat: Section table do not exist.");
    // If the coverage has no section table, the routes are passed over and the export goes on. If
    // the table exists but did not open, that is a failure.
    return status_of(!DABEAT(job.cover, FeatureClass::section, routes.name));
  }
  const FeatureTable table(job.cover, FeatureClass::route, routes.name, cannot_open_table);
  if (table.empty()) {
    NONFTL(" Empty DABL route file, not exported");
    return Status::ok;
  }
  auto modules = create_composite(job, routes, plan_table(job, routes, table, texts), texts);
  if (!modules) return Status::failed;
  INFORM(" Creating composite %1% and primary attr. %2% from route %3%...", routes.composite,
         attribute_name(routes.composite), routes.name);

  const ItemDescriptor number_item = table.identifier(IdentifierItem::internal_number);
  TableRows rows(table.handle());
  while (rows.next()) {
    const std::int32_t route = rows.row().integer(number_item);
    std::vector<std::int32_t> members;
    // Members are listed only if the sections were written. The range includes both ends: 5 to 8
    // makes 8 - 5 + 1 = 4 members, 5, 6, 7 and 8. A route without a range is written with an empty
    // list.
    if (const auto range = section_composite.empty() ? std::nullopt : RTERANGE(*sections, route)) {
      members.resize(range->last - range->first + 1);
      std::iota(members.begin(), members.end(), range->first);
    }
    if (write_composite(*modules, {route, {}, section_composite, members}, &rows.row()) !=
        Status::ok) {
      return Status::failed;
    }
  }
  return rows.failed() ? Status::failed : finish_composite(*modules, {section_composite, "COMP"});
}

/// Neither module refers to the other unless that is written too. Sections for which no
/// composite name is left are not written.
Status export_route_system(ExportJob& job, const Subclass& sections,
                           const std::optional<Subclass>& routes) {
  // Routes count only with a composite name, a table and no rule in the control file that ignores
  // them. If one of these is lacking, the sections are written alone.
  const bool has_routes =
      routes && !routes->composite.empty() && routes->has_table && is_wanted(job, *routes);
  // The sections are written first, and an empty route table gives no routes to refer to.
  const bool writes_routes =
      has_routes &&
      !FeatureTable(job.cover, FeatureClass::route, routes->name, cannot_open_table).empty();
  // The sections name the route composite before that module exists, so the name is passed on only
  // after the test for an empty route table. An empty name takes the parent field out of the
  // section module.
  if (!sections.composite.empty() &&
      exp_sec(job, sections, writes_routes ? routes->composite : std::string()) != Status::ok) {
    return Status::failed;
  }
  if (!has_routes) return Status::ok;
  // The module list has to be asked, because exp_sec also returns ok when it leaves the sections
  // out, for instance when their table is empty or the control file ignores them.
  const bool has_sections =
      !sections.composite.empty() && job.transfer.modules.named(sections.composite) != nullptr;
  return exp_rat(job, *routes, has_sections ? sections.composite : std::string());
}

}  // namespace

Status exp_ff(ExportJob& job) {
  const auto entries = COPEN(job.cover);
  if (!entries) {
    NONFTL(" Can not open %1% for scanning.", job.cover);
    return Status::failed;
  }
  CompositeNames names(*entries);
  // Each call takes a module name, so an entry must go through here only once; a second call would
  // use up another number.
  const auto named = [&](const CoverageEntry& entry) {
    return Subclass{entry.feature_class, entry.subclass, entry.state == ClassState::with_table,
                    names.take(entry)};
  };
  // Finds the routes that share the sections' subclass name. It must be called after the sections
  // have been named, since the first to ask keeps a reserved FFnn name.
  const auto routes_of = [&](const CoverageEntry& sections) -> std::optional<Subclass> {
    const auto routes = std::ranges::find_if(*entries, [&](const CoverageEntry& entry) {
      return entry.feature_class == FeatureClass::route && entry.subclass == sections.subclass;
    });
    if (routes == entries->end()) return std::nullopt;
    return named(*routes);
  };

  // Route entries are not handled in their own turn but through the sections of the same name,
  // wherever the two stand in the list.
  for (const CoverageEntry& entry : *entries) {
    Status written = Status::ok;
    if (entry.feature_class == FeatureClass::section) {
      const Subclass sections = named(entry);
      written = export_route_system(job, sections, routes_of(entry));
    } else if (entry.feature_class == FeatureClass::region) {
      // A subclass for which no composite name is left has been reported and stays behind.
      const Subclass regions = named(entry);
      if (!regions.composite.empty()) written = exp_rxp(job, regions);
    } else if (entry.feature_class > FeatureClass::route) {
      // This branch relies on the order of the enumerators: a class behind `route` that is neither
      // section nor region is reported and passed over, and the export goes on.
      INFORM(" Can not export feature class %1%, subclass %2%. ", COD2FC(entry.feature_class),
             entry.subclass.empty() ? "(blank)" : entry.subclass);
    }
    if (written != Status::ok) return Status::failed;
  }

  // Gathered first because exp_nl01 takes all annotation subclasses at once. Being named in a
  // second pass, they get their numbers after the sections, routes and regions. The call is made
  // for an empty list as well.
  std::vector<Subclass> annotation;
  for (const CoverageEntry& entry : *entries) {
    if (entry.feature_class == FeatureClass::annotation) annotation.push_back(named(entry));
  }
  return exp_nl01(job, annotation);
}

}  // namespace zor::sdts
