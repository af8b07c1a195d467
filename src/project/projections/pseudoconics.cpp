// Projections whose parallels are arcs of true length and whose meridians are curved.
#include "project/projections/families.h"

namespace zor::project {
namespace {

// Parallels have their own centres on the central meridian, so a radius is worked out for the
// latitude at hand. Lengths are reckoned in units of the semi-major axis and scaled at the end.
class Polyconic final : public Projection {
 public:
  Polyconic(const Ellipsoid& ellipsoid, const Origin& origin)
      : ellipsoid_(ellipsoid),
        origin_(origin),
        meridian_(MERDST(ellipsoid.es)),
        origin_distance_(meridian_(origin.latitude)) {}

 private:
  // Applied to the latitude in radians on the way out and to the scaled distance from the equator
  // on the way back.
  static constexpr double equator_margin = 1e-7;

  Outcome<Point> to_map(Geographic point) const override {
    const double a = ellipsoid_.a;
    const double turn = LONADJ(point.longitude - origin_.longitude);
    // The radius divides by the sine of the latitude and grows without bound toward the equator,
    // which is therefore drawn as a straight line.
    if (std::abs(point.latitude) <= equator_margin) {
      return origin_.place(a * turn, -a * origin_distance_);
    }
    const double sine = std::sin(point.latitude);
    const double cosine = std::cos(point.latitude);
    const double radius = MCONFN(ellipsoid_.e, sine, cosine) / sine;
    // South of the equator both radius and angle are negative, so their product keeps the sign of
    // the turn and east stays east.
    const double angle = turn * sine;
    const double north = meridian_(point.latitude, sine, cosine) - origin_distance_;
    return origin_.place(a * radius * std::sin(angle),
                         a * (north + radius * (1 - std::cos(angle))));
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point offset = origin_.offset(place);
    const double east = offset.x / ellipsoid_.a;
    // Adding the origin's distance makes north count from the equator, as meridian_ does.
    const double north = origin_distance_ + offset.y / ellipsoid_.a;
    if (std::abs(north) <= equator_margin) return Geographic{origin_.longitude + east, 0};
    // The forward formulas give sin(angle) = east / radius and cos(angle) = 1 - (north - meridian
    // distance) / radius. In the arctangent below, found->c takes the place of 1 / radius.
    const auto found = LATPLY(ellipsoid_.es, meridian_, north, square(north) + square(east));
    if (!found) return found.error();
    // Far from the central meridian a parallel has turned through more than a right angle.
    const double angle =
        std::atan2(found->c * east, 1 - found->c * (north - meridian_(found->latitude)));
    // Undoes angle = turn * sine; the equator, where the sine vanishes, has been answered above.
    return Geographic{LONADJ(angle / std::sin(found->latitude) + origin_.longitude),
                      found->latitude};
  }

  Ellipsoid ellipsoid_;
  Origin origin_;
  SineSeries meridian_;
  double origin_distance_;
};

/// With its standard parallel on the equator this is the sinusoidal projection of the ellipsoid.
class Bonne final : public Projection {
 public:
  // The initializers read members set before them: is_flat() needs origin_, parallel_radius()
  // needs ellipsoid_, and apex_distance_ needs origin_radius_ and meridian_. Keep the order of the
  // declarations.
  Bonne(const Ellipsoid& ellipsoid, const Origin& origin)
      : ellipsoid_(ellipsoid),
        origin_(origin),
        meridian_(MERDST(ellipsoid.es)),
        footpoint_(CASFPL(ellipsoid.es)),
        origin_radius_(is_flat() ? 0
                                 : parallel_radius(origin.latitude) / std::sin(origin.latitude)),
        apex_distance_(origin_radius_ + ellipsoid.a * meridian_(origin.latitude)) {}

 private:
  // The test is for exactly zero, where the radius of the standard parallel would divide by a zero
  // sine.
  bool is_flat() const { return origin_.latitude == 0; }

  double parallel_radius(double latitude) const {
    return ellipsoid_.a * MCONFN(ellipsoid_.e, latitude);
  }

  Outcome<Point> to_map(Geographic point) const override {
    const double along =
        parallel_radius(point.latitude) * LONADJ(point.longitude - origin_.longitude);
    const double distance = ellipsoid_.a * meridian_(point.latitude);
    if (is_flat()) return origin_.place(along, distance);
    // The arcs share one centre, apex_distance_ along the meridian from the equator. On the
    // standard parallel this leaves origin_radius_. With a southern standard parallel that radius
    // is negative.
    const double radius = apex_distance_ - distance;
    const double angle = along / radius;
    // At the pole the meridians meet on the central one, whatever the longitude's rounding.
    const double east =
        std::abs(std::sin(point.latitude)) > 1 - negligible ? 0 : radius * std::sin(angle);
    return origin_.place(east, origin_radius_ - radius * std::cos(angle));
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point offset = origin_.offset(place);
    if (is_flat()) return locate(offset.x, offset.y);
    // A southern standard parallel has negative radii. Giving both arguments of the arctangent
    // this sign keeps the angle near 0, not pi, beside the central meridian.
    const double sign = std::copysign(1.0, origin_.latitude);
    const double down = origin_radius_ - offset.y;
    const double radius = sign * std::hypot(offset.x, down);
    return locate(radius * std::atan2(sign * offset.x, sign * down), apex_distance_ - radius);
  }

  /// The point `along` meters from the central meridian on the parallel `distance` from the
  /// equator.
  Geographic locate(double along, double distance) const {
    const double latitude = footpoint_(distance / (ellipsoid_.a * meridian_.linear));
    // At a pole the parallel has no length to divide by, so the answer takes the central meridian.
    const double turn = at_pole(latitude) ? 0 : along / parallel_radius(latitude);
    return {LONADJ(origin_.longitude + turn), latitude};
  }

  Ellipsoid ellipsoid_;
  Origin origin_;
  SineSeries meridian_;
  SineSeries footpoint_;
  double origin_radius_;
  double apex_distance_;
};

}  // namespace

ProjectionPtr polyconic(const Setup& setup) {
  return std::make_unique<Polyconic>(spheroid_rule(setup.parameters), standard_origin(setup));
}

ProjectionPtr PRJBON(const Setup& setup) {
  return std::make_unique<Bonne>(spheroid_rule(setup.parameters), extended_origin(setup));
}

}  // namespace zor::project
