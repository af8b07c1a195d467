#include "general/describe/coverage_report.h"

#include <array>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "general/describe/dataset_blocks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/streams.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "zorlib/topology/spatial_indexes.h"

namespace zor::describe {
namespace {

constexpr std::size_t list_capacity = 1024;
constexpr std::size_t carried_counts = 25;
constexpr std::size_t most_subclasses = 500;
constexpr std::size_t subclass_name_width = 15;

/// The description kept for the process.
struct Block {
  std::array<double, 6> reals{};
  std::array<std::int32_t, 28> counts{};
  std::string name{};
  std::string path{};
  std::array<std::string, 11> lists{};
  bool is_set = false;

  std::int32_t& operator[](CoverageCount code) {
    return counts.at(static_cast<std::size_t>(code) - 1);
  }
  std::string& operator[](CoverageList code) {
    return lists.at(static_cast<std::size_t>(code) - 1);
  }
};

Block block;

/// Lists that belong together gain an item each or none, so that they stay aligned.
bool append_aligned(std::initializer_list<std::pair<CoverageList, std::string>> items) {
  for (const auto& [list, item] : items) {
    if (block[list].size() + 1 + item.size() > list_capacity) return false;
  }
  for (const auto& [list, item] : items) {
    std::string& text = block[list];
    if (!text.empty()) text.push_back(',');
    text += item;
  }
  return true;
}

struct TableSize {
  bool exists = false;
  std::int32_t records = 0;
  std::int32_t record_length = 0;
};

TableSize size_of(const Table& table) {
  if (!table) return {};
  return {true, record_count(*table), record_length(*table)};
}

struct Subclass {
  std::string name;  ///< Cut to 15 characters, as reported.
  std::int32_t count = 0;
  std::int32_t bytes = 0;
  bool indexed = false;
  RegionState topology = RegionState::absent;
};

struct Gathered {
  std::string name;  ///< As the user gave it.
  std::string path;
  Precision precision = Precision::single;
  ArcCounts arcs;
  std::int32_t labels = 0;
  Box box;
  Tolerance fuzzy;
  Tolerance dangle;
  std::int32_t arc_bytes = 0;
  std::int32_t polygon_or_point_bytes = 0;
  bool point_table_missing = true;
  double universe_area = 0;
  double universe_perimeter = 0;
  TableSize nodes;
  TableSize turntable;
  TableSize addresses;
  std::vector<Subclass> routes;
  std::vector<Subclass> sections;
  std::vector<Subclass> regions;
  std::vector<Subclass> annotations;
  std::int32_t tics = 0;
  std::int32_t links = 0;
  bool edited = false;
  int mask_share = 0;
  bool topology = true;
  bool preliminary = false;
  std::int32_t polygons = 0;
  std::array<bool, 4> indexes{};  ///< Points, arcs, polygons, default annotation.
  std::int32_t polygon_state = 0;
};

constexpr int printing_decimals = 4;

void gather_counts(Gathered& cover, Printing printing) {
  const auto arcs = printing == Printing::on ? CNTARC(cover.path) : QKCNTA(cover.path);
  cover.arcs = arcs.value_or(ArcCounts{});
  if (printing == Printing::off) cover.arcs.highest_node = 0;
  cover.labels = CNTLAB(cover.path).value_or(0);
  // What cannot be read, or was never stored, counts as 0.
  cover.box = BOXGET(cover.path).value_or(Box{0, 0, 0, 0});
  if (const auto tolerances = TOLGET(cover.path)) {
    cover.fuzzy = (*tolerances)[ToleranceCode::fuzzy];
    cover.dangle = (*tolerances)[ToleranceCode::dangle];
  }
  for (Tolerance* tolerance : {&cover.fuzzy, &cover.dangle}) {
    if (tolerance->value == Tolerance::unset) tolerance->value = 0;
  }
}

/// The area and perimeter of record 1, the universe polygon; zeros for a table of points.
void read_universe(TableHandle table, Gathered& cover) {
  const auto area = DABEXI(table, "AREA");
  const auto perimeter = DABEXI(table, "PERIMETER");
  Record row = DABIBF(table);
  if (!area || !perimeter || DABGET(table, 1, row) != ReadStatus::ok) return;
  const ItemValue area_value = DABDEC(row, *area);
  const ItemValue perimeter_value = DABDEC(row, *perimeter);
  if (!area_value || !perimeter_value) return;
  cover.universe_area = area_value.number;
  cover.universe_perimeter = perimeter_value.number;
}

void gather_tables(Gathered& cover) {
  const TableName base = DABZOR(cover.path);
  cover.arc_bytes = size_of(DABOPN(DABNAM(base, TableKind::arc))).record_length;
  if (const Table points = DABOPN(DABNAM(base, TableKind::polygon))) {
    cover.point_table_missing = false;
    cover.polygon_or_point_bytes = record_length(*points);
    read_universe(*points, cover);
  }
  cover.nodes = size_of(DABOAT(cover.path, FeatureClass::node));
  if (!cover.nodes.exists) cover.nodes.records = cover.arcs.highest_node;
  cover.turntable = size_of(DABOPN(DABNAM(base, TableKind::turn)));
  cover.addresses = size_of(DABOPN(DABNAM(base, TableKind::address)));
}

struct Family {
  FeatureClass feature_class;
  std::string_view limit_warning;
  std::string_view open_failure;
};

constexpr std::string_view route_limit =
    "Maximum number of subclasses for routes/sections exceeded./&Only first %1% subclasses are "
    "displayed.";

constexpr Family route_family{FeatureClass::route, route_limit,
                              "Error opening RAT file for subclass %1%."};
constexpr Family section_family{FeatureClass::section, route_limit,
                                "Error opening SEC file for subclass %1%."};
constexpr Family region_family{
    FeatureClass::region,
    "Maximum number of subclasses for regions exceeded./&Only first %1% subclasses are displayed.",
    "Error opening Region PAT file for subclass %1%."};
constexpr Family annotation_family{
    FeatureClass::annotation,
    "Maximum number of annotation subclasses exceeded./&Only first %1% subclasses are displayed.",
    "Error opening Annotation file for subclass %1%."};

/// One subclass; nothing when its features cannot be read.
std::optional<Subclass> subclass_of(const Gathered& cover, const Family& family,
                                    const std::string& name) {
  Subclass subclass{name.substr(0, subclass_name_width)};
  if (family.feature_class == FeatureClass::annotation) {
    const auto features = ANNOPN(cover.path, name);
    if (!features) return std::nullopt;
    subclass.count = ANNREC(*features);
    subclass.bytes = size_of(DABOAT(cover.path, FeatureClass::annotation, name)).record_length;
    subclass.indexed = BINEX2(cover.path, name, IndexKind::annotation).value_or(false);
    return subclass;
  }
  const TableSize table = size_of(DABOAT(cover.path, family.feature_class, name));
  if (!table.exists) return std::nullopt;
  subclass.count = table.records;
  subclass.bytes = table.record_length;
  if (family.feature_class == FeatureClass::region) {
    subclass.indexed = BINEX2(cover.path, name, IndexKind::region).value_or(false);
    subclass.topology = RXPPRL(cover.path, name);
  }
  return subclass;
}

void keep_in_lists(const Family& family, const std::string& name, const Subclass& subclass) {
  const auto flag = [](bool value) { return std::string(value ? ".TRUE." : ".FALSE."); };
  if (family.feature_class == FeatureClass::region) {
    static_cast<void>(append_aligned(
        {{CoverageList::region_names, std::string(trim_right(name))},
         {CoverageList::region_counts, std::to_string(subclass.count)},
         {CoverageList::region_bytes, std::to_string(subclass.bytes)},
         {CoverageList::region_topology, std::to_string(static_cast<int>(subclass.topology))},
         {CoverageList::region_indexes, flag(subclass.indexed)}}));
  } else if (family.feature_class == FeatureClass::annotation) {
    static_cast<void>(
        append_aligned({{CoverageList::annotation_names, is_blank(name) ? "-" : name},
                        {CoverageList::annotation_counts, std::to_string(subclass.count)},
                        {CoverageList::annotation_indexes, flag(subclass.indexed)}}));
  }
}

/// The subclasses of one family, at most 500 of them.
Status gather_family(const Gathered& cover, const Family& family, std::vector<Subclass>& kept,
                     bool warns = true) {
  const auto entries = COPEN(cover.path, family.feature_class);
  if (!entries) {
    NONFTL("COPEN failed on coverage %1%", cover.path);
    return Status::failed;
  }
  for (const CoverageEntry& entry : *entries) {
    if (kept.size() == most_subclasses) {
      if (warns) WARN(family.limit_warning, most_subclasses);
      break;
    }
    const auto subclass = subclass_of(cover, family, entry.subclass);
    if (!subclass) {
      NONFTL(family.open_failure, entry.subclass);
      return Status::failed;
    }
    keep_in_lists(family, entry.subclass, *subclass);
    kept.push_back(*subclass);
  }
  return Status::ok;
}

Status gather_subclasses(Gathered& cover) {
  if (gather_family(cover, route_family, cover.routes) != Status::ok) return Status::failed;
  const bool routes_full = cover.routes.size() == most_subclasses;
  if (gather_family(cover, section_family, cover.sections, !routes_full) != Status::ok) {
    return Status::failed;
  }
  for (const CoverageList list :
       {CoverageList::region_names, CoverageList::region_counts, CoverageList::region_bytes,
        CoverageList::region_topology, CoverageList::region_indexes})
    block[list].clear();
  if (gather_family(cover, region_family, cover.regions) != Status::ok) return Status::failed;
  if (const auto tics = TICOPN(cover.path)) cover.tics = TICREC(*tics);
  for (const CoverageList list : {CoverageList::annotation_names, CoverageList::annotation_counts,
                                  CoverageList::annotation_indexes})
    block[list].clear();
  const Status status = gather_family(cover, annotation_family, cover.annotations);
  block[CoverageCount::annotation_subclasses] = static_cast<std::int32_t>(cover.annotations.size());
  return status;
}

void gather_masks(Gathered& cover) {
  const auto masks = MSKRD(cover.path);
  if (!masks) return;
  cover.edited = true;
  const Box bounds = BNDGET(cover.path).value_or(Box{});
  if (bounds.xmin > bounds.xmax) return;
  const double total = (bounds.xmax - bounds.xmin) * (bounds.ymax - bounds.ymin);
  if (total <= 0) {
    cover.mask_share = 100;
    return;
  }
  const long share = std::lround(MSKSIZ(*masks) / total * 100);
  cover.mask_share = share > 100 ? 0 : static_cast<int>(share);
}

void gather_polygons(Gathered& cover) {
  if (const auto polygons = PALOPN(cover.path)) {
    cover.polygons = PALREC(*polygons);
  } else if (const auto stale = PALOPN(cover.path, PolygonFile::preliminary)) {
    cover.edited = true;
    cover.polygons = PALREC(*stale);
  } else {
    cover.topology = false;
    if (cover.universe_area != 0 && cover.universe_perimeter != 0) {
      cover.polygons = size_of(DABOAT(cover.path, FeatureClass::polygon)).records;
      cover.preliminary = true;
    }
  }
  if (cover.polygons == 0) cover.topology = false;
  if (const auto links = LNKOPN(cover.path)) cover.links = LNKREC(*links);
  const std::array kinds{IndexKind::point, IndexKind::arc, IndexKind::polygon,
                         IndexKind::annotation};
  for (std::size_t k = 0; k < kinds.size(); ++k)
    cover.indexes[k] = BINEXI(cover.path, kinds[k]).value_or(false);
  const bool has_polygons = cover.topology || cover.preliminary;
  cover.polygon_state = has_polygons ? (cover.edited || cover.preliminary ? 1 : 2) : 0;
  if (cover.topology && cover.point_table_missing) cover.polygon_state = 1;
}

/// The route systems: each route with the section of its name, then the sections left over.
void store_route_systems(const std::vector<Subclass>& routes, std::vector<Subclass> sections) {
  block[CoverageList::route_names].clear();
  block[CoverageList::routes].clear();
  block[CoverageList::sections].clear();
  std::int32_t systems = 0;
  const auto add = [&](const std::string& name, std::int32_t routes_count,
                       std::int32_t sections_count) {
    if (append_aligned({{CoverageList::route_names, std::string(trim_right(name))},
                        {CoverageList::routes, std::to_string(routes_count)},
                        {CoverageList::sections, std::to_string(sections_count)}})) {
      ++systems;
    }
  };
  std::vector<bool> taken(sections.size());
  for (const Subclass& route : routes) {
    const auto match =
        std::ranges::find_if(sections, [&](const Subclass& s) { return s.name == route.name; });
    std::int32_t count = 0;
    if (match != sections.end()) {
      count = match->count;
      taken[static_cast<std::size_t>(match - sections.begin())] = true;
    }
    add(route.name, route.count, count);
  }
  for (std::size_t m = 0; m < sections.size(); ++m) {
    if (!taken[m] && sections[m].count > 0) add(sections[m].name, 0, sections[m].count);
  }
  block[CoverageCount::route_systems] = systems;
}

void store(const Gathered& cover) {
  block.is_set = true;
  block.reals = {cover.fuzzy.value, cover.dangle.value, cover.box.xmin,
                 cover.box.ymin,    cover.box.xmax,     cover.box.ymax};
  const bool has_polygons = cover.topology || cover.preliminary;
  using enum CoverageCount;
  block[arcs] = cover.arcs.arcs;
  block[nodes] = cover.nodes.records;
  block[segments] = static_cast<std::int32_t>(cover.arcs.segments);
  block[polygons] = cover.polygons;
  block[tics] = cover.tics;
  block[labels] = cover.labels;
  std::int32_t annotation_total = 0;
  for (const Subclass& subclass : cover.annotations)
    annotation_total += subclass.count;
  block[annotations] = annotation_total;
  block[polygon_bytes] = has_polygons ? cover.polygon_or_point_bytes : 0;
  block[arc_bytes] = cover.arc_bytes;
  block[point_bytes] = has_polygons ? 0 : cover.polygon_or_point_bytes;
  block[edited] = cover.edited ? 1 : 0;
  block[links] = cover.links;
  block[polygon_topology] = cover.topology ? 1 : 0;
  block[fuzzy_verified] = cover.fuzzy.state == ToleranceState::verified ? 1 : 0;
  block[dangle_verified] = cover.dangle.state == ToleranceState::verified ? 1 : 0;
  block[precision] = static_cast<std::int32_t>(cover.precision);
  block[node_bytes] = cover.nodes.record_length;
  block[point_index] = cover.indexes[0] ? 1 : 0;
  block[arc_index] = cover.indexes[1] ? 1 : 0;
  block[polygon_index] = cover.indexes[2] ? 1 : 0;
  block[annotation_index] = cover.indexes[3] ? 1 : 0;
  block[region_subclasses] = static_cast<std::int32_t>(cover.regions.size());
  block[polygon_state] = cover.polygon_state;
  store_route_systems(cover.routes, cover.sections);
}

// ---- Printing ----

constexpr std::size_t line_width = 79;

class Report {
 public:
  /// Once the user has stopped the listing, nothing more is written.
  bool line(std::string_view text) {
    if (!going_) return false;
    going_ = P23WRT(text.empty() ? " " : text) == Status::ok;
    return going_;
  }
  template <class... Values>
  bool form(std::string_view format, const Values&... values) {
    return line(MESSUB(format, values...));
  }
  bool centred(std::string_view text) { return line(CHRJST(text, line_width, Justify::centre)); }
  bool heading(std::string_view text) { return line("") && centred(text) && line(""); }
  [[nodiscard]] bool going() const { return going_; }

 private:
  bool going_ = true;
};

std::string bytes_text(std::int32_t bytes) {
  return bytes == 0 ? std::string(10, ' ') : CHRJST(std::to_string(bytes), 10, Justify::right);
}
std::string_view yes_if(bool value) { return value ? "Yes" : "   "; }

void print_subclass_lines(Report& report, std::string_view title, const std::vector<Subclass>& all,
                          bool& any) {
  bool first = true;
  for (const Subclass& subclass : all) {
    any = true;
    const std::string_view column = first ? title : "";
    first = false;
    if (title == "ANNOTATIONS") {
      report.form("%1,11%     %2,-15%    %3,-10%%4,-10%      %5,3%", column,
                  is_blank(subclass.name) ? "(blank)" : subclass.name, subclass.count,
                  bytes_text(subclass.bytes), yes_if(subclass.indexed));
    } else if (subclass.topology == RegionState::absent) {
      report.form("%1,7%         %2,-15%    %3,-10%%4,-10%", column, subclass.name, subclass.count,
                  bytes_text(subclass.bytes));
    } else if (subclass.topology == RegionState::preliminary) {
      report.form("%1,7%         %2,-15%    %3,-10%%4,-10%             %5,11%", column,
                  subclass.name, subclass.count, bytes_text(subclass.bytes), "Preliminary");
    } else {
      report.form("%1,7%         %2,-15%    %3,-10%%4,-10%      %5,3%      %6,3%", column,
                  subclass.name, subclass.count, bytes_text(subclass.bytes),
                  yes_if(subclass.indexed), "Yes");
    }
  }
}

void print_route_lines(Report& report, const Gathered& cover, bool& any) {
  std::vector<Subclass> sections = cover.sections;
  bool first = true;
  const auto print = [&](std::string_view name, const Subclass* route, const Subclass* section) {
    any = true;
    const auto pair = [](std::int32_t a, std::int32_t b) { return fmt::format("{}/{}", a, b); };
    report.form(
        "%1,15% %2,-15%%3,-14%%4,-10%", first ? "ROUTES/SECTIONS" : "", name,
        CHRJST(pair(route ? route->count : 0, section ? section->count : 0), 14, Justify::right),
        CHRJST(pair(route ? route->bytes : 0, section ? section->bytes : 0), 10, Justify::right));
    first = false;
  };
  for (const Subclass& route : cover.routes) {
    auto match =
        std::ranges::find_if(sections, [&](const Subclass& s) { return s.name == route.name; });
    print(route.name, &route, match == sections.end() ? nullptr : &*match);
    if (match != sections.end()) match->count = 0;
  }
  for (const Subclass& section : sections) {
    if (section.count != 0) print(section.name, nullptr, &section);
  }
}

void print_feature_classes(Report& report, const Gathered& cover) {
  report.heading("FEATURE CLASSES");
  report.line("                                    Number of  Attribute     Spatial");
  report.line("Feature Class          Subclass     Features   data (bytes)  Index?   Topology?");
  report.line("-------------          --------     ---------  ------------  -------  ---------");
  const std::int32_t polygon_bytes = RPTINT(CoverageCount::polygon_bytes);
  const std::int32_t point_bytes = RPTINT(CoverageCount::point_bytes);
  bool any = false;
  if (cover.arcs.arcs != 0 || cover.arc_bytes > 0) {
    any = true;
    report.form("ARCS                               %1,-10%%2%      %3%", cover.arcs.arcs,
                bytes_text(cover.arc_bytes), yes_if(cover.indexes[1]));
  }
  if (cover.polygons != 0 || polygon_bytes > 0) {
    any = true;
    if (cover.polygon_state == 1) {
      report.form("POLYGONS                           %1,-10%%2%      %3%    %4,11%",
                  cover.polygons, bytes_text(polygon_bytes), yes_if(cover.indexes[2]),
                  "Preliminary");
    } else {
      report.form("POLYGONS                           %1,-10%%2%      %3%      %4%", cover.polygons,
                  bytes_text(polygon_bytes), yes_if(cover.indexes[2]),
                  yes_if(cover.polygon_state == 2));
    }
  }
  if (cover.nodes.records > 0 || cover.nodes.record_length > 0) {
    any = true;
    report.form("NODES                              %1,-10%%2%      %3%", cover.nodes.records,
                bytes_text(cover.nodes.record_length), "   ");
  }
  if ((cover.labels > 0 || point_bytes > 0) && cover.polygon_state == 0) {
    any = true;
    report.form("POINTS                             %1,-10%%2%      %3%", cover.labels,
                bytes_text(point_bytes), yes_if(cover.indexes[0]));
  }
  print_subclass_lines(report, "ANNOTATIONS", cover.annotations, any);
  print_route_lines(report, cover, any);
  print_subclass_lines(report, "REGIONS", cover.regions, any);
  if (!any) report.line("Coverage has no Feature Classes.");
}

void print_secondary_features(Report& report, const Gathered& cover) {
  report.heading("SECONDARY FEATURES");
  bool any = false;
  const auto count_line = [&](bool shown, std::string_view format, auto... values) {
    if (!shown) return;
    any = true;
    report.form(format, values...);
  };
  count_line(cover.tics > 0, "Tics                               %1,-10%", cover.tics);
  count_line(cover.arcs.segments > 0, "Arc Segments                       %1,-10%",
             cover.arcs.segments);
  count_line(cover.polygon_state != 0 && cover.labels > 0,
             "Polygon Labels                     %1,-10%                %2%", cover.labels,
             yes_if(cover.indexes[0]));
  count_line(cover.links > 0, "Links                              %1,-10%", cover.links);
  count_line(cover.addresses.records > 0, "Geocoded Addresses                 %1,-10%%2,-10%",
             cover.addresses.records, cover.addresses.record_length);
  count_line(cover.turntable.records > 0, "Network Turntable                  %1,-10%%2,-10%",
             cover.turntable.records, cover.turntable.record_length);
  if (!any) report.line("Coverage has no Secondary Features.");
}

std::string verification(const Tolerance& tolerance) {
  return tolerance.state == ToleranceState::verified ? "V       " : "N       ";
}

void print_status(Report& report, const Gathered& cover) {
  report.heading("STATUS");
  const auto preliminary_region = std::ranges::find_if(
      cover.regions, [](const Subclass& s) { return s.topology == RegionState::preliminary; });
  if (cover.edited) {
    if (cover.mask_share == 0) {
      report.line("The coverage has edit masks, use TOPOMAKE or TOPOTIDY to restore topology");
    } else {
      report.form(
          "Coverage is %1%% covered by edit masks, TOPOMAKE or TOPOTIDY to restore topology",
          cover.mask_share);
    }
  } else if (preliminary_region != cover.regions.end()) {
    report.line(cover.polygon_state == 1
                    ? "Use TOPOMAKE or TOPOTIDY to create Topology from Preliminary POLYGONS or "
                      "REGIONS."
                    : "Use TOPOMAKE or TOPOTIDY to create Topology from Preliminary REGIONS.");
  } else if (cover.polygon_state == 1) {
    report.line("Use TOPOMAKE or TOPOTIDY to create Topology from Preliminary POLYGONS.");
  } else {
    report.line("The coverage has not been Edited since the last TOPOMAKE or TOPOTIDY.");
  }
}

DescribeStatus print(const Gathered& cover) {
  const PagedListing listing;
  Report report;
  const std::string_view title = cover.precision == Precision::double_
                                     ? "Description of DOUBLE precision coverage "
                                     : "Description of SINGLE precision coverage ";
  report.centred(std::string(title) + cover.name);
  print_feature_classes(report, cover);
  print_secondary_features(report, cover);
  report.heading("TOLERANCES");
  report.form("Fuzzy   =      %1,-16% %2,10% Dangle  =      %3,-16% %4,10%",
              Decimals{cover.fuzzy.value, printing_decimals}, verification(cover.fuzzy),
              Decimals{cover.dangle.value, printing_decimals}, verification(cover.dangle));
  report.heading("COVERAGE BOUNDARY");
  report.form("Xmin = %1,-24%            Xmax = %2,-24%", Decimals{cover.box.xmin, 2},
              Decimals{cover.box.xmax, 2});
  report.form("Ymin = %1,-24%            Ymax = %2,-24%", Decimals{cover.box.ymin, 2},
              Decimals{cover.box.ymax, 2});
  print_status(report, cover);
  return report.going() ? DescribeStatus::ok : DescribeStatus::stopped;
}

}  // namespace

DescribeStatus RPTCOV(std::string_view name, Printing printing) {
  Gathered cover{std::string(name), CHRLOW(ANAME(name, PathCode::directory))};
  if (cover.path.size() > described_path_capacity) {
    NONFTL("The path of coverage %1% is too long", name);
    return DescribeStatus::failed;
  }
  const auto precision = CTYPE(cover.path);
  if (!precision) {
    if (printing == Printing::on) NONFTL("Coverage %1% not found", name);
    return DescribeStatus::failed;
  }
  cover.precision = *precision;
  block.name = EFILE(cover.path);
  block.path = cover.path;
  gather_counts(cover, printing);
  gather_tables(cover);
  if (gather_subclasses(cover) != Status::ok) return DescribeStatus::failed;
  gather_masks(cover);
  gather_polygons(cover);
  store(cover);
  return printing == Printing::on ? print(cover) : DescribeStatus::ok;
}

std::int32_t RPTINT(CoverageCount code) {
  const auto number = static_cast<int>(code);
  if (number < 1 || number > 27 || number == 17 || number == 18) FATAL("Invalid CODE (RPTINT)");
  return block[code];
}

double RPTDBL(CoverageReal code) {
  const auto number = static_cast<std::size_t>(code);
  if (number < 1 || number > block.reals.size()) FATAL("Invalid CODE (RPTDBL)");
  return block.reals[number - 1];
}

std::string RPTCHR(CoverageText code) {
  switch (code) {
    case CoverageText::name: return block.name;
    case CoverageText::path: return block.path;
  }
  FATAL("Invalid CODE (RPTCHR)");
}

std::string RPTCH2(CoverageList code) {
  const auto number = static_cast<std::size_t>(code);
  if (number < 1 || number > block.lists.size()) FATAL("Invalid CODE (RPTCH2)");
  return block.lists[number - 1];
}

bool RPTSET() { return block.is_set; }

void send_coverage_description() {
  for (const double real : block.reals)
    SWRITE(real);
  SWRITE(std::span(block.counts).first(carried_counts));
  stream_write_bytes(padded(block.name, described_path_capacity) +
                     padded(block.path, described_path_capacity));
}

void receive_coverage_description() {
  for (double& real : block.reals)
    real = SREAD<double>().value_or(0);
  static_cast<void>(SREAD(std::span(block.counts).first(carried_counts)));
  const auto texts = stream_read_bytes(2 * described_path_capacity);
  if (!texts) FATAL("End-of-file while re-establishing RPTCOV environment");
  block.name = trim_right(texts->substr(0, described_path_capacity));
  block.path = trim_right(texts->substr(described_path_capacity));
}

}  // namespace zor::describe
