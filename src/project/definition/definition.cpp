/*
 * Checks units against a projection and compares stored numbers within rounding.
 */
#include "project/definition/definition.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/vkbase/messages.h"

namespace zor::project {

Status PRJUCK(ProjectionCode projection, Units units) {
  if (projection == ProjectionCode::unknown) return Status::ok;
  if (units < Units::radians || units > Units::user) FATAL("Invalid units option (PRJGET)");
  const bool is_length = units == Units::feet || units == Units::meters || units == Units::user;
  // UTM in meters passes; geographic in feet and UTM in decimal degrees make both sides equal and
  // fail.
  if (is_length != (projection == ProjectionCode::geographic)) return Status::ok;
  NONFTL("Invalid UNITS-PROJECTION combination");
  return Status::failed;
}

bool PRJEQL(double x, double y) {
  // The exact test also settles equal infinities, whose difference is not a number.
  return x == y || std::abs(x - y) <=
                       std::max(std::abs(x), std::abs(y)) * std::numeric_limits<double>::epsilon();
}

}  // namespace zor::project
