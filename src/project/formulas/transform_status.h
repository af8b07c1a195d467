// Why a coordinate could not be transformed.
#pragma once

#include <cstdint>

#include "support/result.h"

namespace zor::project {

/// From 100 up, the hundreds are the code of the projection that refuses.
enum class TransformStatus : std::int32_t {
  ok = 0,
  unrepresentable = -1,  ///< The point has no place on the map, or on the earth. No message.
  illegal_source_code = 1,
  illegal_target_code = 2,
  illegal_source_unit = 3,
  illegal_target_unit = 4,
  illegal_source_zone = 5,
  illegal_target_zone = 6,
  illegal_packed_field = 10,
  illegal_unit = 11,
  inconsistent_units = 12,
  angle_too_large = 13,
  angle_not_finite = 14,          ///< Of `DMSTXT`, which has no text for it.
  extended_unrepresentable = 11,  ///< What the extended projections answer for `unrepresentable`.
  extended_setup_failed = 12,
  authalic_latitude_diverges = 21,
  conformal_latitude_diverges = 22,
  meridian_latitude_diverges = 23,
  polyconic_latitude_diverges = 24,
  illegal_utm_zone = 101,
  no_state_plane_zone = 201,
  albers_parallels = 301,
  lambert_parallels = 401,
  equidistant_parallels = 801,
  perspective_height = 1501,
  beyond_perspective_horizon = 1502,
  beyond_sinusoidal_pole = 1601,
  beyond_equirectangular_pole = 1701,
  outside_grinten_circle = 1901,
  improper_hotine_line = 2002,
};

template <class T>
using Outcome = Result<T, TransformStatus>;

}  // namespace zor::project
