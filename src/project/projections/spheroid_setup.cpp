/*
 * Decides which ellipsoid a projection computes on, from its first two parameters, a spheroid code
 * or a default kept for the whole process. SPHDZ0 fills the two parameters and may replace that
 * default, so it has to run before the rules that read them. Only `spheroid_rule` falls back on
 * the default, and it then sees whatever the latest replacement left.
 */
#include "project/projections/spheroid_setup.h"

#include "project/definition/parameter_slots.h"
#include "project/definition/spheroids.h"

namespace zor::project {
namespace {

/// The extended projections have a Modified Airy of their own.
constexpr Axes extended_modified_airy{6377341.89, 6356036.143};

Ellipsoid ellipsoid_of(Axes axes) { return Ellipsoid::from_axes(axes.semi_major, axes.semi_minor); }

Ellipsoid& default_spheroid() {
  static Ellipsoid spheroid = ellipsoid_of(projection_axes(Spheroid::clarke1866));
  return spheroid;
}

}  // namespace

void SPHDZ0(Spheroid spheroid, Parameters& parameters) {
  if (spheroid >= Spheroid::clarke1866 && parameters[axis_slot::semi_major] != 0) return;
  const Ellipsoid ellipsoid = ellipsoid_of(projection_axes(spheroid));
  // A code above Clarke 1866 also becomes the default when `keyword_axes` has nothing for it.
  if (spheroid <= Spheroid::clarke1866 || !keyword_axes(spheroid)) default_spheroid() = ellipsoid;
  parameters[axis_slot::semi_major] = ellipsoid.a;
  parameters[axis_slot::shape] = ellipsoid.es;
}

Ellipsoid spheroid_rule(const Parameters& parameters) {
  const double a = parameters[axis_slot::semi_major];
  const double shape = parameters[axis_slot::shape];
  if (a <= 0) return default_spheroid();
  // The size of the number tells its meaning: 0.00669 is a squared eccentricity, 6356583.8 a
  // semi-minor axis in meters. Exactly 1 counts as an eccentricity here but as an axis in
  // `axis_rule`.
  return shape <= 1 ? Ellipsoid(a, std::max(shape, 0.0)) : Ellipsoid::from_axes(a, shape);
}

Ellipsoid axis_rule(const Parameters& parameters) {
  const double a = parameters[axis_slot::semi_major];
  const double shape = parameters[axis_slot::shape];
  return shape < 1 ? Ellipsoid(a, std::max(shape, 0.0)) : Ellipsoid::from_axes(a, shape);
}

double sphere_radius(const Parameters& parameters) {
  const double radius = parameters[axis_slot::semi_major];
  return radius > 0 ? radius : projection_axes(Spheroid::sphere).semi_major;
}

Ellipsoid SPHSET(Spheroid spheroid, const Parameters& parameters) {
  if (spheroid != Spheroid::sphere && parameters[axis_slot::semi_major] > 0) {
    return axis_rule(parameters);
  }
  // The magnitude lets a negative Modified Airy code find these axes too.
  return ellipsoid_of(magnitude(spheroid) == Spheroid::modified_airy ? extended_modified_airy
                                                                     : projection_axes(spheroid));
}

}  // namespace zor::project
