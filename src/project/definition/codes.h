// The numbered choices of a projection definition, and their keywords.
#pragma once

#include <cstdint>
#include <string_view>

namespace zor::project {

/// 1 to 20 are the standard projections, 21 to 37 the extended and 38 to 55 the additional ones.
enum class ProjectionCode : std::int32_t {
  none = -1,  ///< Only of a side that holds no definition.
  geographic = 0,
  utm = 1,
  state_plane = 2,
  albers = 3,
  lambert = 4,
  mercator = 5,
  polar = 6,
  polyconic = 7,
  old_equidistant = 8,
  transverse = 9,
  spherical_stereographic = 10,
  lambert_azimuthal = 11,
  azimuthal = 12,
  gnomonic = 13,
  orthographic = 14,
  perspective = 15,
  sinusoidal = 16,
  equirectangular = 17,
  miller = 18,
  old_grinten = 19,
  hotine = 20,
  extended_geographic = 21,  ///< Longitude and latitude in radians, to the extended driver.
  old_oblique_mercator = 22,
  chamberlin = 23,
  bipolar_oblique = 24,
  two_point_equidistant = 25,
  eckert4 = 26,
  extended_gnomonic = 27,
  mollweide = 28,
  robinson = 29,
  cylindrical = 30,
  eckert6 = 31,
  stereographic = 32,
  craster_parabolic = 33,
  old_hammer_aitoff = 34,
  gall_stereographic = 35,
  old_simple_conic = 36,
  flat_polar_quartic = 37,
  universal_polar = 38,
  space_oblique_mercator = 39,
  times = 40,
  bonne = 41,
  new_zealand_grid = 42,
  great_britain_grid = 43,
  alaska_grid = 44,
  unknown = 45,  ///< No projection is defined.
  cassini = 46,
  rso = 47,
  alaska_e = 48,
  geocentric = 49,
  local = 50,
  grinten = 51,
  hammer_aitoff = 52,
  oblique_mercator = 53,
  simple_conic = 54,
  equidistant_conic = 55,
  reserved = 56,  ///< In range for a transformation, but names no projection.
};

[[nodiscard]] constexpr bool is_extended(ProjectionCode code) {
  return code >= ProjectionCode::extended_geographic && code <= ProjectionCode::flat_polar_quartic;
}

/// Whether the angles among the parameters of `code` are radians rather than packed DMS.
[[nodiscard]] constexpr bool has_radian_parameters(ProjectionCode code) {
  return code == ProjectionCode::spherical_stereographic || code > ProjectionCode::hotine;
}

enum class Units : std::int32_t {
  radians = 0,
  feet = 1,  ///< US survey feet.
  meters = 2,
  decimal_seconds = 3,
  decimal_degrees = 4,
  decimal_minutes = 5,
  packed_dms = 6,
  user = 7,  ///< Given as units per meter.
};

enum class ZUnits : std::int32_t {
  none = 0,
  feet = 1,
  meters = 2,
  user = 7,   ///< Given as units per meter.
  named = 9,  ///< Given as text.
};

/// The magnitude selects the spheroid. A negated code (see `imposed`) overrides any axes among the
/// parameters of the projection; another code gives way to them.
enum class Spheroid : std::int32_t {
  clarke1866 = 0,
  clarke1880 = 1,
  bessel = 2,
  international1967 = 3,
  international1909 = 4,
  wgs1972 = 5,
  everest = 6,
  wgs1966 = 7,
  grs1980 = 8,
  airy = 9,
  modified_everest = 10,
  modified_airy = 11,
  walbeck = 12,
  southeast_asia = 13,
  australian_national = 14,
  krasovsky = 15,
  hough = 16,
  mercury1960 = 17,
  mercury1968 = 18,
  sphere = 19,
  sphere_volume = 20,
  sphere_radius = 21,
  fischer1960 = 22,
  fischer1968 = 23,
  helmert1906 = 24,
  modified_fischer1960 = 25,
  south_american1969 = 26,
  wgs84 = 27,
  hpgn = 28,
  old_hawaiian = 34,
  alaskan_islands = 35,
  everest1956 = 36,
  everest1969 = 37,
  everest_ss = 38,
};

/// The code of the opposite sign.
[[nodiscard]] constexpr Spheroid negated(Spheroid spheroid) {
  return static_cast<Spheroid>(0U - static_cast<std::uint32_t>(spheroid));
}

/// The code without its sign.
[[nodiscard]] constexpr Spheroid magnitude(Spheroid spheroid) {
  return spheroid < Spheroid::clarke1866 ? negated(spheroid) : spheroid;
}

/// The negative code, as the SPHEROID keyword stores it.
[[nodiscard]] constexpr Spheroid imposed(Spheroid spheroid) { return negated(magnitude(spheroid)); }

enum class Datum : std::int32_t {
  user_defined = -9999,  ///< The shift values are in the projection state.
  named = -8888,  ///< From the datums file; name, axes and shift are in the projection state.
  none = -10,     ///< Explicitly no datum.
  not_given = 0,
  nad27 = 1,
  nad83 = 2,
  hpgn = 3,
  old_hawaiian = 4,
  alaskan_islands = 5,
  nad27_cnt = 11,
  nad83_cnt = 12,
  wgs72 = 7200,
  wgs84 = 8400,
};

/// The quadrant in which both plane coordinates are positive.
enum class Quadrant : std::int32_t { ne = 1, se = 2, sw = 3, nw = 4 };

/// Whether x and y are exchanged.
enum class Flip : std::int32_t { yes = 1, no = 2 };

enum class KeywordKind {
  projection = 1,
  units = 2,
  spheroid = 3,
  quadrant = 4,
  z_units = 5,
  datum = 6,
  flip = 7,
};

/// A keyword, or what stands in for one.
struct KeywordText {
  std::string_view text;  ///< Of a miss: "BAD QUAD" and the like, or empty for the first 3 kinds.
  bool found = false;

  explicit operator bool() const { return found; }
};

/// The keyword of a code of one kind; the sign of the code is ignored. Z-units given as a factor
/// are found, with an empty text.
[[nodiscard]] KeywordText PRJTXT(std::int32_t code, KeywordKind kind);

[[nodiscard]] KeywordText PRJTXT(ProjectionCode code);
[[nodiscard]] KeywordText PRJTXT(Units code);
[[nodiscard]] KeywordText PRJTXT(Spheroid code);
[[nodiscard]] KeywordText PRJTXT(Quadrant code);
[[nodiscard]] KeywordText PRJTXT(ZUnits code);
[[nodiscard]] KeywordText PRJTXT(Datum code);
[[nodiscard]] KeywordText PRJTXT(Flip code);

}  // namespace zor::project
