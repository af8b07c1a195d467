// Single properties of a VPF database, a library or a coverage. Texts come as stored, with
// trailing blanks. A query that fails says why and answers with none, or with zeros.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/vpfsplit/primitives/geometry.h"

namespace zor::vpf {

enum class SecurityClass { unknown, unclassified, restricted, confidential, secret, top_secret };

enum class ProjectionCode {
  unknown = -1,
  plate_carree,
  albers_equal_area,
  azimuthal_equal_area,
  azimuthal_equal_distance,
  gnomonic,
  lambert_conformal_conic,
  lambert_equal_area,
  mercator,
  oblique_mercator,
  orthographic,
  polar_stereographic,
  transverse_mercator,
  utm,
};

enum class MapUnits { unknown, meters, feet, inches, kilometers, other, decimal_degrees };

struct VpfProjection {
  ProjectionCode code = ProjectionCode::plate_carree;
  std::string name;  ///< Empty when the query failed.
  std::array<double, 4> parameters{};
  MapUnits units = MapUnits::unknown;
  Point false_origin;
};

[[nodiscard]] std::optional<std::string> database_producer(std::string_view database);

[[nodiscard]] std::optional<std::string> library_description(std::string_view database,
                                                             std::string_view library_name);
[[nodiscard]] Extent library_extent(std::string_view database, std::string_view library_name);
[[nodiscard]] SecurityClass library_security(std::string_view library);
/// The height of the lowest tile: 0 for a library without tiles, the largest float when the tile
/// reference has no rectangle.
[[nodiscard]] double library_tile_height(std::string_view library);
[[nodiscard]] VpfProjection library_projection(std::string_view library);

[[nodiscard]] std::optional<std::string> coverage_description(std::string_view library,
                                                              std::string_view coverage);
/// The tile reference has level 3 without being listed.
[[nodiscard]] std::int32_t coverage_topology_level(std::string_view library,
                                                   std::string_view coverage);

}  // namespace zor::vpf
