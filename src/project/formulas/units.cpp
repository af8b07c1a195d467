/*
 * Converts values between angular units, between lengths, and to and from packed DMS. A pair of
 * units is reduced to one factor from a table; packed DMS, which is not proportional to an angle,
 * is unpacked to arc-seconds before the multiplication and packed again after it. `UnitConversion`
 * holds that recipe for repeated use, while `UNTCNV` builds one for a single value and `DMSTXT`
 * formats its result. Refused input is reported as a message and returned as a status.
 */
#include "project/formulas/units.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"

namespace zor::project {
namespace {

// To sixteen digits, as the table has always held it: one bit below 3937/1200, and neither is
// the double nearest to 1 / meters_per_foot.
constexpr double feet_per_meter = 3.280833333333333;

/// From the row's unit to the column's; 0 between an angle and a length.
constexpr std::array<std::array<double, 5>, 5> fixed_factors{{
    {1, 0, 0, 206264.8062470963, 57.29577951308231},
    {0, 1, meters_per_foot, 0, 0},
    {0, feet_per_meter, 1, 0, 0},
    {4.84813681109536e-06, 0, 0, 1, 0.0002777777777777778},
    {0.0174532925199433, 0, 0, 3600, 1},
}};

// Must pass before `fixed_factor` is called, because the codes index a table of five rows. Packed
// DMS and 6 fail here, as does a user unit whose size is 0, negative or NaN.
bool has_factor(CoordinateUnit unit) {
  if (unit.code == UnitCode::user) return unit.per_meter > 0;
  return unit.code >= UnitCode::radians && unit.code <= UnitCode::degrees;
}

double fixed_factor(UnitCode from, UnitCode to) {
  return fixed_factors.at(static_cast<std::size_t>(from)).at(static_cast<std::size_t>(to));
}

// A user unit borrows the row or column of meters and is then scaled by its size. Feet to a unit
// of 100 per meter gives 0.3048 * 100, about 30.48.
double factor_between(CoordinateUnit from, CoordinateUnit to) {
  const bool from_user = from.code == UnitCode::user;
  const bool to_user = to.code == UnitCode::user;
  double factor =
      fixed_factor(from_user ? UnitCode::meters : from.code, to_user ? UnitCode::meters : to.code);
  if (to_user) factor *= to.per_meter;
  if (from_user) factor /= from.per_meter;
  return factor;
}

CoordinateUnit unpacked(CoordinateUnit unit) {
  return unit.code == UnitCode::packed_dms ? CoordinateUnit{UnitCode::arc_seconds} : unit;
}

}  // namespace

Outcome<double> UNTFZ0(CoordinateUnit from, CoordinateUnit to) {
  const auto source = static_cast<std::int32_t>(from.code);
  const auto target = static_cast<std::int32_t>(to.code);
  if (!has_factor(from) || !has_factor(to)) {
    MESRTN("UNTFZ0");
    INFORM("Illegal source or target unit codes.");
    INFORM("Source unit code: %1%.", source);
    NONFTL("Target unit code: %1%.", target);
    return TransformStatus::illegal_unit;
  }
  const double factor = factor_between(from, to);
  if (factor == 0) {
    MESRTN("UNTFZ0");
    INFORM("Inconsistant unit codes.");
    INFORM("Source code: %1%.", source);
    NONFTL("Target code: %1%.", target);
    return TransformStatus::inconsistent_units;
  }
  return factor;
}

// Splits the magnitude and restores the sign last, so negative angles mirror positive ones. 109815
// seconds is 30 degrees, 30 minutes and 15 seconds, packed as 303015. The negated test also
// refuses NaN.
Outcome<double> SPAKZ0(double arc_seconds) {
  double rest = std::abs(arc_seconds);
  const double degrees = std::trunc(rest / 3600);
  if (!(degrees <= 360)) {
    MESRTN("SPAKZ0");
    NONFTL("Angle value of %1% is greater than 360 degrees.", fmt::format("{:.3f}", arc_seconds));
    return TransformStatus::angle_too_large;
  }
  rest -= 3600 * degrees;
  const double minutes = std::trunc(rest / 60);
  rest -= 60 * minutes;
  return std::copysign(10000 * degrees + 100 * minutes + rest, arc_seconds);
}

// The limits are inclusive: 306000, which is 30 degrees and 60 minutes, is accepted and gives
// 111600 seconds, the same as 31 degrees.
Outcome<double> PAKSZ0(double packed) {
  double rest = std::abs(packed);
  const double degrees = std::trunc(rest / 10000);
  rest -= 10000 * degrees;
  const double minutes = std::trunc(rest / 100);
  rest -= 100 * minutes;
  if (!(degrees <= 360 && minutes <= 60 && rest <= 60)) {
    MESRTN("PAKSZ0");
    NONFTL("Illegal packed DMS field: %1%.", fmt::format("{:.3f}", packed));
    return TransformStatus::illegal_packed_field;
  }
  return std::copysign(3600 * degrees + 60 * minutes + rest, packed);
}

Outcome<UnitConversion> UnitConversion::between(CoordinateUnit from, CoordinateUnit to) {
  UnitConversion conversion;
  // Equality covers `per_meter` too, so two user units of different size go on to a factor. Equal
  // units skip every check, and packed values then pass through without being examined.
  if (from == to) return conversion;
  const auto factor = UNTFZ0(unpacked(from), unpacked(to));
  if (!factor) return factor.error();
  conversion.factor_ = *factor;
  // Taken from the units as given, since the factor was worked out with arc-seconds in place of
  // packed DMS.
  conversion.unpack_ = from.code == UnitCode::packed_dms;
  conversion.pack_ = to.code == UnitCode::packed_dms;
  return conversion;
}

Outcome<double> UnitConversion::operator()(double value) const {
  if (unpack_) {
    const auto arc_seconds = PAKSZ0(value);
    if (!arc_seconds) return arc_seconds;
    value = *arc_seconds;
  }
  value *= factor_;
  if (pack_) return SPAKZ0(value);
  return value;
}

Outcome<double> UNTCNV(double value, CoordinateUnit from, CoordinateUnit to) {
  if (from == to) return value;
  // The value is unpacked before the units are looked at, so that its own damage is what is told.
  if (from.code == UnitCode::packed_dms) {
    const auto arc_seconds = PAKSZ0(value);
    if (!arc_seconds) return arc_seconds;
    value = *arc_seconds;
  }
  // The value is in arc-seconds by now; passing `from` itself would unpack it a second time.
  const auto conversion = UnitConversion::between(unpacked(from), to);
  if (!conversion) return conversion.error();
  return (*conversion)(value);
}

// The unit is passed on without a size, so `UnitCode::user` is refused as an illegal unit.
Outcome<std::string> DMSTXT(double angle, UnitCode unit) {
  constexpr double resolution = 0.0001;
  const auto arc_seconds = UNTCNV(std::abs(angle), {unit}, {UnitCode::arc_seconds});
  if (!arc_seconds) return arc_seconds.error();
  // An angle too large for arc-seconds is as far from a text of sixteen characters.
  if (!std::isfinite(*arc_seconds)) {
    MESRTN("DMSTXT");
    NONFTL("Angle value of %1% is not a finite number.", fmt::format("{}", angle));
    return TransformStatus::angle_not_finite;
  }
  // Counting in whole steps, with a little slack, keeps 15.5 from being cut to 15.4999.
  const double steps = std::floor(*arc_seconds / resolution + 1e-5);
  // Splitting whole steps, 10000 to the second, keeps the formatting from rounding 59.99999 up to
  // 60. For 433815.5 arc-seconds there are 4338155000 steps, which give 120, 30, 15 and 5000.
  const double seconds = std::floor(steps / 10000);
  const double degrees = std::floor(seconds / 3600);
  return fmt::format(" {}{} {:02.0f} {:02.0f}.{:04.0f}", angle < 0 ? '-' : ' ',
                     degrees < 1000 ? fmt::format("{:03.0f}", degrees) : "***",
                     std::floor(std::fmod(seconds, 3600) / 60), std::fmod(seconds, 60),
                     std::fmod(steps, 10000));
}

}  // namespace zor::project
