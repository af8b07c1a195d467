/*
 * Converts angles between radians, decimal degrees and packed DMS, and splits the packed form into
 * fields for arithmetic and for display.
 */
#include "project/definition/angles.h"

#include <cmath>

#include "platform/vkbase/message_text.h"

namespace zor::project {
namespace {

// Shorter than a double allows, and kept so: stored parameters were converted with them.
constexpr double radians_per_degree = 0.017453292519943;
constexpr double degrees_per_radian = 57.29577951308;

/// Each field has the sign of the angle.
struct Sexagesimal {
  double degrees;
  double minutes;
  double seconds;
};

// Truncation toward zero keeps the sign on each field: -1234506 gives -123, -45 and -6.
Sexagesimal unpack(double packed) {
  const double degrees = std::trunc(packed / 10000);
  const double rest = packed - degrees * 10000;
  const double minutes = std::trunc(rest / 100);
  return {degrees, minutes, rest - minutes * 100};
}

}  // namespace

double DMSRAD(double packed) {
  const auto [degrees, minutes, seconds] = unpack(packed);
  return (seconds / 3600 + minutes / 60 + degrees) * radians_per_degree;
}

double RADDMS(double radians) {
  const double angle = radians * degrees_per_radian;
  double degrees = std::trunc(angle);
  const double rest = angle * 3600 - degrees * 3600;
  double minutes = std::trunc(rest / 60);
  double seconds = rest - minutes * 60;
  // The carry can run through to the degrees: 10 degrees 59 minutes 59.9999999 seconds becomes
  // 110000, not 105959.9999999.
  if (seconds > 59.999999) {
    seconds = 0;
    if (++minutes == 60) {
      minutes = 0;
      ++degrees;
    }
  }
  return minutes * 100 + degrees * 10000 + seconds;
}

// Dividing by the very constant that RADDMS multiplies by cancels its shortened digits.
double pack_degrees(double degrees) { return RADDMS(degrees / degrees_per_radian); }

std::string ANGTXT(ProjectionCode projection, double angle) {
  // The sign is printed apart from the fields, since an angle such as -0 30 0 would lose it in a
  // degrees field of zero.
  const double size = std::abs(angle);
  const auto [degrees, minutes, seconds] =
      unpack(has_radian_parameters(projection) ? RADDMS(size) : size);
  return MESSUB("%1%%2% %3,-2% %4,-6%", angle < 0 ? '-' : ' ', Decimals{degrees, 0},
                Decimals{minutes, 0}, Decimals{std::abs(seconds), 3});
}

}  // namespace zor::project
