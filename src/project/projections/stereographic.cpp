// The stereographic projection of the ellipsoid, around a pole or any other centre (Snyder,
// chapter 21).
#include <limits>

#include "project/projections/families.h"

namespace zor::project {
namespace {

/// Less than this many meters from the centre, the extended projection answers the centre.
constexpr double extended_centre_margin = 0.01;

/// The radius of the equator on a polar map that is true at `latitude`, or has `scale` at the pole.
double equator_radius(const Ellipsoid& ellipsoid, double latitude, double scale) {
  // At the pole the quotient below would be 0 over 0, so its limit is used. Only this case reads
  // `scale`; a map true at another latitude has its size fixed by that latitude.
  if (at_pole(latitude)) return 2 * scale * ellipsoid.a / PSFACT(ellipsoid.e);
  return ellipsoid.a * MCONFN(ellipsoid.e, latitude) / TCONFN(ellipsoid.e, latitude);
}

// Computes both hemispheres with the northern formulas: the south is mirrored by multiplying the
// latitude and y by `hemisphere_`, on the way in and on the way out.
class PolarStereographic final : public Projection {
 public:
  /// What the inverse answers less than `margin` meters from the pole's place: the pole, under
  /// `longitude`.
  struct Centre {
    double margin;
    double longitude;
  };

  /// `hemisphere` is 1 for the north pole and -1 for the south pole.
  PolarStereographic(double e, double hemisphere, double equator_radius, const Origin& origin,
                     Centre centre)
      : e_(e),
        hemisphere_(hemisphere),
        equator_radius_(equator_radius),
        origin_(origin),
        centre_(centre) {}

 private:
  Outcome<Point> to_map(Geographic point) const override {
    const double turn = LONADJ(point.longitude - origin_.longitude);
    const double radius = equator_radius_ * TCONFN(e_, hemisphere_ * point.latitude);
    // On a northern map the central meridian runs down from the pole, since a turn of 0 gives y =
    // -radius; on a southern map it runs up.
    return origin_.place(radius * std::sin(turn), -hemisphere_ * radius * std::cos(turn));
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point offset = origin_.offset(place);
    const double radius = std::hypot(offset.x, offset.y);
    // The direction from the pole is undefined at the pole itself, so the longitude comes from the
    // setup instead of from the arctangent.
    if (radius < centre_.margin) return Geographic{centre_.longitude, hemisphere_ * half_pi};
    // The quotient undoes the product in `to_map`; LATCNF then solves for the latitude and may
    // fail, which is passed on.
    const auto latitude = LATCNF(e_, radius / equator_radius_);
    if (!latitude) return latitude.error();
    return Geographic{LONADJ(origin_.longitude + std::atan2(offset.x, -hemisphere_ * offset.y)),
                      hemisphere_ * *latitude};
  }

  double e_;
  double hemisphere_;
  double equator_radius_;
  Origin origin_;
  Centre centre_;
};

// Works in two stages: latitudes go to a sphere that keeps angles, and `aspect_` then handles that
// sphere as seen from the centre. Map coordinates are relative to the centre, with no shift added.
class ObliqueStereographic final : public Projection {
 public:
  ObliqueStereographic(const Ellipsoid& ellipsoid, double scale, Geographic centre)
      : e_(ellipsoid.e),
        centre_(centre),
        aspect_(on_conformal_sphere(centre)),
        diameter_(at_pole(centre.latitude) ? equator_radius(ellipsoid, half_pi, scale)
                                           : 2 * scale * ellipsoid.a * MCONFN(e_, centre.latitude) /
                                                 aspect_.cos_latitude()) {}

 private:
  Geographic on_conformal_sphere(Geographic point) const {
    return {point.longitude, conformal_latitude(TCONFN(e_, point.latitude))};
  }

  Outcome<Point> to_map(Geographic point) const override {
    const auto [cos_distance, offset] = aspect_.view(on_conformal_sphere(point));
    // The point opposite the centre has a cosine of -1 and lies infinitely far out; the test also
    // keeps the division below finite.
    if (1 + cos_distance <= negligible) return off_map();
    const double scale = diameter_ / (1 + cos_distance);
    return Point{scale * offset.x, scale * offset.y};
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const double distance = std::hypot(place.x, place.y);
    // Besides answering the centre, this keeps the direction below from dividing by 0.
    if (distance < extended_centre_margin) return centre_;
    // The forward distance is the diameter times the tangent of half the angle. A place as far out
    // as the diameter is therefore 2 * atan(1), or 90 degrees, from the centre.
    const Geographic conformal = aspect_.locate({place.x / distance, place.y / distance},
                                                2 * std::atan(distance / diameter_));
    // With an eccentricity of 0, TCONFN expresses the conformal latitude in the form that LATCNF
    // takes back to the ellipsoid.
    const auto latitude = LATCNF(e_, TCONFN(0, conformal.latitude));
    if (!latitude) return latitude.error();
    return Geographic{conformal.longitude, *latitude};
  }

  // Must stay before `aspect_`, whose initializer already calls `on_conformal_sphere`.
  double e_;
  Geographic centre_;
  Aspect aspect_;
  // Its initializer reads `aspect_`, so it has to follow it. A centre at a pole takes the limit
  // from `equator_radius`, because the cosine it would divide by vanishes there.
  double diameter_;
};

}  // namespace

ProjectionPtr polar_stereographic(const Setup& setup) {
  const Ellipsoid ellipsoid = spheroid_rule(setup.parameters);
  const Origin origin = standard_origin(setup);
  const double hemisphere = origin.latitude < 0 ? -1 : 1;
  // The origin's latitude serves as the latitude of true scale. The margin is the smallest
  // positive double, so only a radius of exactly 0 counts as the pole.
  return std::make_unique<PolarStereographic>(
      ellipsoid.e, hemisphere, equator_radius(ellipsoid, std::abs(origin.latitude), 1), origin,
      PolarStereographic::Centre{std::numeric_limits<double>::denorm_min(),
                                 hemisphere * origin.longitude});
}

ProjectionPtr ISTERO(const Setup& setup) {
  using namespace extended_slot;
  const Parameters& p = setup.parameters;
  const Ellipsoid ellipsoid = extended_ellipsoid(setup);
  // Zero selects the map around any centre; otherwise the sign picks the pole.
  if (p[view] == 0) {
    return std::make_unique<ObliqueStereographic>(ellipsoid, p[scale],
                                                  Geographic{p[longitude], p[latitude]});
  }
  const double hemisphere = p[view] > 0 ? 1 : -1;
  // Equal latitudes mean that the scale at the pole counts. Otherwise the latitude is mirrored to
  // the north: -71 degrees on a southern map becomes 71.
  const double true_scale =
      p[true_scale_latitude] == p[latitude] ? half_pi : hemisphere * p[true_scale_latitude];
  return std::make_unique<PolarStereographic>(
      ellipsoid.e, hemisphere, equator_radius(ellipsoid, true_scale, p[scale]),
      Origin{p[longitude]}, PolarStereographic::Centre{extended_centre_margin, p[longitude]});
}

}  // namespace zor::project
