// Where each projection keeps its values in the parameter array. The families of projections
// disagree about it, so each has a namespace; within one, a slot may have several names.
#pragma once

#include <cstddef>

namespace zor::project {

/// An index into `Parameters`, from 0.
using Slot = std::size_t;

namespace axis_slot {
inline constexpr Slot semi_major = 0;  ///< Or the radius of the sphere.
inline constexpr Slot shape = 1;       ///< Semi-minor axis or squared eccentricity; 0: a sphere.
}  // namespace axis_slot

/// Projections 1 to 20, and 38, 39, 43, 52 and 53.
namespace standard_slot {
inline constexpr Slot scale = 2;
inline constexpr Slot first_parallel = 2;
inline constexpr Slot second_parallel = 3;
inline constexpr Slot height = 2;
inline constexpr Slot azimuth = 3;
inline constexpr Slot zone_longitude = 2;  ///< UTM: a point in the zone.
inline constexpr Slot zone_latitude = 3;
inline constexpr Slot vehicle = 2;
inline constexpr Slot path = 3;
inline constexpr Slot longitude = 4;  ///< The central meridian, or that of the centre.
inline constexpr Slot latitude = 5;   ///< Of the origin, of the centre or of true scale.
inline constexpr Slot false_easting = 6;
inline constexpr Slot false_northing = 7;
inline constexpr Slot two_parallels = 8;  ///< Non-zero when the second parallel counts.
inline constexpr Slot first_longitude = 8;
inline constexpr Slot first_latitude = 9;
inline constexpr Slot second_longitude = 10;
inline constexpr Slot second_latitude = 11;
inline constexpr Slot by_azimuth = 12;  ///< Non-zero when the two points do not count.
}  // namespace standard_slot

/// Projections 22 to 37, and 40, 41, 46, 47, 50 and the false origin of 51.
namespace extended_slot {
inline constexpr Slot longitude = 2;  ///< The central meridian, or that of the first point.
inline constexpr Slot latitude = 3;
inline constexpr Slot second_longitude = 4;
inline constexpr Slot second_latitude = 5;
inline constexpr Slot view = 4;  ///< Stereographic: 1 north pole, -1 south pole, 0 oblique.
inline constexpr Slot true_scale_latitude = 5;
inline constexpr Slot scale = 6;
inline constexpr Slot centre_longitude = 7;
inline constexpr Slot centre_latitude = 8;
inline constexpr Slot third_longitude = 7;
inline constexpr Slot third_latitude = 8;
inline constexpr Slot false_easting = 9;
inline constexpr Slot false_northing = 10;
inline constexpr Slot map_points = 9;  ///< Chamberlin: x and y of each of three points.
inline constexpr Slot azimuth = 11;
inline constexpr Slot variant = 14;
}  // namespace extended_slot

/// Projections 54 and 55.
namespace conic_slot {
inline constexpr Slot longitude = 2;
inline constexpr Slot latitude = 3;
inline constexpr Slot first_parallel = 4;
inline constexpr Slot second_parallel = 5;
inline constexpr Slot false_easting = 6;
inline constexpr Slot false_northing = 7;
inline constexpr Slot two_parallels = 14;
}  // namespace conic_slot

}  // namespace zor::project
