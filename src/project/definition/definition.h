// A projection definition: the coordinate system of one coverage or of one side of a map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "project/definition/codes.h"
#include "support/status.h"

namespace zor::project {

/// The parameter array. Its first two values are the semi-major axis (or the radius; 0 when the
/// spheroid code decides) and the semi-minor axis or squared eccentricity. parameter_slots.h names
/// the others.
using Parameters = std::array<double, 15>;

/// Added to a FIPS state-plane zone number to tell it from a zone code.
inline constexpr std::int32_t fips_zone_offset = 10000;

inline constexpr std::size_t z_units_name_width = 40;
inline constexpr std::size_t format_width = 80;

/// The default is the definition of a dataset that has no projection.
struct Definition {
  Flip flip = Flip::no;
  double x_shift = 0;
  double y_shift = 0;
  Quadrant quadrant = Quadrant::ne;
  ProjectionCode projection = ProjectionCode::unknown;
  std::int32_t zone = 0;  ///< UTM or state plane; 0 for none. See `fips_zone_offset`.
  Units units = Units::meters;
  double units_factor = 0;  ///< Units per meter, with `Units::user`.
  ZUnits z_units = ZUnits::none;
  double z_units_factor = 0;   ///< With `ZUnits::user`.
  std::string z_units_name{};  ///< With `ZUnits::named`.
  Spheroid spheroid = Spheroid::clarke1866;
  Parameters parameters{};
  std::string format{};
  bool densify = false;
  double densify_distance = 0;
  bool generalize = false;
  double generalize_distance = 0;
  Datum datum = Datum::not_given;

  bool operator==(const Definition&) const = default;
};

/// Checks that geographic coordinates, and only they, have angular units; reports a mismatch. An
/// unknown projection may have any units. Otherwise a number that is no units code is FATAL.
[[nodiscard]] Status PRJUCK(ProjectionCode projection, Units units);

/// Whether two values of one sign differ by no more than one part in 2^52.
[[nodiscard]] bool PRJEQL(double x, double y);

/// Radians to degrees.
[[nodiscard]] constexpr double PRJR2D(double radians) { return radians * 57.29577951308232; }

/// Degrees to radians.
[[nodiscard]] constexpr double PRJD2R(double degrees) { return degrees * 0.017453292519943295; }

}  // namespace zor::project
