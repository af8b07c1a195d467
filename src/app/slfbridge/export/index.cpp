#include "app/slfbridge/export/index.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "app/slfbridge/export/feature_index.h"
#include "app/slfbridge/export/membership.h"
#include "app/slfbridge/export/segment_index.h"
#include "app/slfbridge/export/source_table.h"
#include "app/slfbridge/format/failure.h"
#include "platform/vkfeat/features/records.h"

namespace zor::slf {
namespace {

/// A table is sorted on its user ids to find the largest, or to number its arcs in their order.
constexpr std::string_view cannot_sort = "Unable to sort DABL file %1% on item %2%.";

RecordsById records_by_user_id(std::string_view cover, TableKind kind, std::string_view routine) {
  const TableName place = DABZOR(cover);
  SourceTable table(DABNAM(place, kind), routine);
  const auto user_id = table.require(FATITM(place.name, IdentifierItem::user_id),
                                     "DABL file %1% must have item %2%");
  RecordsById records;
  records.reserve(table.size());
  while (table.next()) {
    if (kind == TableKind::polygon && table.row_number() == universe_polygon) continue;
    if (const Id id = table.id(user_id); id > 0) records.add(id, table.row_number());
  }
  records.lay_out();
  return records;
}

RecordsById U2XINI(std::string_view cover) {
  return records_by_user_id(cover, TableKind::point, "U2XINI");
}

RecordsById U2PINI(std::string_view cover) {
  return records_by_user_id(cover, TableKind::polygon, "U2PINI");
}

struct NamedArc {
  Id user_id;
  Id number;
};

/// Where no user id and no arc number repeats, each arc keeps its own user id, in whatever order
/// the arcs come. False, with `ids` partly filled, where one repeats.
bool keep_own_ids(std::span<const NamedArc> arcs, ArcIds& ids) {
  for (const NamedArc& arc : arcs) {
    if (!ids.unique_id_of_arc.try_emplace(arc.number, arc.user_id).second ||
        !ids.arc_of_unique_id.try_emplace(arc.user_id, arc.number).second) {
      return false;
    }
  }
  return true;
}

/// In the order of the user ids, and of the table for one id: its first arc keeps it, and each
/// further one gets the next number above the largest.
void give_unique_ids(std::vector<NamedArc> arcs, ArcIds& ids) {
  std::ranges::stable_sort(arcs, {}, &NamedArc::user_id);
  Id last_given = ids.largest_user_id;
  for (const NamedArc& arc : arcs) {
    Id unique_id = arc.user_id;
    if (ids.arc_of_unique_id.contains(unique_id)) {
      unique_id = ids.repetitions[arc.user_id].emplace_back(++last_given);
    }
    ids.unique_id_of_arc[arc.number] = unique_id;
    ids.arc_of_unique_id[unique_id] = arc.number;
  }
}

ArcIds A2U_U2A_INI(const std::string& cover, SegmentSource source) {
  const TableName place = DABZOR(cover);
  SourceTable table(DABNAM(place, TableKind::arc), "A2U_U2A_INI");
  const auto user_id = table.require(FATITM(place.name, IdentifierItem::user_id), cannot_sort);
  const auto number = table.require(FATITM(place.name, IdentifierItem::internal_number));
  ArcIds ids{.cover = cover, .source = source};
  std::vector<NamedArc> arcs;
  arcs.reserve(table.size());
  while (table.next()) {
    if (const Id id = table.id(user_id); id > 0) {
      arcs.push_back({id, table.id(number)});
      ids.largest_user_id = std::max(ids.largest_user_id, id);
    }
  }
  const auto make_room = [&] {
    ids.unique_id_of_arc.reserve(arcs.size());
    ids.arc_of_unique_id.reserve(arcs.size());
  };
  make_room();
  if (!keep_own_ids(arcs, ids)) {
    ids.unique_id_of_arc = {};
    ids.arc_of_unique_id = {};
    make_room();
    give_unique_ids(std::move(arcs), ids);
  }
  return ids;
}

/// An offset is the largest user id of a table, which a table without that item or without rows
/// does not have.
void require_largest_id(std::string_view cover, TableKind kind) {
  const TableName place = DABZOR(cover);
  const SourceTable table(DABNAM(place, kind), "OFFINI");
  (void)table.require(FATITM(place.name, IdentifierItem::user_id), cannot_sort);
  if (table.size() == 0) fail_in("OFFINI", "Unable to read from DABL file %1%.", table.name());
}

/// Checks the tables whose largest ids part the point and arc segments, before any other table
/// is read; `set_offsets` takes the offsets from the maps. The lines' ids move past the area
/// arcs' wherever those arcs are read: unless the area coverage gives no features beside points.
void OFFINI(const Sources& sources) {
  if (sources.points) require_largest_id(sources.point_cover, TableKind::point);
  if (sources.lines && !sources.area_cover.empty() &&
      (sources.uses_area_arcs() || !sources.points)) {
    require_largest_id(sources.area_cover, TableKind::arc);
  }
}

/// Without an area coverage the lines keep their own ids, even beside points: so a file that is
/// imported and exported again has the ids it had.
void set_offsets(const Sources& sources, Index& index) {
  index.area_arcs.offset = std::max(index.area_arcs.offset, index.labels.largest_id());
  if (!index.area_arcs.cover.empty() && sources.lines) {
    index.line_arcs.offset = index.area_arcs.offset + index.area_arcs.largest_user_id;
  }
}

/// Numbers the segments' lists of features in the order of the segments' ids, which is mostly the
/// order in which the segment blocks ask for them: they then read the lists from front to back.
void order_by_segment(Index& index) {
  using Key = Grouping<FeatureReference>::Key;
  std::vector<Key> renumbered(index.segments.size());
  Key next = 0;
  index.segments.for_each([&](Id /*segment*/, SegmentEntry& entry) {
    renumbered[static_cast<std::size_t>(entry.features)] = next;
    entry.features = next++;
  });
  index.segment_features.renumber(renumbered);
}

}  // namespace

std::vector<std::string_view> Sources::covers() const {
  std::vector<std::string_view> given{area_cover, point_cover, line_cover};
  std::erase(given, "");
  return given;
}

void RecordsById::add(Id user_id, std::int32_t record) {
  const auto [list, is_new] = lists_.try_emplace(user_id);
  if (is_new) *list = records_.open();
  records_.add(*list, record);
  largest_id_ = std::max(largest_id_, user_id);
}

Id ArcIds::U2AGET(Id unique_id) const { return arc_of_unique_id.value_or_default(unique_id); }

std::vector<Id> ArcIds::with_repetitions(Id user_id) const {
  std::vector<Id> ids{user_id};
  if (const auto more = repetitions.find(user_id); more != repetitions.end()) {
    ids.insert(ids.end(), more->second.begin(), more->second.end());
  }
  return ids;
}

std::span<const Id> Index::row_features(std::string_view cover, FeatureKind kind) const {
  const auto table = std::ranges::find_if(code_table_features, [&](const CodeTableFeatures& codes) {
    return codes.cover == cover && codes.kind == kind;
  });
  return table == code_table_features.end() ? std::span<const Id>() : table->by_row;
}

Index NDXINI(const Sources& sources) {
  Index index;
  // An area coverage that gives no features still moves the lines' ids, unless there are points.
  const bool moves_lines = sources.lines && !sources.points && !sources.area_cover.empty();
  OFFINI(sources);
  if (sources.points) index.labels = U2XINI(sources.point_cover);
  if (sources.uses_area_arcs() || moves_lines) {
    index.area_arcs = A2U_U2A_INI(sources.area_cover, SegmentSource::area_arcs);
  }
  if (sources.lines) index.line_arcs = A2U_U2A_INI(sources.line_cover, SegmentSource::line_arcs);
  if (sources.areas) index.polygons = U2PINI(sources.area_cover);
  set_offsets(sources, index);

  Membership points;
  Membership area_lines;
  Membership lines;
  Membership areas;
  if (sources.points)
    points = read_membership(sources.point_cover, index.labels, FeatureKind::point);
  if (sources.area_lines) area_lines = read_membership(index.area_arcs);
  if (sources.lines) lines = read_membership(index.line_arcs);
  if (sources.areas) areas = read_membership(sources.area_cover, index.polygons, FeatureKind::area);
  const auto keep_row_features = [&](std::string_view cover, FeatureKind kind, Membership& rows) {
    if (rows.is_joined || rows.row_features.empty()) return;
    index.code_table_features.push_back({std::string(cover), kind, std::move(rows.row_features)});
  };
  keep_row_features(sources.point_cover, FeatureKind::point, points);
  keep_row_features(sources.area_cover, FeatureKind::line, area_lines);
  keep_row_features(sources.line_cover, FeatureKind::line, lines);
  keep_row_features(sources.area_cover, FeatureKind::area, areas);

  index.segments.reserve(index.labels.size() + index.area_arcs.arc_of_unique_id.size() +
                         index.line_arcs.arc_of_unique_id.size());
  // Both directions hold the same pairs of segment and feature: mostly one for each point or line
  // row, and two for each arc between areas.
  const std::size_t pairs = points.members.size() + area_lines.members.size() +
                            lines.members.size() +
                            (sources.areas ? 2 * index.area_arcs.arc_of_unique_id.size() : 0);
  index.segment_features.reserve(pairs);
  S2FPNT(index, points);
  S2FLIN(index, area_lines, index.area_arcs);
  S2FLIN(index, lines, index.line_arcs);
  std::optional<Outlines> outlines;
  if (sources.areas) outlines = S2FPOL(index, areas);
  order_by_segment(index);
  // Each segment's features then lie far apart. The index is no smaller once the features'
  // segments are gathered too, so a second array for these pairs costs no memory at its peak.
  index.segment_features.sort(SortRoom::beside);
  index.feature_segments.reserve(pairs);

  F2SPNT(index, std::move(points));
  if (sources.area_lines) F2SLIN(index, std::move(area_lines), index.area_arcs);
  if (sources.lines) F2SLIN(index, std::move(lines), index.line_arcs);
  if (sources.areas) F2SPOL(index, std::move(areas), *outlines);
  index.feature_segments.sort();
  return index;
}

}  // namespace zor::slf
