// The units of the transformation driver, and conversion between them.
#pragma once

#include <cstdint>
#include <string>

#include "project/formulas/transform_status.h"

namespace zor::project {

/// The US survey foot, exactly 1200/3937 meters.
inline constexpr double meters_per_foot = 1200.0 / 3937.0;

/// Numbered like a definition's `Units`, except that 5 is packed DMS and 6 is illegal.
enum class UnitCode : std::int32_t {
  radians = 0,
  feet = 1,  ///< US survey feet.
  meters = 2,
  arc_seconds = 3,
  degrees = 4,
  packed_dms = 5,
  user = 7,
};

struct CoordinateUnit {
  UnitCode code = UnitCode::radians;
  double per_meter = 0;  ///< Of a user unit; above 0.

  bool operator==(const CoordinateUnit&) const = default;
};

/// The factor from one unit to another, neither packed DMS. Reports a pair that has none.
[[nodiscard]] Outcome<double> UNTFZ0(CoordinateUnit from, CoordinateUnit to);

/// Seconds of arc to packed DMS. Reports an angle of 361 degrees or more.
[[nodiscard]] Outcome<double> SPAKZ0(double arc_seconds);

/// Packed DMS to seconds of arc. Reports degrees above 360 and minutes or seconds above 60.
[[nodiscard]] Outcome<double> PAKSZ0(double packed);

/// A conversion between two units, worked out once for many values.
class UnitConversion {
 public:
  /// The identity.
  UnitConversion() = default;

  /// Fails as `UNTFZ0` does, unless the two units are the same.
  [[nodiscard]] static Outcome<UnitConversion> between(CoordinateUnit from, CoordinateUnit to);

  [[nodiscard]] Outcome<double> operator()(double value) const;

  /// Whether the conversion is nothing but a multiplication by `factor()`.
  [[nodiscard]] bool is_linear() const { return !unpack_ && !pack_; }
  [[nodiscard]] double factor() const { return factor_; }

 private:
  double factor_ = 1;
  bool unpack_ = false;
  bool pack_ = false;
};

/// Converts one value.
[[nodiscard]] Outcome<double> UNTCNV(double value, CoordinateUnit from, CoordinateUnit to);

/// An angle as 16 characters, cut to ten-thousandths of a second: " -120 30 15.5000".
[[nodiscard]] Outcome<std::string> DMSTXT(double angle, UnitCode unit);

}  // namespace zor::project
