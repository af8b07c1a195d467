// Angles and triangles on the sphere. Everything is in radians.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/vkfeat/features/geometry.h"

namespace zor::project {

inline constexpr double pi = std::numbers::pi;
inline constexpr double half_pi = pi / 2;
inline constexpr double quarter_pi = pi / 4;
inline constexpr double two_pi = 2 * pi;

/// Below this an angle, or a length in meters, counts as 0.
inline constexpr double negligible = 1e-10;

struct Geographic {
  double longitude = 0;
  double latitude = 0;
};

[[nodiscard]] constexpr double square(double x) { return x * x; }

[[nodiscard]] inline bool at_pole(double latitude, double tolerance = negligible) {
  return std::abs(std::abs(latitude) - half_pi) <= tolerance;
}

/// The longitude brought into -pi..pi; an odd multiple of pi keeps its sign.
[[nodiscard]] inline double LONWRP(double longitude) {
  if (std::abs(longitude) <= pi) [[likely]]
    return longitude;
  const double reduced = std::remainder(longitude, two_pi);
  return std::abs(reduced) == pi ? std::copysign(pi, longitude) : reduced;
}

[[nodiscard]] inline double REDANG(double angle) { return LONWRP(angle); }

/// As `LONWRP`, but anything beyond five turns gives 2 pi.
[[nodiscard]] inline double LONADJ(double longitude) {
  constexpr double five_turns = 31.4F;
  if (std::abs(longitude) > five_turns) [[unlikely]]
    return two_pi;
  return LONWRP(longitude);
}

/// Arc sine and arc cosine of a value clamped to -1..1.
[[nodiscard]] inline double ASINCL(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }
[[nodiscard]] inline double ASINC(double x) { return ASINCL(x); }
[[nodiscard]] inline double ACOSC(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }

/// The central angle between two points; 0 for antipodes too.
[[nodiscard]] double GCARC(Geographic from, Geographic to);

/// Three sides, or the three angles opposite them.
using Triangle = std::array<double, 3>;

/// The angles of a plane triangle; nothing when the sides enclose no area.
[[nodiscard]] std::optional<Triangle> PLNANG(const Triangle& sides);

/// The angles of a spherical triangle; nothing unless the squared sine and cosine of each half
/// angle reach `tolerance`. A negative tolerance admits flat triangles.
[[nodiscard]] std::optional<Triangle> SPHANG(const Triangle& arcs, double tolerance);

/// The unit sphere as seen from straight above a centre, east to the right and north upward.
class Aspect {
 public:
  struct View {
    double cos_distance;  ///< Of the arc from the centre: negative on the far side.
    Point offset;         ///< In the picture plane; its length is the sine of that arc.

    /// Clockwise from north.
    [[nodiscard]] double azimuth() const { return std::atan2(offset.x, offset.y); }
  };

  explicit Aspect(Geographic centre);

  [[nodiscard]] Geographic centre() const { return centre_; }
  [[nodiscard]] double cos_latitude() const { return cos_latitude_; }

  [[nodiscard]] View view(Geographic point) const;

  /// The point an arc of `distance` from the centre in the direction of `heading`, a unit vector of
  /// the picture plane. Its longitude is not reduced.
  [[nodiscard]] Geographic locate(Point heading, double distance) const;

  /// The same for a direction given clockwise from north.
  [[nodiscard]] Geographic travel(double azimuth, double distance) const {
    return locate({std::sin(azimuth), std::cos(azimuth)}, distance);
  }

 private:
  Geographic centre_;
  double sin_latitude_;
  double cos_latitude_;
};

}  // namespace zor::project
