// Coordinates. A coverage holds decimal degrees, x being the longitude. The header record holds
// texts of the form DDMMSSSSH and DDDMMSSSSH, with hundredths of seconds and a hemisphere letter,
// and segments hold whole steps of the resolution from the origin.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkfeat/features/geometry.h"

namespace zor::slf {

struct Axis {
  std::size_t degree_digits;
  char positive;
  char negative;
  double most_degrees;
  std::string_view form;  ///< Of its texts in the header record.
};
inline constexpr Axis latitude{2, 'N', 'S', 90, "DDMMSSSSH"};
inline constexpr Axis longitude{3, 'E', 'W', 180, "DDDMMSSSSH"};

struct Sexagesimal {
  std::int64_t degrees = 0;
  std::int64_t minutes = 0;
  std::int64_t hundredths = 0;  ///< Of a second.
};

/// Splits `value`, to the nearest tenth of a second. Only the degrees are signed, and seconds that
/// round to 60 are not carried.
[[nodiscard]] Sexagesimal DEGDMS(double value);

/// The text of a corner of the data set, to a tenth of a second.
[[nodiscard]] std::string corner_text(double value, Axis axis, char letter_for_zero);

/// The text of an origin, to a hundredth of a second.
[[nodiscard]] std::string origin_text(double value, Axis axis);

/// The degrees that a text of the header record stands for, read leniently; 0 for a blank one.
[[nodiscard]] double degrees_of(std::string_view text, Axis axis);

/// Whether a text of the header record is blank in its first four characters, which stands for 0,
/// or is of the axis's form with minutes below 60, a hemisphere letter and degrees within range.
[[nodiscard]] bool is_angle(std::string_view text, Axis axis);

/// The origin; nothing unless both texts have exactly the right form.
[[nodiscard]] std::optional<Point> ORGSET(std::string_view latitude_text,
                                          std::string_view longitude_text);

/// The lattice on which the points of segments lie.
class Lattice {
 public:
  Lattice() = default;
  /// `resolution` is in seconds of arc.
  Lattice(Point origin, double resolution);

  [[nodiscard]] Point origin() const { return origin_; }

  /// The whole steps from the origin to `point`, negative to the west and south.
  [[nodiscard]] Point XYENC(Point point) const {
    return {rounded((point.x - origin_.x) * steps_per_degree_),
            rounded((point.y - origin_.y) * steps_per_degree_)};
  }

  [[nodiscard]] Point point_at(std::int32_t x, std::int32_t y) const {
    return {x / steps_per_degree_ + origin_.x, y / steps_per_degree_ + origin_.y};
  }

 private:
  /// `value` rounded half away from zero as `std::round` rounds it, without a call for the values
  /// that a lattice can hold.
  [[nodiscard]] static double rounded(double value) {
    constexpr double exactly_whole = 0x1p52;
    if (!(std::abs(value) < exactly_whole)) return std::round(value);
    const auto whole = static_cast<double>(static_cast<std::int64_t>(value));
    const double rest = value - whole;  // exact, as `whole` is `value` without its fraction
    if (rest >= 0.5) return whole + 1;
    if (rest <= -0.5) return whole - 1;
    return std::copysign(whole, value);
  }

  Point origin_;
  double steps_per_degree_ = 1;
};

}  // namespace zor::slf
