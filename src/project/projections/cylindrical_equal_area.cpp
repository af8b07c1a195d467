// The cylindrical equal-area projection in its normal, transverse and oblique aspects (Snyder,
// chapter 10). On the ellipsoid, `beta` is the authalic latitude.
#include "project/definition/spheroids.h"
#include "project/projections/families.h"

namespace zor::project {
namespace {

/// The values of the variant parameter.
constexpr double normal_aspect = 0;
constexpr double through_two_points = 1;
constexpr double by_azimuth = -1;

// The product of `width_` and `height_` is half the square of the semi-major axis whatever the
// standard parallel, so a wider map is lower by the same factor and areas hold.
class NormalAspect final : public Projection {
 public:
  NormalAspect(const Ellipsoid& ellipsoid, double meridian, double standard_parallel)
      : e_(ellipsoid.e),
        polar_q_(QAUTFN(e_, 1)),
        to_latitude_(BETPHI(ellipsoid.es)),
        meridian_(meridian),
        width_(ellipsoid.a * MCONFN(e_, standard_parallel)),
        height_(square(ellipsoid.a) / (2 * width_)) {}

 private:
  Outcome<Point> to_map(Geographic point) const override {
    return Point{width_ * REDANG(point.longitude - meridian_), height_ * QFUNC(e_, point.latitude)};
  }

  Outcome<Geographic> to_earth(Point place) const override {
    // Divided by `height_`, y is the authalic q of the latitude; over its polar value that is the
    // sine of `beta`, which the series then turns into geodetic latitude.
    return Geographic{meridian_ + place.x / width_,
                      to_latitude_(ASINC(place.y / (height_ * polar_q_)))};
  }

  // The constructor computes `polar_q_` from `e_` and `height_` from `width_`, so this order of
  // declaration must stay.
  double e_;
  double polar_q_;
  SineSeries to_latitude_;
  double meridian_;
  double width_;
  double height_;
};

// The central line is a meridian and y runs along it, whereas `ObliqueAspect` lays its line along
// x. The scale divides one axis and multiplies the other, which keeps areas.
class SphericalTransverseAspect final : public Projection {
 public:
  SphericalTransverseAspect(double radius, double scale, Geographic origin)
      : origin_(origin), width_(radius / scale), height_(radius * scale) {}

 private:
  Outcome<Point> to_map(Geographic point) const override {
    const double turn = point.longitude - origin_.longitude;
    // The two-argument arc tangent carries on past the pole: latitude 60 on the opposite meridian
    // gives atan2(1.732, -1), which is 120 degrees, not 60.
    const double along = std::atan2(std::tan(point.latitude), std::cos(turn));
    return Point{width_ * std::sin(turn) * std::cos(point.latitude),
                 height_ * (along - origin_.latitude)};
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const double along = place.y / height_ + origin_.latitude;
    const double sin_across = place.x / width_;
    const double cos_across = std::sqrt(1 - square(sin_across));
    return Geographic{origin_.longitude + std::atan2(sin_across, std::cos(along) * cos_across),
                      ASINC(std::sin(along) * cos_across)};
  }

  Geographic origin_;
  double width_;
  double height_;
};

/// A cylinder around an axis through `pole`, a point of the authalic sphere. `length` turns the
/// angle along the central line into the distance along it, in units of the semi-major axis.
class ObliqueAspect final : public Projection {
 public:
  // `pole` must be in authalic latitude, since `to_map` compares it with points brought to that
  // sphere by `COMBET`.
  ObliqueAspect(const Ellipsoid& ellipsoid, double scale, Geographic pole, const SineSeries& length)
      : e_(ellipsoid.e),
        polar_q_(QAUTFN(e_, 1)),
        to_latitude_(BETPHI(ellipsoid.es)),
        pole_(pole),
        length_(length),
        width_(ellipsoid.a * scale),
        height_(polar_q_ * ellipsoid.a / (2 * scale)) {}

 private:
  Outcome<Point> to_map(Geographic point) const override {
    const auto view = pole_.view({point.longitude, COMBET(e_, polar_q_, point.latitude)});
    const double along = std::atan2(view.offset.y, view.offset.x);
    // The cosine of the distance from the pole is 0 on the central line. Dividing by the slope
    // makes up for the uneven stretch of `length_` along the line; without it areas would not hold
    // on the ellipsoid.
    return Point{width_ * length_(along), height_ * view.cos_distance / length_.slope(along)};
  }

  Outcome<Geographic> to_earth(Point place) const override {
    // The angle along the line has to be found first, because the slope that scales y depends on
    // it.
    const auto along = LATMER(length_, place.x / width_);
    if (!along) return off_map();
    const double cos_distance = place.y * length_.slope(*along) / height_;
    // Rounding can push the cosine slightly past 1 for a place at the pole of the cylinder, so an
    // excess up to `negligible` is let through.
    if (std::abs(cos_distance) > 1 + negligible) return off_map();
    const auto [longitude, beta] =
        pole_.locate({std::cos(*along), std::sin(*along)}, ACOSC(cos_distance));
    return Geographic{longitude, to_latitude_(beta)};
  }

  double e_;
  double polar_q_;
  SineSeries to_latitude_;
  Aspect pole_;
  SineSeries length_;
  double width_;
  double height_;
};

/// The pole of the great circle through two points.
Geographic pole_through(Geographic first, Geographic second) {
  const Ellipsoid unit_sphere(1, 0);
  const Geocentric p = GEOCEN(unit_sphere, second);
  const Geocentric q = GEOCEN(unit_sphere, first);
  // The cross product of the second point with the first is at right angles to both. Their order
  // picks the end of the axis: from 0 E to 90 E on the equator it gives the south pole, and the
  // reverse gives the north pole.
  return GEOCEN(unit_sphere,
                Geocentric{p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x});
}

/// The pole of the great circle that passes `centre` at `azimuth`.
Geographic pole_beside(Geographic centre, double azimuth) {
  // On the equator, azimuth 90 gives latitude asin(1), the north pole, with the equator as central
  // line; azimuth 0 gives a pole on the equator 90 degrees west of the centre.
  return {centre.longitude +
              std::atan2(-std::cos(azimuth), -std::sin(azimuth) * std::sin(centre.latitude)),
          std::asin(std::cos(centre.latitude) * std::sin(azimuth))};
}

/// Each coefficient of the length of the central line, as a cosine series in twice the latitude of
/// its pole. They are published for two ellipsoids.
struct LengthTable {
  // The first row of `terms` yields the factor of the angle itself, the other two the first two
  // sine terms. Within a row the entries go with the cosines of 0, 2, 4 and 6 times the latitude.
  Spheroid spheroid;
  std::array<std::array<double, 4>, 3> terms;
};

constexpr std::array<LengthTable, 2> length_tables{{
    {Spheroid::clarke1866,
     {{{0.9991507126, -0.0008471537, 2.1283e-06, -5.4e-09},
       {-0.000141209, -0.0001411258, 8.39e-08, 6e-10},
       {-4.35e-08, -5.79e-08, -1.44e-08, 0}}}},
    {Spheroid::international1909,
     {{{0.9991565046, -0.0008413907, 2.0994e-06, -5.3e-09},
       {-0.0001402483, -0.0001401661, 8.27e-08, 6e-10},
       {-4.29e-08, -5.71e-08, -1.42e-08, 0}}}},
}};

SineSeries central_line_length(const Ellipsoid& ellipsoid, double pole_beta) {
  constexpr double same_shape = 1e-8;
  // The table is entered with geodetic latitude, but the pole comes in as authalic.
  const double latitude = BETPHI(ellipsoid.es)(pole_beta);
  const auto sum = [&](const std::array<double, 4>& t) {
    return t[0] + t[1] * std::cos(2 * latitude) + t[2] * std::cos(4 * latitude) +
           t[3] * std::cos(6 * latitude);
  };
  for (const auto& [spheroid, terms] : length_tables) {
    const Axes axes = projection_axes(spheroid);
    const double es = Ellipsoid::from_axes(axes.semi_major, axes.semi_minor).es;
    // Matching goes by eccentricity, not by spheroid code or size, so another ellipsoid of the
    // same shape also finds its row.
    if (std::abs(es - ellipsoid.es) < same_shape) {
      return {sum(terms[0]), {sum(terms[1]), sum(terms[2]), 0, 0}};
    }
  }
  // This call throws, which is why no return follows it.
  refuse_extended("ICYLIN", "Spheroid selected cannot be used withthis projection.");
}

}  // namespace

ProjectionPtr ICYLIN(const Setup& setup) {
  using namespace extended_slot;
  constexpr double meridian_margin = 1e-7;
  const Parameters& p = setup.parameters;
  const Ellipsoid ellipsoid = extended_ellipsoid(setup);
  // The normal aspect is settled before the other checks and reads `latitude` as its standard
  // parallel; the two-point variant reads the same slots as its first point.
  if (p[variant] == normal_aspect) {
    return std::make_unique<NormalAspect>(ellipsoid, p[longitude], p[latitude]);
  }
  if (p[variant] != through_two_points && p[variant] != by_azimuth) {
    refuse_extended("ICYLIN", "Incorrect aspect or type.");
  }
  if (p[variant] == through_two_points && setup.spheroid == Spheroid::sphere_radius) {
    refuse_extended("ICYLIN", "Incorrect spheriod code.");
  }

  const auto authalic = [&](Slot east, Slot north) {
    return Geographic{p[east], COMBET(ellipsoid.e, QAUTFN(ellipsoid.e, 1), p[north])};
  };
  const Geographic centre = authalic(centre_longitude, centre_latitude);
  Geographic pole = p[variant] == by_azimuth
                        ? pole_beside(centre, p[azimuth])
                        : pole_through(authalic(longitude, latitude),
                                       authalic(second_longitude, second_latitude));
  // Before the oblique aspect is built on an ellipsoid, `central_line_length` refuses any shape
  // without a table. The cases below are therefore for the sphere only.
  if (ellipsoid.es != 0) {
    return std::make_unique<ObliqueAspect>(ellipsoid, p[scale], pole,
                                           central_line_length(ellipsoid, pole.latitude));
  }
  // The sine is near 0 for azimuths of both 0 and 180 degrees, so a central line heading north or
  // south along a meridian is caught either way.
  if (p[variant] == by_azimuth && std::abs(std::sin(p[azimuth])) < meridian_margin) {
    return std::make_unique<SphericalTransverseAspect>(ellipsoid.a, p[scale], centre);
  }
  // The opposite end of the axis has the same central line: a pole at 20 E, 30 S becomes 200 E, 30
  // N. It does reverse the sign of y.
  if (pole.latitude < 0) pole = {pole.longitude + pi, -pole.latitude};
  return std::make_unique<ObliqueAspect>(ellipsoid, p[scale], pole, SineSeries{});
}

}  // namespace zor::project
