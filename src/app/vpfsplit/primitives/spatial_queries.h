// Whether a point lies in a face, and how far it is from an edge. There is no answer when a table
// does not open, its links are broken, or the point or an edge met has a coordinate that is not a
// finite number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/vpfsplit/primitives/records.h"

namespace zor::vpf {

/// How many segments of the edge a ray from `point` towards growing x crosses. A segment that ends
/// on the ray counts when its other end is lower.
[[nodiscard]] std::int64_t edge_ray_crossings(Point point, const EdgeRecord& edge);

/// The same over one ring of a face, without the edges that have the face on both sides.
[[nodiscard]] std::optional<std::int64_t> ring_ray_crossings(Point point, std::int32_t face,
                                                             std::int32_t start_edge,
                                                             EdgeCache& edges);

[[nodiscard]] std::optional<bool> face_contains_point(Point point, std::int32_t face, Table& faces,
                                                      Table& rings, Table& edges,
                                                      const PointTransform& transform = {});

/// Opens the face table, and "rng" and "edg" beside it.
[[nodiscard]] std::optional<bool> face_table_contains_point(Point point, std::int32_t face,
                                                            std::string_view face_table,
                                                            const PointTransform& transform = {});

/// The path up to and including its last '/'.
[[nodiscard]] std::string_view path_directory_part(std::string_view path);

/// The least great-circle distance to a segment of the edge, x being the longitude; the largest
/// float when the edge has no segment.
[[nodiscard]] double polyline_distance(Point point, const EdgeRecord& edge, DistanceUnits units);

[[nodiscard]] std::optional<double> edge_row_distance(Point point, std::int32_t edge, Table& edges,
                                                      DistanceUnits units,
                                                      const PointTransform& transform = {});
[[nodiscard]] std::optional<double> edge_table_distance(Point point, std::int32_t edge,
                                                        std::string_view edge_table,
                                                        DistanceUnits units,
                                                        const PointTransform& transform = {});

}  // namespace zor::vpf
