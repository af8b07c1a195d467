// Cylinders that touch a meridian: Transverse Mercator, UTM and Cassini. The one-letter names are
// Snyder's (chapters 8 and 13). The ellipsoidal series hold within some degrees of that meridian.
#include "project/projections/transverse.h"

#include "platform/vkbase/messages.h"

namespace zor::project {
namespace {

// Closed formulas that hold over the whole sphere, unlike the series for the ellipsoid. The radius
// already includes the scale.
class SphericalTransverseMercator final : public Projection {
 public:
  SphericalTransverseMercator(double scaled_radius, const Origin& origin)
      : radius_(scaled_radius), origin_(origin) {}

 private:
  Outcome<Point> to_map(Geographic point) const override {
    const double turn = LONADJ(point.longitude - origin_.longitude);
    const double cosine = std::cos(point.latitude);
    const double b = cosine * std::sin(turn);
    // On the equator, 90 degrees from the central meridian, b is 1 or -1 and its inverse
    // hyperbolic tangent is infinite.
    if (1 - std::abs(b) <= negligible) return off_map();
    // Two arguments let the angle run on past the pole: latitude 60 degrees on the opposite
    // meridian gives 120 degrees, not 60.
    const double along = std::atan2(std::sin(point.latitude), cosine * std::cos(turn));
    return origin_.place(radius_ * std::atanh(b), radius_ * (along - origin_.latitude));
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point offset = origin_.offset(place);
    const double across = offset.x / radius_;
    const double along = origin_.latitude + offset.y / radius_;
    return Geographic{LONADJ(origin_.longitude + std::atan2(std::sinh(across), std::cos(along))),
                      ASINCL(std::sin(along) / std::cosh(across))};
  }

  double radius_;
  Origin origin_;
};

ProjectionPtr transverse_mercator_on(const Ellipsoid& ellipsoid, double scale,
                                     const Origin& origin) {
  // Below this eccentricity the ellipsoid counts as a sphere, and the closed formulas replace the
  // series.
  constexpr double sphere_limit = 1e-5;
  if (ellipsoid.e < sphere_limit) {
    return std::make_unique<SphericalTransverseMercator>(ellipsoid.a * scale, origin);
  }
  return std::make_unique<TransverseMercator>(ellipsoid, scale, origin);
}

constexpr int utm_zones = 60;

/// A meridian between two zones belongs to the one farther from Greenwich.
int utm_zone_at(double packed_longitude) {
  const auto degrees = UNTCNV(packed_longitude, {UnitCode::packed_dms}, {UnitCode::degrees});
  if (!degrees) throw ImproperSetup{degrees.error()};
  // Longitude -75 gives -12 + 30 = 18; longitude 3 gives 0 + 30 + 1 = 31. The cast truncates
  // toward 0, so the extra 1 is needed only from Greenwich eastward.
  const int zone =
      (static_cast<int>(*degrees / 6) + utm_zones / 2) % utm_zones + (*degrees >= 0 ? 1 : 0);
  // Longitude -180 comes out as 0 and belongs to zone 1. A longitude further west wraps round:
  // -190 gives -1 and then 59.
  return zone < 0 ? zone + utm_zones : std::max(zone, 1);
}

/// Cassini's formulas cannot take a pole itself.
constexpr double nearly_right_angle = 1.5707963110869332;
// Bounds the cosine of the latitude in `short_of_pole`, but the squared cosine of the angle across
// in `SphericalCassini`.
constexpr double cassini_margin = 1e-8;

// Keeps the tangent finite and leaves the sign, so each pole stays in its own hemisphere.
double short_of_pole(double latitude) {
  return std::abs(std::cos(latitude)) < cassini_margin ? std::copysign(nearly_right_angle, latitude)
                                                       : latitude;
}

class SphericalCassini final : public Projection {
 public:
  SphericalCassini(double radius, const Origin& origin) : radius_(radius), origin_(origin) {}

 private:
  Outcome<Point> to_map(Geographic point) const override {
    const double latitude = short_of_pole(point.latitude);
    const double turn = LONWRP(point.longitude - origin_.longitude);
    const double b = std::cos(latitude) * std::sin(turn);
    // The product is 1 - b * b, formed without the loss of digits that squaring b near 1 would
    // bring.
    const double across =
        (1 + b) * (1 - b) < cassini_margin ? std::copysign(nearly_right_angle, b) : std::asin(b);
    // As on the transverse sphere, the angle passes 90 degrees on the far side of a pole, where
    // the cosine of the turn is negative.
    const double along = std::atan2(std::tan(latitude), std::cos(turn));
    return origin_.place(radius_ * across, radius_ * (along - origin_.latitude));
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point offset = origin_.offset(place);
    const double across = offset.x / radius_;
    const double along = offset.y / radius_ + origin_.latitude;
    return Geographic{LONWRP(std::atan2(std::tan(across), std::cos(along)) + origin_.longitude),
                      std::asin(std::cos(across) * std::sin(along))};
  }

  double radius_;
  Origin origin_;
};

class Cassini final : public Projection {
 public:
  Cassini(const Ellipsoid& ellipsoid, const Origin& origin)
      : ellipsoid_(ellipsoid),
        origin_(origin),
        meridian_(CASMER(ellipsoid)),
        footpoint_(CASFPL(ellipsoid.es)),
        origin_distance_(meridian_(origin.latitude)) {}

 private:
  Outcome<Point> to_map(Geographic point) const override {
    const double latitude = short_of_pole(point.latitude);
    const double cosine = std::cos(latitude);
    const double tangent = std::tan(latitude);
    const double n = CASNU(ellipsoid_, latitude);
    const double t = square(tangent);
    const double c = ellipsoid_.es / (1 - ellipsoid_.es) * square(cosine);
    // Zero on the central meridian, where x vanishes and y is just the meridian distance from the
    // origin. The series grow in powers of it, so they lose accuracy away from that meridian.
    const double a = LONWRP(point.longitude - origin_.longitude) * cosine;
    const double a2 = square(a);
    return origin_.place(n * a * (1 - t * a2 / 6 - (8 - t + 8 * c) * t * square(a2) / 120),
                         meridian_(latitude) - origin_distance_ +
                             n * tangent * (a2 / 2 + (5 - t + 6 * c) * square(a2) / 24));
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point offset = origin_.offset(place);
    // The latitude at which the central meridian reaches the same y. The turn and the drop below
    // are corrections to it, and both divide by quantities that need it short of a pole.
    const double foot = short_of_pole(footpoint_((origin_distance_ + offset.y) / meridian_.linear));
    const double tangent = std::tan(foot);
    const double n = CASNU(ellipsoid_, foot);
    const double t = square(tangent);
    const double d = offset.x / n;
    const double d2 = square(d);
    const double turn = d * (1 - t * d2 / 3 + (1 + 3 * t) * t * square(d2) / 15) / std::cos(foot);
    // Carries the sign of the tangent, so subtracting it moves the point toward the equator in
    // either hemisphere.
    const double drop =
        n * tangent / CASRHO(ellipsoid_, foot) * (d2 / 2 - (1 + 3 * t) * square(d2) / 24);
    return Geographic{LONWRP(origin_.longitude + turn), foot - drop};
  }

  Ellipsoid ellipsoid_;
  Origin origin_;
  SineSeries meridian_;
  SineSeries footpoint_;
  // Computed by calling `meridian_`, which therefore has to be declared earlier.
  double origin_distance_;
};

}  // namespace

// Finds the latitude on the central meridian with the same northing, then corrects it by series in
// the distance from that meridian. With no easting both corrections are 0 and the footpoint is the
// answer.
Outcome<Geographic> TransverseMercator::to_earth(Point place) const {
  const Point offset = origin_.offset(place);
  const auto footpoint = LATMER(meridian_, origin_distance_ + offset.y / radius_);
  if (!footpoint) return footpoint.error();
  // At a pole the cosine below would vanish. A northing at or beyond it answers that pole, under
  // the central meridian.
  if (std::abs(*footpoint) >= half_pi) {
    return Geographic{origin_.longitude, std::copysign(half_pi, *footpoint)};
  }
  const double sine = std::sin(*footpoint);
  const double cosine = std::cos(*footpoint);
  const double tangent = sine / cosine;
  const double c = second_es_ * cosine * cosine;
  const double t = tangent * tangent;
  const double k = 1 - es_ * sine * sine;
  const double d = offset.x * std::sqrt(k) / radius_;
  const double d2 = d * d;

  // The number in a name is the power of the distance that the factor belongs to. The factors are
  // nested, so the highest is worked out first.
  const double drop6 = 61 + 90 * t + 298 * c + 45 * t * t - 252 * second_es_ - 3 * c * c;
  const double drop4 = 5 + 3 * t + 10 * c - 4 * c * c - 9 * second_es_ - d2 / 30 * drop6;
  const double drop = tangent * d2 * k / (1 - es_) * (0.5 - d2 / 24 * drop4);
  const double turn5 = 5 - 2 * c + 28 * t - 3 * c * c + 8 * second_es_ + 24 * t * t;
  const double turn = d * (1 - d2 / 6 * (1 + 2 * t + c - d2 / 20 * turn5)) / cosine;
  return Geographic{LONADJ(origin_.longitude + turn), *footpoint - drop};
}

ProjectionPtr transverse_mercator(const Setup& setup) {
  return transverse_mercator_on(spheroid_rule(setup.parameters),
                                setup.parameters[standard_slot::scale], standard_origin(setup));
}

ProjectionPtr utm(const Setup& setup) {
  constexpr double scale = 0.9996;
  constexpr double false_easting = 500'000;
  constexpr double southern_false_northing = 10'000'000;
  const Parameters& p = setup.parameters;
  // A given zone wins; 0 asks for the one that holds the longitude in the parameters.
  const int zone = setup.zone == 0 ? utm_zone_at(p[standard_slot::zone_longitude]) : setup.zone;
  if (zone < 1 || zone > utm_zones) {
    name_routine(setup);
    NONFTL("%1% is an illegal zone number.", zone);
    throw ImproperSetup{TransformStatus::illegal_utm_zone};
  }
  // The sign of the latitude parameter alone picks the hemisphere, even when the zone is given.
  // The southern shift keeps northings positive below the equator.
  const Point shift{false_easting,
                    p[standard_slot::zone_latitude] < 0 ? southern_false_northing : 0};
  // The middle of the zone: 18 gives 108 - 183 = -75 degrees, and 31 gives 3.
  return transverse_mercator_on(spheroid_rule(p), scale, {PRJD2R(6.0 * zone - 183), 0, shift});
}

// Gives the status as a value where `utm_zone_at` throws. A zone other than 0 comes back as it is;
// the range from 1 to 60 is tested in `utm`.
Outcome<std::int32_t> utm_zone(std::int32_t zone, const Parameters& parameters) {
  if (zone != 0) return zone;
  try {
    return utm_zone_at(parameters[standard_slot::zone_longitude]);
  } catch (const ImproperSetup& improper) {
    return improper.status;
  }
}

ProjectionPtr PRJCAS(const Setup& setup) {
  const Ellipsoid ellipsoid = axis_rule(setup.parameters);
  const Origin origin = extended_origin(setup);
  // An exact comparison is enough, because `axis_rule` raises a shape below 0 to exactly 0.
  if (ellipsoid.es == 0) return std::make_unique<SphericalCassini>(ellipsoid.a, origin);
  return std::make_unique<Cassini>(ellipsoid, origin);
}

}  // namespace zor::project
