/*
 * Works out the coefficients of the latitude series and solves for latitudes that have no closed
 * form. The series builders expand in powers of the squared eccentricity or of the third
 * flattening, and their results can be evaluated many times. The inverse functions share one
 * iteration, to which each passes its own step and failure status. Conversions to and from
 * earth-centred coordinates are direct and need no iteration.
 */
#include "project/formulas/ellipsoid.h"

namespace zor::project {
namespace {

/// Adds `correction(latitude)` to the latitude until that is within `tolerance`.
template <class Correction>
Outcome<double> converge(double latitude, double tolerance, TransformStatus failure,
                         Correction correction) {
  // A step that is NaN fails the comparison below each time, so it ends in `failure` and is not
  // returned as a latitude.
  constexpr int most_iterations = 15;
  for (int i = 0; i < most_iterations; ++i) {
    const double step = correction(latitude);
    latitude += step;
    // The step has already been added, so the result includes the last correction.
    if (std::abs(step) <= tolerance) return latitude;
  }
  return failure;
}

/// The first five powers of `x`.
std::array<double, 5> powers(double x) {
  const double x2 = x * x;
  return {x, x2, x2 * x, x2 * x2, x2 * x2 * x};
}

// n = (a - b) / (a + b), from b / a = sqrt(1 - es). With es = 0.36 the ratio is 0.8 and n is 0.2 /
// 1.8, about 0.111.
double third_flattening(double es) {
  const double axis_ratio = std::sqrt(1 - es);
  return (1 - axis_ratio) / (1 + axis_ratio);
}

}  // namespace

double SineSeries::slope(double x) const {
  double sum = linear;
  double multiple = 0;
  for (const double coefficient : sines) {
    multiple += 2;
    // The derivative of sin 2kx is 2k cos 2kx; a zero coefficient saves its cosine.
    if (coefficient != 0) sum += multiple * coefficient * std::cos(multiple * x);
  }
  return sum;
}

// The factor `a` is in every coefficient, so the sum is a length. For a sphere n is 0 and only a *
// x remains.
SineSeries CASMER(const Ellipsoid& ellipsoid) {
  const auto [n, n2, n3, n4, n5] = powers(third_flattening(ellipsoid.es));
  const double a = ellipsoid.a;
  return {a * (1 - n + 5.0 / 4 * (n2 - n3) + 81.0 / 64 * (n4 - n5)),
          {-a * 3 / 2 * (n - n2 + 7.0 / 8 * (n3 - n4) + 55.0 / 64 * n5),
           a * 15 / 16 * (n2 - n3 + 3.0 / 4 * (n4 - n5)), -a * 35 / 48 * (n3 - n4 + 11.0 / 16 * n5),
           a * 315 / 512 * (n4 - n5)}};
}

SineSeries CASFPL(double es) {
  const auto [n, n2, n3, n4, n5] = powers(third_flattening(es));
  return {1,
          {3 * n / 2 - 27 * n3 / 32, 21 * n2 / 16 - 55 * n4 / 32, 151 * n3 / 96, 1097 * n4 / 512}};
}

SineSeries ASKCNF(double es) {
  // The names count powers of e, not of es: `e2` is es itself and `e8` its fourth power.
  const auto [e2, e4, e6, e8, e10] = powers(es);
  return {1,
          {-(e2 / 2 + 5 * e4 / 24 + 3 * e6 / 32 + 281 * e8 / 5760),
           5 * e4 / 48 + 7 * e6 / 80 + 697 * e8 / 11520, -(13 * e6 / 480 + 461 * e8 / 13440),
           1237 * e8 / 161280}};
}

SineSeries ASKGEO(double es) {
  const auto [e2, e4, e6, e8, e10] = powers(es);
  return {1,
          {e2 / 2 + 5 * e4 / 24 + e6 / 12 + 13 * e8 / 360,
           7 * e4 / 48 + 29 * e6 / 240 + 811 * e8 / 11520, 7 * e6 / 120 + 81 * e8 / 1120,
           4279 * e8 / 161280}};
}

// These are rounded fractions of `ASKGEO`, such as 0.0361 for 13/360, so the two series give
// slightly different latitudes.
SineSeries short_conformal_series(double es) {
  const auto [e2, e4, e6, e8, e10] = powers(es);
  return {1,
          {0.5 * e2 + 0.20833333 * e4 + 0.083333 * e6 + 0.0361 * e8,
           0.14583333 * e4 + 0.120833 * e6 + 0.0704 * e8, 0.05833 * e6 + 0.072 * e8, 0.027 * e8}};
}

SineSeries BETPHI(double es) {
  const auto [e2, e4, e6, e8, e10] = powers(es);
  return {1,
          {0.333333333333 * e2 + 0.172222222222 * e4 + 0.102579365079 * e6,
           0.0638888888889 * e4 + 0.0664021164021 * e6, 0.0167768959436 * e6, 0}};
}

double PSFACT(double e) { return std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e)); }

// Newton's method on q, started from the spherical answer, where q is 2 sin(latitude).
Outcome<double> LATALB(double e, double q) {
  const double start = ASINCL(0.5 * q);
  if (e < authalic_sphere_limit) return start;
  return converge(start, 1e-10, TransformStatus::authalic_latitude_diverges, [&](double latitude) {
    const double sine = std::sin(latitude);
    return 0.5 * square(1 - square(e * sine)) / std::cos(latitude) * (q - QAUTFN(e, sine)) /
           (1 - e * e);
  });
}

// A fixed-point iteration: the correction is the new estimate minus the old one, so adding it
// yields the new estimate. On the equator t is 1, the start is 0 and the first step is 0.
Outcome<double> LATCNF(double e, double t) {
  return converge(conformal_latitude(t), 1e-10, TransformStatus::conformal_latitude_diverges,
                  [&](double latitude) {
                    const double scaled = e * std::sin(latitude);
                    const double flattened = std::pow((1 - scaled) / (1 + scaled), 0.5 * e);
                    return conformal_latitude(t * flattened) - latitude;
                  });
}

// `distance` must be in the units of `meridian`. Dividing by the linear term alone, not the full
// slope, saves the cosines and still converges because the sine terms are small beside it.
Outcome<double> LATMER(const SineSeries& meridian, double distance) {
  return converge(
      distance, 1e-11, TransformStatus::meridian_latitude_diverges,
      [&](double latitude) { return (distance - meridian(latitude)) / meridian.linear; });
}

// `a` must not be 0: the trial latitude would be 0, where `c` and `sin_twice` are zero divisors,
// and the NaN step would end in the failure status.
Outcome<PolyconicLatitude> LATPLY(double es, const SineSeries& meridian, double a, double b) {
  double c = 0;
  const auto latitude =
      converge(a, 1e-11, TransformStatus::polyconic_latitude_diverges, [&](double trial) {
        // Kept outside the lambda for the result; it belongs to the trial before the last step, at
        // most 1e-11 away.
        c = std::tan(trial) * CASWFN(es, trial);
        const double m = meridian(trial);
        const double slope = meridian.slope(trial);
        const double sin_twice = std::sin(2 * trial);
        const double residual = 2 * m + c * (m * m + b) - 2 * a * (c * m + 1);
        // Residual and derivative are both doubled, and the residual's sign is turned, so the
        // quotient is added like the other corrections.
        return residual / (es * sin_twice * (m * m + b - 2 * a * m) / (2 * c) +
                           2 * (a - m) * (c * slope - 2 / sin_twice) - 2 * slope);
      });
  if (!latitude) return latitude.error();
  return PolyconicLatitude{*latitude, c};
}

Geocentric GEOCEN(const Ellipsoid& ellipsoid, Geographic point, double height) {
  const double normal = CASNU(ellipsoid, point.latitude);
  const double from_axis = (normal + height) * std::cos(point.latitude);
  // At a pole with no height, (1 - es) * normal becomes a * sqrt(1 - es), the semi-minor axis.
  return {from_axis * std::cos(point.longitude), from_axis * std::sin(point.longitude),
          ((1 - ellipsoid.es) * normal + height) * std::sin(point.latitude)};
}

Geographic GEOCEN(const Ellipsoid& ellipsoid, Geocentric point) {
  const double from_axis = std::hypot(point.x, point.y);
  const double axis_ratio = std::sqrt(1 - ellipsoid.es);
  const double reduced = std::atan2(point.z, from_axis * axis_ratio);
  const double reach = ellipsoid.es * ellipsoid.a;
  // The tolerance of `GEOEQL` is relative, so against 0 only a point on the axis itself passes.
  // Its longitude is set to 0, where atan2 could give pi for a negative zero.
  return {GEOEQL(from_axis, 0) ? 0 : std::atan2(point.y, point.x),
          std::atan2(point.z + reach / axis_ratio * std::pow(std::sin(reduced), 3),
                     from_axis - reach * std::pow(std::cos(reduced), 3))};
}

}  // namespace zor::project
