// Angles as projection definitions hold and show them. Packed DMS is one number,
// sign * (degrees * 10000 + minutes * 100 + seconds): -453000 is -45.5 degrees.
#pragma once

#include <string>

#include "project/definition/codes.h"

namespace zor::project {

/// Packed DMS to radians. The fields are not checked.
[[nodiscard]] double DMSRAD(double packed);

/// Radians to packed DMS. A positive angle within 1e-6 seconds of a whole minute becomes it.
[[nodiscard]] double RADDMS(double radians);

/// Decimal degrees to packed DMS, by way of `RADDMS`.
[[nodiscard]] double pack_degrees(double degrees);

/// A parameter of `projection` as sign or blank, degrees, minutes and seconds: "-96  0  0.000".
[[nodiscard]] std::string ANGTXT(ProjectionCode projection, double angle);

}  // namespace zor::project
