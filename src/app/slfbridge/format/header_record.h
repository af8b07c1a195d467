// The header record, which describes the data set. The fields that only pass between it and the
// header keyword file are in header_keywords.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/slfbridge/format/layout.h"

namespace zor::slf {

namespace field {
inline constexpr Columns product{13, 17};
inline constexpr Columns series{18, 22};
inline constexpr Columns sheet{23, 28};
inline constexpr Columns overlays{29, 34};
inline constexpr Columns data_set_name{18, 37};
inline constexpr Columns classification{93, 93};
inline constexpr Columns handling{102, 162};
inline constexpr Columns kept_handling{102, 122};  ///< As much as the import keeps.
inline constexpr Columns coordinate_system{167, 169};
inline constexpr Columns resolution{173, 177};
inline constexpr Columns datum{178, 180};
inline constexpr Columns ellipsoid{181, 183};
inline constexpr Columns origin_latitude{200, 208};
inline constexpr Columns origin_longitude{209, 218};
inline constexpr Columns south{249, 257};
inline constexpr Columns west{258, 267};
inline constexpr Columns north{268, 276};
inline constexpr Columns east{277, 286};
inline constexpr Columns feature_count{287, 292};
inline constexpr Columns point_count{293, 298};
inline constexpr Columns line_count{299, 304};
inline constexpr Columns area_count{305, 310};
inline constexpr Columns segment_count{311, 316};
inline constexpr Columns map_section_tag{357, 360};
inline constexpr Columns map_section{361, 455};  ///< With the tag of the next section.
inline constexpr Columns history_section{456, 591};
}  // namespace field

inline constexpr std::string_view geographic_system = "GEO";
inline constexpr std::string_view map_section_tag = "DSMP";

/// The sides of the sheet, in the order of their match/merge fields.
inline constexpr std::string_view side_letters = "NESW";

[[nodiscard]] constexpr Columns match_code_field(std::size_t side) {
  return {532 + side, 532 + side};
}
[[nodiscard]] constexpr Columns match_date_field(std::size_t side) {
  return {536 + 4 * side, 539 + 4 * side};
}

/// The overlays, in the order of their flags in `field::overlays`.
enum class Theme {
  surface_configuration = 1,
  vegetation,
  surface_materials,
  surface_drainage,
  transportation,
  obstacles,
};
inline constexpr std::string_view theme_letters = "SVMDTO";

struct Counts {
  std::int64_t points = 0;
  std::int64_t lines = 0;
  std::int64_t areas = 0;
  std::int64_t segments = 0;

  [[nodiscard]] std::int64_t of(FeatureKind kind) const {
    if (kind == FeatureKind::point) return points;
    return kind == FeatureKind::line ? lines : areas;
  }
  [[nodiscard]] std::int64_t& of(FeatureKind kind) {
    if (kind == FeatureKind::point) return points;
    return kind == FeatureKind::line ? lines : areas;
  }
};

/// The resolution, in seconds of arc, of a data set of this product that states none.
[[nodiscard]] constexpr std::optional<double> resolution_of_product(std::string_view product) {
  if (product == "DITDT") return 0.01;
  if (product == "DITDP") return 0.02;
  return std::nullopt;
}

}  // namespace zor::slf
