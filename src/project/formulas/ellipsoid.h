// The auxiliary functions of the ellipsoid, and the iterations that turn them back into latitudes.
// Equation numbers are those of Snyder, Map Projections: A Working Manual (USGS Professional Paper
// 1395). Angles are radians; `e` is the eccentricity and `es` its square.
#pragma once

#include <array>
#include <cmath>

#include "project/formulas/sphere.h"
#include "project/formulas/transform_status.h"

namespace zor::project {

struct Ellipsoid {
  Ellipsoid(double semi_major, double eccentricity_squared)
      : a(semi_major), es(eccentricity_squared), e(std::sqrt(es)) {}

  [[nodiscard]] static Ellipsoid from_axes(double semi_major, double semi_minor) {
    return {semi_major,
            (semi_major + semi_minor) / semi_major * ((semi_major - semi_minor) / semi_major)};
  }

  double a;
  double es;
  double e;
};

/// linear * x + sines[0] sin 2x + ... + sines[3] sin 8x: the shape of every series between two
/// kinds of latitude. The functions that return one work its coefficients out once.
struct SineSeries {
  double linear = 1;
  std::array<double, 4> sines{};

  /// For a caller that has the sine and cosine of `x` at hand.
  [[nodiscard]] double operator()(double x, double sine, double cosine) const {
    // Clenshaw's recurrence, which needs no further sines.
    const double twice_cos = 2 * (cosine - sine) * (cosine + sine);
    const double third = sines[2] + twice_cos * sines[3];
    const double second = sines[1] + twice_cos * third - sines[3];
    const double first = sines[0] + twice_cos * second - third;
    return linear * x + 2 * sine * cosine * first;
  }

  [[nodiscard]] double operator()(double x) const { return (*this)(x, std::sin(x), std::cos(x)); }

  /// The derivative at `x`.
  [[nodiscard]] double slope(double x) const;
};

/// The coefficients of the meridian distance (3-21).
[[nodiscard]] constexpr double MDCOF0(double es) {
  return 1 - es / 4 * (1 + es / 16 * (3 + 1.25 * es));
}
[[nodiscard]] constexpr double MDCOF1(double es) {
  return 0.375 * es * (1 + 0.25 * es * (1 + 0.46875 * es));
}
[[nodiscard]] constexpr double MDCOF2(double es) { return 0.05859375 * es * es * (1 + 0.75 * es); }
[[nodiscard]] constexpr double MDCOF3(double es) { return 0.0113932291666667 * es * es * es; }

/// Latitude to distance from the equator, in units of the semi-major axis (3-21).
[[nodiscard]] constexpr SineSeries MERDST(double es) {
  return {MDCOF0(es), {-MDCOF1(es), MDCOF2(es), -MDCOF3(es), 0}};
}
[[nodiscard]] constexpr SineSeries EQCMLF(double es) { return MERDST(es); }

/// The same in meters, as a series in the third flattening.
[[nodiscard]] SineSeries CASMER(const Ellipsoid& ellipsoid);

/// Rectifying latitude to latitude (3-26).
[[nodiscard]] SineSeries CASFPL(double es);

/// Latitude to conformal latitude (3-2), and back (3-5).
[[nodiscard]] SineSeries ASKCNF(double es);
[[nodiscard]] SineSeries ASKGEO(double es);

/// `ASKGEO` with the shortened coefficients of the extended projections.
[[nodiscard]] SineSeries short_conformal_series(double es);

/// Authalic latitude to latitude (3-18).
[[nodiscard]] SineSeries BETPHI(double es);

/// The radius of the parallel, in units of the semi-major axis: m (14-15).
[[nodiscard]] inline double MCONFN(double e, double sine, double cosine) {
  return cosine / std::sqrt(1 - square(e * sine));
}
[[nodiscard]] inline double MCONFN(double e, double latitude) {
  return MCONFN(e, std::sin(latitude), std::cos(latitude));
}

/// The conformal function t (15-9): 0 at the north pole, 1 on the equator.
[[nodiscard]] inline double TCONFN(double e, double latitude) {
  const double scaled = e * std::sin(latitude);
  return std::tan(0.5 * (half_pi - latitude)) / std::pow((1 - scaled) / (1 + scaled), 0.5 * e);
}
[[nodiscard]] inline double TCONF2(double e, double latitude) { return TCONFN(e, latitude); }
[[nodiscard]] inline double BT0(double e, double latitude) { return TCONFN(e, latitude); }

/// The conformal latitude whose t is given.
[[nodiscard]] inline double conformal_latitude(double t) { return half_pi - 2 * std::atan(t); }

/// The latitude whose t is given, by a series from conformal latitude to latitude.
[[nodiscard]] inline double TPHI(const SineSeries& series, double t) {
  return series(conformal_latitude(t));
}

/// 2 t over the distance from the pole, for a polar stereographic map true at the pole (21-33).
[[nodiscard]] double PSFACT(double e);

/// Below this eccentricity the authalic functions take their spherical form.
inline constexpr double authalic_sphere_limit = 1e-7;

/// The authalic function q (3-12) of the latitude whose sine is given.
[[nodiscard]] inline double QAUTFN(double e, double sine) {
  if (e < authalic_sphere_limit) [[unlikely]]
    return 2 * sine;
  const double scaled = e * sine;
  return (1 - e * e) *
         (sine / (1 - scaled * scaled) - 0.5 / e * std::log((1 - scaled) / (1 + scaled)));
}
[[nodiscard]] inline double QFUNC(double e, double latitude) {
  return QAUTFN(e, std::sin(latitude));
}

/// The authalic latitude (3-11), given the q of the pole.
[[nodiscard]] inline double COMBET(double e, double polar_q, double latitude) {
  return ASINC(QFUNC(e, latitude) / polar_q);
}

/// The latitude from q (3-16), from t (7-9) and from the meridian distance (3-26).
[[nodiscard]] Outcome<double> LATALB(double e, double q);
[[nodiscard]] Outcome<double> LATCNF(double e, double t);
[[nodiscard]] Outcome<double> LATMER(const SineSeries& meridian, double distance);

struct PolyconicLatitude {
  double latitude;
  double c;  ///< tan(latitude) sqrt(1 - es sin^2(latitude))
};

/// The latitude of the inverse polyconic, from its A and B (18-25).
[[nodiscard]] Outcome<PolyconicLatitude> LATPLY(double es, const SineSeries& meridian, double a,
                                                double b);

/// W, and the radii of curvature across and along the meridian.
[[nodiscard]] inline double CASWFN(double es, double latitude) {
  return std::sqrt(1 - es * square(std::sin(latitude)));
}
[[nodiscard]] inline double CASNU(const Ellipsoid& ellipsoid, double latitude) {
  return ellipsoid.a / CASWFN(ellipsoid.es, latitude);
}
[[nodiscard]] inline double CASRHO(const Ellipsoid& ellipsoid, double latitude) {
  const double w = CASWFN(ellipsoid.es, latitude);
  return ellipsoid.a * (1 - ellipsoid.es) / (w * w * w);
}

/// Earth-centred coordinates in meters.
struct Geocentric {
  double x = 0;
  double y = 0;
  double z = 0;
};

/// The point `height` above the ellipsoid.
[[nodiscard]] Geocentric GEOCEN(const Ellipsoid& ellipsoid, Geographic point, double height = 0);

/// The point of the ellipsoid below `point`, by one step of Bowring's formula.
[[nodiscard]] Geographic GEOCEN(const Ellipsoid& ellipsoid, Geocentric point);

/// Whether two values agree to one part in 2^26.
[[nodiscard]] inline bool GEOEQL(double p, double q) {
  return std::abs(p - q) <= 0x1p-26 * std::max(std::abs(p), std::abs(q));
}

}  // namespace zor::project
