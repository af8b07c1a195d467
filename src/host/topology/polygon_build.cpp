#include "host/topology/polygon_build.h"

#include <algorithm>
#include <array>

#include "general/polygons/topology.h"
#include "host/topology/attribute_rows.h"
#include "host/topology/numbering.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/ordering.h"

namespace zor::topology {
namespace {

/// Where the attributes of a polygon come from.
struct Origin {
  std::int32_t old_row = 0;
  std::optional<std::int32_t> user_id;  ///< of its label
};

/// For each polygon, from 1 at index 0. Of several labels, the one with the highest id counts.
std::vector<Origin> origins_of(std::int32_t polygon_count, const Labels& old_labels,
                               const PolygonNumbers& numbers, bool had_polygons) {
  std::vector<Origin> origins(polygon_count);
  for (std::int32_t row = 1; numbers.kept && row <= polygon_count; ++row) {
    origins[row - 1].old_row = row;
  }
  origins.front() = {had_polygons ? universe_polygon : 0, 0};

  std::size_t outside = 0;
  std::size_t surplus = 0;
  for (std::size_t i = 0; i < old_labels.size(); ++i) {
    const auto& [number, label] = old_labels[i];
    if (numbers.of_labels[i] == universe_polygon) {
      ++outside;
      continue;
    }
    Origin& origin = origins[numbers.of_labels[i] - 1];
    if (origin.user_id) ++surplus;
    if (origin.user_id && *origin.user_id >= label.user_id) continue;
    origin.user_id = label.user_id;
    // A label's row is that of its polygon; until it has one, it is a point with a row of its own.
    if (label.polygon > 0 || !had_polygons)
      origin.old_row = label.polygon > 0 ? label.polygon : number;
  }
  if (outside > 0) WARN("Labels outside every polygon: %1%", outside);
  if (surplus > 0) WARN("Labels in a polygon that has another: %1%", surplus);
  return origins;
}

/// Row 1 is not counted: it is the universe's, or the gap before the first label of an import.
void warn_of_dropped_rows(std::int32_t old_row_count, std::span<const Origin> origins) {
  std::vector<bool> carried(std::max(old_row_count, universe_polygon));
  for (const Origin& origin : origins) {
    if (origin.old_row >= 1 && origin.old_row <= old_row_count) carried[origin.old_row - 1] = true;
  }
  if (const auto dropped = std::count(carried.begin() + 1, carried.end(), false); dropped > 0) {
    WARN("PAT records dropped because no label ties them to a polygon: %1%", dropped);
  }
}

/// Gives `target` an empty PAT or AAT with the items of `model`, which is that of `cover`.
void define_table_like(TableHandle model, std::string_view cover, std::string_view target,
                       FeatureClass feature_class) {
  const bool is_pat = feature_class == FeatureClass::polygon;
  Table table = DABDEF(DABCOV(DABZOR(target), feature_class), model);
  if (!table ||
      DABXTN(*table, ANAME(target, is_pat ? PathCode::pat : PathCode::aat)) != Status::ok ||
      DABXCP(model, *table) != Status::ok || CNITEM(*table, cover, target) != Status::ok ||
      table.close() != Status::ok) {
    ERROR("Unable to create the %1%.", is_pat ? "PAT" : "AAT");
  }
}

void write_pat(std::string_view cover, std::string_view target, const Labels& old_labels,
               const PolygonNumbers& numbers, std::span<const PolygonSummary> summaries) {
  const Table old = DABOAT(cover, FeatureClass::polygon);
  if (old) {
    define_table_like(*old, cover, target, FeatureClass::polygon);
  } else if (DABEAT(cover, FeatureClass::polygon)) {
    ERROR("Unable to open the PAT of %1%.", cover);
  }
  const std::vector<Origin> origins =
      origins_of(static_cast<std::int32_t>(summaries.size()), old_labels, numbers,
                 CFCEXI(cover, FeatureClass::polygon) >= ClassState::present);
  warn_of_dropped_rows(record_count(*old), origins);

  AttributeRows rows(target, FeatureClass::polygon);
  for (std::int32_t polygon = 1; const PolygonSummary& summary : summaries) {
    const auto [old_row, user_id] = origins[polygon - 1];
    rows.carry(polygon, {summary.area, summary.perimeter, polygon}, user_id, *old, old_row);
    ++polygon;
  }
  rows.finish();
}

/// Whether `cover` has the table; if so, `target` has it too from now on.
bool take_over_table(std::string_view cover, std::string_view target, FeatureClass feature_class) {
  if (!DABEAT(cover, feature_class)) return false;
  if (copy_attribute_table(cover, target, feature_class) != Status::ok) {
    ERROR("Unable to copy the %1% attribute table of %2%.", COD2FC(feature_class), cover);
  }
  return true;
}

/// Gives the arcs of `target`, which are pieces of those of `cover`, each the row of its arc.
void carry_arc_table(std::string_view cover, std::string_view target, const Linework& lines,
                     std::span<const std::uint32_t> sources) {
  const Table old = DABOAT(cover, FeatureClass::arc);
  if (!old) {
    if (DABEAT(cover, FeatureClass::arc)) ERROR("Unable to open the AAT of %1%.", cover);
    return;
  }
  define_table_like(*old, cover, target, FeatureClass::arc);
  AttributeRows rows(target, FeatureClass::arc);
  const std::int32_t old_count = record_count(*old);
  for (std::int32_t number = 1; const auto& [user_id, from, to, left, right] : lines.heads()) {
    const std::int32_t source = static_cast<std::int32_t>(sources[number - 1]) + 1;
    const double length = line_length(lines.points(number - 1));
    rows.carry(number, {from, to, left, right, length, number},
               source <= old_count ? std::nullopt : std::optional(user_id), *old, source);
    ++number;
  }
  rows.finish();
}

/// Gives `target`, whose arcs are those of `cover`, the AAT of `cover` brought into line with them.
void take_over_arc_table(std::string_view cover, std::string_view target, const Linework& lines) {
  const Table old = DABOAT(cover, FeatureClass::arc);
  if (!old || std::cmp_greater(record_count(*old), lines.size())) {
    // Rows past the last arc stay as they are, deleted ones too: the table is copied whole.
    if (take_over_table(cover, target, FeatureClass::arc)) refresh_arc_table(target, lines);
    return;
  }
  // Otherwise each row is written once, as it is brought into line.
  define_table_like(*old, cover, target, FeatureClass::arc);
  refresh_arc_table(target, lines, *old);
}

/// Route systems and turns name arcs by number, so arcs that have been split would be misread.
void require_unreferenced_arcs(std::string_view cover) {
  const auto sections = COPEN(cover, FeatureClass::section);
  if ((sections && !sections->empty()) || table_exists(DABNAM(DABZOR(cover), TableKind::turn))) {
    ERROR(
        "Arcs of %1% meet at vertices that are not their ends, and its routes or turns refer to "
        "them by number.",
        cover);
  }
}

/// What the polygon files of `target` are made from, taken from its arcs and labels as they have
/// just been written. When the coverage has no labels, `labels` is empty.
polygons::Pit gather_polygons(const Linework& lines, const Labels& labels,
                              std::span<const std::int32_t> polygons) {
  polygons::Pit pit(static_cast<std::int32_t>(lines.size()));
  for (std::int32_t number = 1; const ArcHead& head : lines.heads())
    pit.expect_arc(number++, head.left_polygon, head.right_polygon);
  pit.lay_out();
  for (std::int32_t number = 1; const ArcHead& head : lines.heads()) {
    pit.add_arc(number, {head.from_node, head.to_node, head.left_polygon, head.right_polygon,
                         lines.points(number - 1)});
    ++number;
  }
  pit.labels.reserve(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i)
    pit.add_label({labels[i].number, polygons[i], labels[i].record.user_id});
  return pit;
}

/// What has been written of the features, and what the polygon files will be made from.
struct WrittenFeatures {
  PolygonNumbers numbers;
  Box extent;  ///< of the arcs and labels
  polygons::Pit polygons;
};

/// Writes the arcs, their tables and the labels, each with its new numbers.
WrittenFeatures write_features(std::string_view cover, std::string_view target,
                               const Labels& labels) {
  Linework lines = Linework::read(cover);
  PolygonNumbers numbers = number_polygons(lines, labels, cover, Cleaning::at_vertices);
  number_nodes(lines, cover);

  lines.write(target);
  if (!numbers.sources.empty()) {
    require_unreferenced_arcs(cover);
    carry_arc_table(cover, target, lines, numbers.sources);
  } else {
    take_over_arc_table(cover, target, lines);
  }
  if (take_over_table(cover, target, FeatureClass::node)) refresh_node_table(target, lines);
  if (LABEXI(cover)) write_labels(target, labels, numbers.of_labels);
  Box extent = lines.extent();
  for (const auto& label : labels)
    extent.add(label.record.point);
  polygons::Pit pit = gather_polygons(lines, labels, numbers.of_labels);
  return {std::move(numbers), extent, std::move(pit)};
}

/// Regions, related tables, the user's own notes: all that a build neither writes nor outdates.
void copy_remaining_files(std::string_view cover, std::string_view target) {
  // A table's rows can have companion files, whose names go on where theirs ends.
  const std::array outdated{
      coverage_file(cover, CoverageFile::preliminary_polygons),
      coverage_file(cover, CoverageFile::summaries), ANAME(cover, PathCode::pat),
      ANAME(cover, PathCode::aat),
      ANAME(EJOIN(cover, attribute_file_name(FeatureClass::node)), PathCode::file)};
  const std::string directory = ANAME(cover, PathCode::dataset);
  const auto entries = DOPEN(directory);
  if (!entries) ERROR("Unable to read the directory of %1%.", cover);
  for (const auto& [name, kind, is_link] : *entries) {
    const std::string from = EJOIN(directory, name);
    const std::string to = EJOIN(target, name);
    const auto is_part_of = [&](const std::string& file) { return from.starts_with(file); };
    if (mexistC(to) || std::ranges::any_of(outdated, is_part_of)) continue;
    if ((kind == EntryKind::directory ? DDCOPY(from, to) : ACOPY(from, to)) != Status::ok) {
      ERROR("Unable to copy %1%.", from);
    }
  }
}

/// A table of `cover` that damage hides would be left behind with the coverage it described.
void require_readable_tables(std::string_view cover) {
  for (const FeatureClass feature_class :
       {FeatureClass::polygon, FeatureClass::arc, FeatureClass::node}) {
    if (is_damaged_attribute_table(cover, feature_class)) {
      ERROR("Unable to open the %1% attribute table of %2%.", COD2FC(feature_class), cover);
    }
  }
}

}  // namespace

void build_polygons(std::string_view cover, std::string_view target) {
  require_readable_tables(cover);
  const Labels labels = read_labels(cover);
  auto [numbers, extent, pit] = write_features(cover, target, labels);
  // The arcs are not read back: the polygon files come from what was gathered as they were written.
  const std::vector<PolygonSummary> summaries = polygons::COVPAL(target, std::move(pit));
  write_pat(cover, target, labels, numbers, summaries);
  if (PRFDEL(target) != Status::ok || store_boundary(target, extent) != Status::ok) {
    ERROR("Unable to write the boundary.");
  }
  copy_remaining_files(cover, target);
}

void check_regions(std::string_view cover) {
  const auto subclasses = COPEN(cover, FeatureClass::region);
  if (!subclasses) ERROR("Coverage %1% does not exist", cover);
  if (subclasses->empty()) return;

  Linework lines = Linework::read(cover);
  if (!number_polygons(lines, {}, cover).kept) {
    ERROR("The arcs of %1% no longer enclose the polygons that its regions are made of.", cover);
  }
  const std::int32_t polygon_count = PALREC(*PALOPN(cover));
  for (const CoverageEntry& entry : *subclasses) {
    const auto members = RXPOPN(cover, entry.subclass);
    if (!members) ERROR("Unable to open region subclass %1%.", entry.subclass);
    for (const auto& [number, member] : records(*members)) {
      if (member.polygon >= 1 && member.polygon <= polygon_count) continue;
      ERROR("Region %1% of subclass %2% is made of polygon %3%, which does not exist.",
            member.region, entry.subclass, member.polygon);
    }
  }
}

}  // namespace zor::topology
