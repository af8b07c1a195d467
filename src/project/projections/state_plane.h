// The zones of the State Plane Coordinate System of the United States, of 1927 and of 1983.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "project/definition/codes.h"

namespace zor::project {

/// The published constants of a zone. Angles are packed DMS, distances meters.
struct ZoneConstants {
  /// Transverse Mercator, Lambert, polyconic or Hotine.
  ProjectionCode projection;
  double longitude;
  double latitude;
  double scale_or_first_parallel;
  double azimuth_or_second_parallel;
  double false_easting;
  double false_northing;
};

struct ZoneRecord {
  static constexpr std::int32_t no_key = -1;

  std::int32_t fips_1927;
  std::int32_t fips_1983;
  std::int32_t zone_code;
  ZoneConstants of_1927;
  std::optional<ZoneConstants> of_1983;  ///< Some zones were given up.
};

/// Every zone.
[[nodiscard]] std::span<const ZoneRecord> stplane();

/// The constants of `zone`, a zone code or a FIPS code with `fips_zone_offset`, for NAD27, or for
/// NAD83 and HPGN. Reports an unknown zone and any other datum.
[[nodiscard]] std::optional<ZoneConstants> SPDATA(std::int32_t zone, Datum datum);

}  // namespace zor::project
