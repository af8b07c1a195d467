/*
 * Answers whether a point lies in a face and how far it is from an edge. For the first, the
 * crossings of a ray are summed over the segments, edges and rings of the face, and an odd sum
 * means inside. For the second, the least distance over the segments of one edge is taken. The
 * functions that are given a path open the tables and pass them to those that work on tables,
 * where the point is tested before a row is read and an edge's coordinates before they are used.
 */
#include "app/vpfsplit/primitives/spatial_queries.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/vpfsplit/primitives/rings.h"
#include "app/vpfsplit/tables/diagnostics.h"

namespace zor::vpf {
namespace {

bool ray_crosses(Point point, const Segment& segment) {
  const auto [lower, upper] =
      std::minmax(segment.from, segment.to, [](Point a, Point b) { return a.y < b.y; });
  // The range is open below and closed above, so a corner where the line goes on upwards counts
  // once: at y 2, the segment from 0 to 2 counts and the one from 2 to 4 does not. A peak at that
  // height counts twice and a dip not at all, which leaves the parity alone. Level segments drop
  // out here too.
  if (point.y <= lower.y || point.y > upper.y) return false;
  if (point.y == upper.y) return upper.x >= point.x;
  // The ray ends 1 beyond the larger x of the segment. For a point further right it runs backwards
  // and stops short: with x from 2 to 5 and the point at 9, it covers 9 to 6 and meets nothing.
  const Segment ray{point, {std::max(lower.x, upper.x) + 1, point.y}};
  return segment_intersection(ray, segment).has_value();
}

/// Whether the edge's points can be measured; says so when they cannot.
bool is_measurable(const EdgeRecord& edge, std::int32_t number, std::string_view table) {
  if (all_finite(edge.coordinates)) return true;
  diagnose("Row {} of <{}> holds a coordinate that is not a finite number", number, table);
  return false;
}

/// Whether the point asked about can be placed; says so when it cannot.
bool is_placeable(Point point, std::string_view routine) {
  if (all_finite(std::array{point})) return true;
  diagnose("{}: the point is not a finite number", routine);
  return false;
}

}  // namespace

std::int64_t edge_ray_crossings(Point point, const EdgeRecord& edge) {
  std::int64_t crossings = 0;
  for (std::size_t i = 1; i < edge.coordinates.size(); ++i) {
    if (ray_crosses(point, {edge.coordinates[i - 1], edge.coordinates[i]})) ++crossings;
  }
  return crossings;
}

std::optional<std::int64_t> ring_ray_crossings(Point point, std::int32_t face,
                                               std::int32_t start_edge, EdgeCache& edges) {
  if (start_edge < 0) return 0;
  // Kept in order to recognise the start by its address, which relies on the cache handing out the
  // same record for the same number.
  const EdgeRecord* const first = edges.at(start_edge);
  const EdgeRecord* edge = first;
  std::int32_t number = start_edge;
  std::int32_t node = first ? first->start_node : 0;
  std::int64_t crossings = 0;
  for (std::int64_t steps = 0; edge && steps < longest_walk(edges); ++steps) {
    if (!is_measurable(*edge, number, edges.path())) return std::nullopt;
    // A full walk passes such an edge once in each direction, which would add an even number, so
    // leaving it out does not change the parity.
    if (!edge_faces_equal(*edge)) crossings += edge_ray_crossings(point, *edge);
    const auto step = next_ring_edge(*edge, face, node);
    if (!step || step->next_edge <= 0) return crossings;
    node = step->node;
    number = step->next_edge;
    edge = edges.at(number);
    // A start edge with the face on both sides is met once more, on the way back, before the end.
    if (edge == first && (!edge_faces_equal(*first) || node == first->start_node)) return crossings;
  }
  diagnose("ring_ray_crossings: the ring of face {} from edge {} does not close", face, start_edge);
  return std::nullopt;
}

std::optional<bool> face_contains_point(Point point, std::int32_t face, Table& faces, Table& rings,
                                        Table& edges, const PointTransform& transform) {
  if (!is_placeable(point, "face_contains_point")) return std::nullopt;
  const auto starts = ring_start_edges(face, faces, rings);
  if (!starts) return std::nullopt;
  EdgeCache cache(edges, transform);
  std::int64_t total = 0;
  for (const std::int32_t start : *starts) {
    const auto crossings = ring_ray_crossings(point, face, start, cache);
    if (!crossings) return std::nullopt;
    total += *crossings;
  }
  // A point in a hole meets the outer ring once and the ring of the hole once, 2 in all, and is
  // outside. A point to the left of the hole meets them 1 + 2 times, and 3 is odd.
  return total % 2 == 1;
}

std::optional<bool> face_table_contains_point(Point point, std::int32_t face,
                                              std::string_view face_table,
                                              const PointTransform& transform) {
  const std::string directory(path_directory_part(face_table));
  auto faces = vpf_open_table(face_table);
  auto rings = vpf_open_table(directory + "rng");
  auto edges = vpf_open_table(directory + "edg");
  if (!faces || !rings || !edges) return std::nullopt;
  return face_contains_point(point, face, *faces, *rings, *edges, transform);
}

std::string_view path_directory_part(std::string_view path) {
  // Without a '/' rfind gives npos, and npos + 1 wraps to 0, so the result is empty. The view
  // points into `path` and lives no longer than its characters.
  return path.substr(0, path.rfind('/') + 1);
}

double polyline_distance(Point point, const EdgeRecord& edge, DistanceUnits units) {
  const auto distance_to = [&](Point other) {
    // Latitude comes first in this call, so y goes before x.
    return great_circle_distance(point.y, point.x, other.y, other.x, units);
  };
  double least = null_float;
  for (std::size_t i = 1; i < edge.coordinates.size(); ++i) {
    const Segment segment{edge.coordinates[i - 1], edge.coordinates[i]};
    const Foot foot = perpendicular_foot(segment, point);
    // When the foot falls outside the segment, the nearer of the two ends stands in for it.
    least = foot.on_segment ? std::min(least, distance_to(foot.point))
                            : std::min({least, distance_to(segment.from), distance_to(segment.to)});
  }
  return least;
}

std::optional<double> edge_row_distance(Point point, std::int32_t edge, Table& edges,
                                        DistanceUnits units, const PointTransform& transform) {
  if (!is_placeable(point, "edge_row_distance")) return std::nullopt;
  const auto record = edge_record_at(edge, edges, transform);
  if (!record || !is_measurable(*record, edge, edges.path())) return std::nullopt;
  return polyline_distance(point, *record, units);
}

std::optional<double> edge_table_distance(Point point, std::int32_t edge,
                                          std::string_view edge_table, DistanceUnits units,
                                          const PointTransform& transform) {
  auto edges = vpf_open_table(edge_table);
  return edges ? edge_row_distance(point, edge, *edges, units, transform) : std::nullopt;
}

}  // namespace zor::vpf
