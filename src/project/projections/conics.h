// Two conics whose forward formulas are seen here by those who call them for many points: the
// Albers equal-area and the Lambert conformal cone, which also serve most state-plane zones that
// are not transverse Mercator.
#pragma once

#include "project/projections/families.h"

namespace zor::project {

/// The two standard parallels of a cone, in radians.
struct Parallels {
  double first;
  double second;

  [[nodiscard]] bool coincide() const { return std::abs(first - second) < negligible; }
};

/// A place on the map, seen from the apex.
struct Ray {
  double radius;  ///< Has the sign of the cone constant.
  double longitude;
};

/// The unrolled cone.
struct Cone {
  Origin origin;
  double n = 0;              ///< Angle on the map for each radian of longitude.
  double origin_radius = 0;  ///< From the apex to the origin.

  /// `reduce` brings a longitude into one turn: `LONADJ` or `LONWRP`.
  [[nodiscard]] Point place(double radius, double longitude,
                            double (*reduce)(double) = LONADJ) const {
    const double angle = n * reduce(longitude - origin.longitude);
    return origin.place(radius * std::sin(angle), origin_radius - radius * std::cos(angle));
  }

  [[nodiscard]] Ray ray(Point place, double (*reduce)(double) = LONADJ) const {
    const Point offset = origin.offset(place);
    const double sign = std::copysign(1.0, n);
    const double down = origin_radius - offset.y;
    const double radius = sign * std::sqrt(square(offset.x) + square(down));
    const double angle = radius == 0 ? 0 : std::atan2(sign * offset.x, sign * down);
    return {radius, reduce(angle / n + origin.longitude)};
  }
};

class Albers final : public Projection {
 public:
  Albers(const Ellipsoid& ellipsoid, Parallels parallels, const Origin& origin);

  /// Seen through by a caller that knows the kind.
  friend class Projection;

 private:
  double radius(double latitude) const {
    const double q = QFUNC(ellipsoid_.e, latitude);
    return scale_ * std::sqrt(c_ - cone_.n * q);
  }

  Outcome<Point> to_map(Geographic point) const override {
    return cone_.place(radius(point.latitude), point.longitude);
  }

  Outcome<Geographic> to_earth(Point place) const override;

  Ellipsoid ellipsoid_;
  double polar_q_;
  Cone cone_;
  double c_;
  double scale_;
};

class Lambert final : public Projection {
 public:
  Lambert(const Ellipsoid& ellipsoid, Parallels parallels, const Origin& origin);

  /// Seen through by a caller that knows the kind.
  friend class Projection;

 private:
  bool at_apex(double latitude) const { return at_pole(latitude) && latitude * cone_.n > 0; }

  double radius(double latitude) const {
    return equator_radius_ * std::pow(TCONFN(e_, latitude), cone_.n);
  }

  Outcome<Point> to_map(Geographic point) const override {
    if (!at_pole(point.latitude)) return cone_.place(radius(point.latitude), point.longitude);
    if (!at_apex(point.latitude)) return off_map();
    return cone_.place(0, point.longitude);
  }

  Outcome<Geographic> to_earth(Point place) const override;

  double e_;
  Cone cone_;
  double equator_radius_;
};

}  // namespace zor::project
