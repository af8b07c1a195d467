// What the projection formulas written out in the tests share, so that they depend on nothing of
// the library's but its types: angles reduced and clamped, and packed DMS.
#pragma once

#include <algorithm>
#include <cmath>

#include "project/formulas/sphere.h"

namespace zor::project::written_out {

inline constexpr double degree = pi / 180;

/// What a routine answers: a pair, or a status and no pair.
struct Answer {
  int status = 0;
  double first = 0;
  double second = 0;
};

/// An angle beyond a thousand radians, or not finite, is reduced in one step.
[[nodiscard]] inline double wrapped(double angle) {
  if (!(std::abs(angle) < 1e3)) return std::remainder(angle, two_pi);
  while (angle > pi)
    angle -= two_pi;
  while (angle < -pi)
    angle += two_pi;
  return angle;
}

[[nodiscard]] inline double clamped_asin(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }

/// Degrees, to the nearest minute, as packed DMS.
[[nodiscard]] inline double packed(double degrees) {
  const double minutes = std::round(std::abs(degrees) * 60);
  return std::copysign(std::trunc(minutes / 60) * 10000 + std::fmod(minutes, 60) * 100, degrees);
}

/// Packed DMS of whole minutes in radians.
[[nodiscard]] inline double radians(double packed_angle) {
  const double a = std::abs(packed_angle);
  const double whole = std::trunc(a / 10000);
  return std::copysign(whole + (a - whole * 10000) / 6000, packed_angle) * degree;
}

}  // namespace zor::project::written_out
