// The makers of the single projections, for catalogue.cpp and for each other, and what they share.
// A maker throws `ImproperSetup` for parameters that define no projection.
#pragma once

#include <string_view>

#include "project/definition/parameter_slots.h"
#include "project/formulas/ellipsoid.h"
#include "project/projections/projection.h"
#include "project/projections/spheroid_setup.h"

namespace zor::project {

/// Goes no further than `make_projection`. Any message has been given.
struct ImproperSetup {
  TransformStatus status;
};

/// Makes the next message come from the routine of a standard projection: PF03Z0, PI03Z0 and so on.
void name_routine(const Setup& setup);

/// Reports `text` in the name of `routine`, the initialisation of an extended projection.
[[noreturn]] void refuse_extended(std::string_view routine, std::string_view text);

/// A parameter held as packed DMS, in radians.
[[nodiscard]] double packed_angle(const Setup& setup, Slot slot);

/// The point of the earth that a map is reckoned from, and its place on the map.
struct Origin {
  double longitude = 0;
  double latitude = 0;
  Point shift{};  ///< The false easting and northing.

  [[nodiscard]] Point place(double east, double north) const {
    return {shift.x + east, shift.y + north};
  }
  [[nodiscard]] Point offset(Point place) const { return {place.x - shift.x, place.y - shift.y}; }
};

/// The false easting and northing in the standard and in the extended slots.
[[nodiscard]] Point standard_shift(const Setup& setup);
[[nodiscard]] Point extended_shift(const Setup& setup);

/// From the standard slots, the angles packed; the second without a latitude.
[[nodiscard]] Origin standard_origin(const Setup& setup);
[[nodiscard]] Origin standard_meridian(const Setup& setup);

/// From the extended slots, the angles in radians.
[[nodiscard]] Origin extended_origin(const Setup& setup);

[[nodiscard]] inline Ellipsoid extended_ellipsoid(const Setup& setup) {
  return SPHSET(setup.spheroid, setup.parameters);
}

/// Keeps a sine or cosine that is within 1e-6 of 1 in magnitude that far inside it.
[[nodiscard]] inline double short_of_one(double x) {
  constexpr double limit = 0.999999;
  return std::abs(x) > limit && std::abs(x) < 1.000001 ? std::copysign(limit, x) : x;
}

// conics.cpp
ProjectionPtr albers(const Setup& setup);
ProjectionPtr lambert(const Setup& setup);
ProjectionPtr old_equidistant_conic(const Setup& setup);
ProjectionPtr PRJEQC(const Setup& setup);
ProjectionPtr ISCONI(const Setup& setup);
ProjectionPtr PRJAKE(const Setup& setup);

// pseudoconics.cpp
ProjectionPtr polyconic(const Setup& setup);
ProjectionPtr PRJBON(const Setup& setup);

// cylinders.cpp
ProjectionPtr mercator(const Setup& setup);
ProjectionPtr equirectangular(const Setup& setup);
ProjectionPtr miller(const Setup& setup);
ProjectionPtr IGALLS(const Setup& setup);

// transverse.cpp
ProjectionPtr transverse_mercator(const Setup& setup);
ProjectionPtr utm(const Setup& setup);
ProjectionPtr PRJCAS(const Setup& setup);

// state_plane.cpp
ProjectionPtr state_plane(const Setup& setup);

// oblique_mercator.cpp
ProjectionPtr hotine(const Setup& setup);
ProjectionPtr PRJHOT(const Setup& setup);
ProjectionPtr IOBLME(const Setup& setup);
ProjectionPtr PRJRSO(const Setup& setup);

// space_oblique.cpp
ProjectionPtr PRJSOM(const Setup& setup);

// cylindrical_equal_area.cpp
ProjectionPtr ICYLIN(const Setup& setup);

// azimuthals.cpp
ProjectionPtr spherical_stereographic(const Setup& setup);
ProjectionPtr lambert_azimuthal(const Setup& setup);
ProjectionPtr azimuthal_equidistant(const Setup& setup);
ProjectionPtr gnomonic(const Setup& setup);
ProjectionPtr orthographic(const Setup& setup);
ProjectionPtr perspective(const Setup& setup);
ProjectionPtr IGNOMO(const Setup& setup);
ProjectionPtr PRJHA(const Setup& setup);
ProjectionPtr IHAMME(const Setup& setup);

// stereographic.cpp
ProjectionPtr polar_stereographic(const Setup& setup);
ProjectionPtr ISTERO(const Setup& setup);

// polynomial_grids.cpp
ProjectionPtr PRJNZG(const Setup& setup);
ProjectionPtr PRJASK(const Setup& setup);

// pseudocylinders.cpp
ProjectionPtr sinusoidal(const Setup& setup);
ProjectionPtr IECKIV(const Setup& setup);
ProjectionPtr IMOLLW(const Setup& setup);
ProjectionPtr IROBIN(const Setup& setup);
ProjectionPtr IECKVI(const Setup& setup);
ProjectionPtr ICRAST(const Setup& setup);
ProjectionPtr IFPQUA(const Setup& setup);
ProjectionPtr PRJTIM(const Setup& setup);

// grinten.cpp
ProjectionPtr old_grinten(const Setup& setup);
ProjectionPtr PRJVG1(const Setup& setup);

// base_points.cpp
ProjectionPtr ICHAMB(const Setup& setup);
ProjectionPtr I2POIN(const Setup& setup);

// bipolar.cpp
ProjectionPtr IBIPOL(const Setup& setup);

// cartesian.cpp
ProjectionPtr PRJGCN(const Setup& setup);
ProjectionPtr PRJLOC(const Setup& setup);

}  // namespace zor::project
