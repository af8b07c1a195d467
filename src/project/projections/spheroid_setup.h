// How a projection finds its ellipsoid in the first two parameters.
#pragma once

#include "project/definition/definition.h"
#include "project/formulas/ellipsoid.h"

namespace zor::project {

/// Puts the spheroid's semi-major axis and squared eccentricity into `parameters`, unless they hold
/// axes already and the code is not negative. A code of 0 or less also becomes the default
/// spheroid, which is Clarke 1866 to begin with.
void SPHDZ0(Spheroid spheroid, Parameters& parameters);

/// The first parameter is the semi-major axis; the second gives a sphere (0 or less), the squared
/// eccentricity (up to 1) or the semi-minor axis. Without an axis, the default spheroid.
[[nodiscard]] Ellipsoid spheroid_rule(const Parameters& parameters);

/// The first parameter is the semi-major axis, the second the squared eccentricity (below 1) or the
/// semi-minor axis.
[[nodiscard]] Ellipsoid axis_rule(const Parameters& parameters);

/// The first parameter, or the default radius when that is not above 0.
[[nodiscard]] double sphere_radius(const Parameters& parameters);

/// The ellipsoid of an extended projection: always the standard sphere for `Spheroid::sphere`,
/// otherwise by the axis rule or, without an axis, by the code.
[[nodiscard]] Ellipsoid SPHSET(Spheroid spheroid, const Parameters& parameters);

}  // namespace zor::project
