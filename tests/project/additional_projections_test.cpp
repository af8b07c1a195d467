// The projections of codes 39 to 55 against their formulas written out plainly, term by term, over
// the whole globe, its poles and its seams.
#include <complex>
#include <functional>

#include <fmt/format.h>

#include "project/definitions.h"
#include "project/projections/projection.h"
#include "project/transform/projecting.h"
#include "project/written_out.h"

namespace zor::project {
namespace {

using Code = ProjectionCode;
using Complex = std::complex<double>;

constexpr double clarke_a = 6378206.4;
constexpr double clarke_b = 6356583.8;
// The squared eccentricity comes from the same expression, in the same order of operations, that
// axis_rule applies to a second axis. A case may therefore pass either clarke_es or clarke_b and
// describe the same earth, with es about 0.00677.
constexpr double clarke_es = (clarke_a + clarke_b) / clarke_a * ((clarke_a - clarke_b) / clarke_a);

using written_out::clamped_asin;
using written_out::degree;
using written_out::wrapped;

// LONADJ, and sign(v, s), as the formulas of the family write them.
double adjust(double x) { return std::abs(x) > 31.4F ? two_pi : wrapped(x); }
// Puts the sign of s on the size of v, whatever sign v had. A zero s counts as positive, so
// sign(1, 0) is 1 and a standard latitude on the equator is treated as northern.
double sign(double v, double s) { return s < 0 ? -std::abs(v) : std::abs(v); }

// The first axis and the squared eccentricity, in the order in which the formulas below unpack
// them with [a, es].
struct Earth {
  double a;
  double es;
};

// Reads the second parameter two ways: below 1 it is the squared eccentricity, from 1 up it is the
// second axis in the units of the first. Exactly 1 is therefore an axis of one meter, which gives
// an es just short of 1, about 1 - 2.5e-14, and not a division by zero in the terms over 1 - es.
Earth axis_rule(const Parameters& p) {
  const double a = p[0];
  return {a, p[1] < 1 ? p[1] : (a + p[1]) / a * ((a - p[1]) / a)};
}

/// Meridian distance over a, 3-21.
double meridian(double es, double f) {
  // The series stops at the third power of es. On a sphere the powers vanish and the result is f
  // itself. Callers multiply by the axis to get meters.
  const double e4 = es * es;
  const double e6 = es * e4;
  return (1 - es / 4 - 3 * e4 / 64 - 5 * e6 / 256) * f -
         (3 * es / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * f) +
         (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * f) - (35 * e6 / 3072) * std::sin(6 * f);
}

/// Rectifying latitude to latitude, 3-26 with its sin 8 mu term.
double footpoint(double es, double mu) {
  // Expects mu as the meridian distance divided by a times rectifying_factor, not the distance
  // itself. With es zero, e1 is zero and mu comes back unchanged.
  const double e1 = (1 - std::sqrt(1 - es)) / (1 + std::sqrt(1 - es));
  return mu + (3 * e1 / 2 - 27 * std::pow(e1, 3) / 32) * std::sin(2 * mu) +
         (21 * e1 * e1 / 16 - 55 * std::pow(e1, 4) / 32) * std::sin(4 * mu) +
         (151 * std::pow(e1, 3) / 96) * std::sin(6 * mu) +
         (1097 * std::pow(e1, 4) / 512) * std::sin(8 * mu);
}

// The factor of f in meridian(). At the pole the sine terms there drop out, so dividing the
// distance by this factor gives exactly a quarter turn, and that is what makes it the right scale
// for footpoint().
double rectifying_factor(double es) {
  return 1 - es / 4 - 3 * es * es / 64 - 5 * es * es * es / 256;
}

// The radius of the parallel at latitude f over a: 1 on the equator, falling to 0 at the poles.
// Formulas that divide by it lose the longitude there.
double parallel_radius(double es, double f) {
  return std::cos(f) / std::sqrt(1 - es * square(std::sin(f)));
}

// Takes the eccentricity e, not its square. It is 1 on the equator, goes to 0 at the north pole
// and grows without bound toward the south pole, so callers must deal with the poles before they
// divide by it or take its powers.
double conformal_t(double e, double f) {
  return std::sqrt(std::pow((1 + e * std::sin(f)) / (1 - e * std::sin(f)), e) * (1 - std::sin(f)) /
                   (1 + std::sin(f)));
}

/// Conformal latitude to latitude, 3-5.
double from_conformal(double es, double chi) {
  // A series up to the fourth power of es, to be fed with pi / 2 - 2 atan(t) or with a latitude on
  // the conformal sphere. With es zero it returns chi.
  const double e4 = es * es;
  const double e6 = e4 * es;
  const double e8 = e6 * es;
  return chi + (es / 2 + 5 * e4 / 24 + e6 / 12 + 13 * e8 / 360) * std::sin(2 * chi) +
         (7 * e4 / 48 + 29 * e6 / 240 + 811 * e8 / 11520) * std::sin(4 * chi) +
         (7 * e6 / 120 + 81 * e8 / 1120) * std::sin(6 * chi) +
         (4279 * e8 / 161280) * std::sin(8 * chi);
}

/// One projection's formulas: the geographic pair to the map, or the map back.
using Formulas = std::function<Point(const Parameters&, bool inverse, Point in)>;

// Serves both the simple and the equidistant conic. The central meridian is p[2], the latitude of
// origin p[3], the standard parallels p[4] and p[5], and the offsets p[6] and p[7]. A nonzero
// p[14] brings in the second parallel.
Point equidistant_conic(const Parameters& p, bool inverse, Point in) {
  const auto [a, es] = axis_rule(p);
  const double l0 = p[2];
  const double f1 = p[4];
  const double m1 = parallel_radius(es, f1);
  const double big_m0 = a * meridian(es, p[3]);
  const double big_m1 = a * meridian(es, f1);
  // The cone constant, the share of a turn of longitude that becomes an angle on the map. One
  // parallel gives its sine; two give the change in radius over the meridian distance between
  // them, so p[4] and p[5] must differ when p[14] is set. It is negative for southern parallels.
  double n = std::sin(f1);
  if (p[14] != 0) {
    n = a * (m1 - parallel_radius(es, p[5])) / (a * meridian(es, p[5]) - big_m1);
  }
  // Radii are measured from the apex of the cone: g less the meridian distance over a, times a.
  // The radius at the latitude of origin, rho0, is what puts y = 0 there.
  const double g = big_m1 / a + m1 / n;
  const double rho0 = a * g - big_m0;
  if (!inverse) {
    // The difference of longitude is wrapped before it is scaled by n. After the scaling, a whole
    // turn would no longer be a turn and could not be taken out.
    const double theta = n * wrapped(in.x - l0);
    const double rho = a * (g - meridian(es, in.y));
    return {rho * std::sin(theta) + p[6], rho0 - rho * std::cos(theta) + p[7]};
  }
  const double x = in.x - p[6];
  const double y = in.y - p[7];
  // With n negative, the radii are negative too, and a plain atan2 would give an angle half a turn
  // off. Turning the signs of both arguments brings theta back to the small angle that the forward
  // side used.
  const double theta = n >= 0 ? std::atan2(x, rho0 - y) : std::atan2(-x, y - rho0);
  const double rho = sign(std::sqrt(x * x + square(rho0 - y)), n);
  // Undoes rho = a * (g - M): what is left of g is the meridian distance over a, and dividing it
  // by the rectifying factor makes it the mu that footpoint() takes.
  const double mu = (g - rho / a) / rectifying_factor(es);
  // Dividing by a small n can give many turns, so the sum is wrapped. With one parallel at 1
  // degree, a theta of 0.6 is 0.6 / 0.01745, about 34.4 radians, or about 2.96 after five turns
  // are taken off.
  return {wrapped(theta / n + l0), footpoint(es, mu)};
}

// The central meridian is p[2], the standard parallel p[3], and the offsets p[9] and p[10]. A
// standard parallel on the equator has its apex infinitely far away, so both directions handle it
// apart, as the sinusoidal projection.
Point bonne(const Parameters& p, bool inverse, Point in) {
  const double a = p[0];
  // Unlike axis_rule, this takes a value of exactly 1 as the squared eccentricity; only above 1 is
  // it an axis.
  const double es = p[1] <= 1 ? p[1] : (a + p[1]) / a * ((a - p[1]) / a);
  const double e = std::sqrt(es);
  const double l0 = p[2];
  const double f1 = p[3];
  const double m1 = parallel_radius(es, f1);
  const double big_m1 = meridian(es, f1);
  if (!inverse) {
    const double dl = adjust(in.x - l0);
    const double m = std::cos(in.y) / std::sqrt(1 - square(e * std::sin(in.y)));
    if (f1 == 0) return {a * m * dl + p[9], a * meridian(es, in.y) + p[10]};
    // The radius at the standard parallel is the cotangent-like a * m1 / sin(f1); moving along the
    // meridian changes it by the meridian distance. For a southern f1 the radius is negative,
    // which the sines and cosines below carry through.
    const double rho = a * m1 / std::sin(f1) + a * big_m1 - a * meridian(es, in.y);
    const double big_e = a * m * dl / rho;
    // Close to a pole x is set to zero outright instead of being computed. This shows: at a sine
    // of 1 - 5e-11 and half a turn from the meridian, the product would still be about 200 meters
    // on the Clarke axes.
    const double x = std::abs(std::sin(in.y)) > 1 - 1e-10 ? 0 : rho * std::sin(big_e);
    return {x + p[9], a * m1 / std::sin(f1) - rho * std::cos(big_e) + p[10]};
  }
  const double x = in.x - p[9];
  const double y = in.y - p[10];
  if (f1 == 0) {
    // The sinusoidal case gets the latitude from y alone. The longitude then needs that latitude,
    // because x is divided by the radius of its parallel.
    const double f = footpoint(es, y / (a * rectifying_factor(es)));
    return {adjust(x * std::sqrt(1 - es * square(std::sin(f))) / (a * std::cos(f)) + l0), f};
  }
  const double s = sign(1, f1);
  // The height of the centre of the arcs above the origin of the map, below it for a southern
  // parallel. The radius and the angle of a place are both taken from this point.
  const double apex = a * m1 / std::sin(f1);
  // The radius gets the sign of the standard parallel, to match the signed radius of the forward
  // side; the latitude found from it would be wrong in the south otherwise.
  const double rho = s * std::abs(std::sqrt(square(apex - y) + x * x));
  const double f = footpoint(es, (apex + a * big_m1 - rho) / (a * rectifying_factor(es)));
  const double m = parallel_radius(es, f);
  // Multiplying both arguments by s keeps the angle near zero for a southern apex too. The angle
  // times the radius is the length along the parallel, and dividing by a * m turns it into
  // longitude.
  return {adjust(std::atan2(s * x, s * (apex - y)) * rho / (a * m) + l0), f};
}

// Every number is fixed and the parameters are ignored. The latitude enters partly in degrees and
// partly, inside the sine, in radians. On the meridian of 150 west at 60 north, rho is 1.472617,
// so the place is x = 0 and y = 2500000 * (1.561664 - 1.472617), about 222617.
Point alaska_e(const Parameters& /*p*/, bool inverse, Point in) {
  if (!inverse) {
    const double l = adjust((in.x / degree + 150) * pi / 180);
    const double theta = 0.8625111 * l;
    const double rho = 4.1320402 - 0.04441727 * (in.y / degree) + 0.0064816 * std::sin(2 * in.y);
    return {2500000 * rho * std::sin(theta), 2500000 * (1.561664 - rho * std::cos(theta))};
  }
  const double x = in.x / 2500000;
  const double y = in.y / 2500000;
  const double rho = std::sqrt(square(1.561664 - y) + x * x);
  const double lon = std::atan2(x, 1.561664 - y) * 180 / pi / 0.8625111 - 150;
  // The latitude stands on both sides of the equation, so it is found by putting each estimate
  // back in, starting from 60 degrees. The sine term is weak: a pass shrinks the error by a factor
  // of about 200 or more, so a few passes do.
  double lat = 60;
  for (int i = 0; i < 50; ++i) {
    const double next = (4.1320402 + 0.0064816 * std::sin(2 * lat * pi / 180) - rho) / 0.04441727;
    if (std::abs(lat - next) < 3.9968028886505635e-14) break;
    lat = next;
  }
  return {adjust(lon * pi / 180), lat * pi / 180};
}

// Two ways to fix the central line: with p[12] zero, through the points p[8], p[9] and p[10],
// p[11]; otherwise by the azimuth p[3] at longitude p[4]. Both end in the same three values, l0,
// g0 and ac, and from there on the code is shared.
Point hotine(const Parameters& p, bool inverse, Point in) {
  const auto [a, es] = axis_rule(p);
  const double e = std::sqrt(es);
  const double k0 = p[2];
  const double f0 = p[5];
  const double b = std::sqrt(1 + es * std::pow(std::cos(f0), 4) / (1 - es));
  const double big_a = a * b * k0 * std::sqrt(1 - es) / (1 - es * square(std::sin(f0)));
  const double t0 = conformal_t(e, f0);
  double d = b * std::sqrt(1 - es) / (std::cos(f0) * std::sqrt(1 - es * square(std::sin(f0))));
  // In exact arithmetic the size of d is at least 1. On the equator it is exactly 1, and rounding
  // can leave it a bit short, which would make the square root below that of a negative number.
  // Pulling it out to 1 or -1 avoids a NaN in f and in what follows from it.
  if (d >= 0 && d < 1) d = 1;
  if (d > -1 && d < 0) d = -1;
  // The root takes the hemisphere of the latitude of origin, so f is at least 1 in the north and
  // between 0 and 1 in the south. A latitude of zero goes with the north.
  const double f = d + sign(std::sqrt(d * d - 1), f0);
  const double big_e = f * std::pow(t0, b);
  double l0 = 0;
  double g0 = 0;
  double ac = 0;
  if (p[12] == 0) {
    const double l1 = p[8];
    const double l2 = p[10];
    // The conformal values of the two points, raised to b. They depend on latitude only, and k
    // below divides by their difference, so the two points must not share a latitude.
    const double h = std::pow(conformal_t(e, p[9]), b);
    const double l = std::pow(conformal_t(e, p[11]), b);
    const double fp = big_e / h;
    const double g = (fp - 1 / fp) / 2;
    const double j = (big_e * big_e - l * h) / (big_e * big_e + l * h);
    const double k = (l - h) / (l + h);
    // The mean of the two longitudes is taken across the seam when their difference is.
    const double mean = l1 - wrapped(l1 - l2) / 2;
    // Half the difference of longitude is wrapped as well as the mean. For 170 and -170 degrees
    // the raw difference is 340, wrapped -20, so the mean is 170 + 10 = 180 and not 0 on the far
    // side of the earth.
    l0 = wrapped(mean - std::atan(j * std::tan(b * wrapped(l1 - l2) / 2) / k) / b);
    g0 = std::atan(std::sin(b * wrapped(l1 - l0)) / g);
    ac = std::asin(d * std::sin(g0));
  } else {
    // The azimuth is given in degrees, while the longitudes and latitudes among the parameters are
    // in radians.
    ac = p[3] * (pi / 2) / 90;
    const double g = (f - 1 / f) / 2;
    g0 = std::asin(std::sin(ac) / d);
    l0 = wrapped(p[4] - std::asin(g * std::tan(g0)) / b);
  }
  if (!inverse) {
    double u = 0;
    double v = 0;
    // At the poles conformal_t is zero or unbounded and q cannot be formed, so u and v come from
    // their limits. The longitude plays no part in them.
    if (in.y >= pi / 2) {
      v = big_a / b * std::log(std::tan(pi / 4 - g0 / 2));
      u = big_a / b * pi / 2;
    } else if (in.y <= -pi / 2) {
      v = big_a / b * std::log(std::tan(pi / 4 + g0 / 2));
      u = -big_a / b * pi / 2;
    } else {
      // Places the point on the oblique grid: vv holds the turned longitude, s and t are the
      // hyperbolic sine and cosine of the stretched latitude, and uu is the sine-like distance
      // from the central line, between -1 and 1 up to rounding.
      const double dl = wrapped(in.x - l0);
      const double q = big_e / std::pow(conformal_t(e, in.y), b);
      const double s = (q - 1 / q) / 2;
      const double t = (q + 1 / q) / 2;
      const double vv = std::sin(b * dl);
      const double uu = (-vv * std::cos(g0) + s * std::sin(g0)) / t;
      v = uu >= 1    ? 4503599627370496.0
          : uu <= -1 ? -4503599627370496.0
                     : big_a / b * std::log((1 - uu) / (1 + uu)) / 2;
      u = std::abs(std::cos(b * dl)) < 2.220446049250313e-16
              ? big_a * b * dl
              : big_a / b * std::atan2(s * std::cos(g0) + vv * std::sin(g0), std::cos(b * dl));
    }
    // u runs along the central line and v across it; a turn by the azimuth ac gives easting and
    // northing, and the offsets come last. The inverse takes these steps back in the opposite
    // order.
    return {v * std::cos(ac) + u * std::sin(ac) + p[6], u * std::cos(ac) - v * std::sin(ac) + p[7]};
  }
  const double x = in.x - p[6];
  const double y = in.y - p[7];
  const double v = x * std::cos(ac) - y * std::sin(ac);
  const double u = y * std::cos(ac) + x * std::sin(ac);
  const double q = std::exp(-b * v / big_a);
  const double s = (q - 1 / q) / 2;
  const double t = (q + 1 / q) / 2;
  const double vv = std::sin(b * u / big_a);
  const double uu = (vv * std::cos(g0) + s * std::sin(g0)) / t;
  // A uu of 1 or -1 is a pole, where the longitude means nothing and the root below would divide
  // by zero or give zero. The longitude of the line's origin is returned by convention.
  if (uu >= 1) return {l0, pi / 2};
  if (uu <= -1) return {l0, -pi / 2};
  const double lon =
      wrapped(l0 - std::atan2(s * std::cos(g0) - vv * std::sin(g0), std::cos(b * u / big_a)) / b);
  // Gets the conformal value back by undoing q = E / t^b, then turns it into a latitude through
  // the conformal series.
  const double tt = std::pow(big_e / std::sqrt((1 + uu) / (1 - uu)), 1 / b);
  return {lon, from_conformal(es, pi / 2 - 2 * std::atan(tt))};
}

// The ellipsoid, the line and the scale are fixed for each of two areas, chosen by p[14]: 2 is
// Malaysia, and any other value is treated here as Brunei. The other parameters are not read.
Point rso(const Parameters& p, bool inverse, Point in) {
  const bool malaysia = p[14] == 2;
  const double big_a = malaysia ? 6355282.96576 : 6355285.84759;
  const double e = 0.08147298098266;
  // The sine and cosine of the turn of the line, 0.6 and 0.8 in one order or the other. Malaysia's
  // negative sine slants its line the opposite way from Brunei's.
  const double sg = malaysia ? -0.6 : 0.8;
  const double cg = malaysia ? 0.8 : 0.6;
  const double l0 = (malaysia ? 105.236442875 : 109.68552019444445) / 57.29577951308232;
  const double b = 1.00330320918;
  const double c = 2.99133e-06;
  const auto atanh = [](double x) { return std::log((1 + x) / (1 - x)) / 2; };
  if (!inverse) {
    const double dl = (in.x - l0) * b;
    const double s = std::sin(in.y);
    // The isometric latitude, scaled by b and shifted by c. It is unbounded at the poles, which is
    // why the two RSO cases keep to latitudes within 80 degrees.
    const double q =
        b * (std::log((1 + s) / (1 - s)) - e * std::log((1 + e * s) / (1 - e * s))) / 2 + c;
    const double u = big_a * std::atan2(std::sinh(q) * cg + std::sin(dl) * sg, std::cos(dl));
    const double uu = (std::sin(dl) * cg - std::sinh(q) * sg) / std::cosh(q);
    const double v = big_a * atanh(uu);
    return {v * cg + u * sg + (malaysia ? 804670.24 : 0), u * cg - v * sg};
  }
  double u = in.x * sg + in.y * cg;
  double v = in.x * cg - in.y * sg;
  // The offset of 804670.24 that the forward side adds to x, already turned into the line's
  // directions: 804670.24 * 0.6 = 482802.144 along it and 804670.24 * 0.8 = 643736.192 across it.
  // It must come off before the division by the axis.
  if (malaysia) {
    u += 482802.144;
    v -= 643736.192;
  }
  u /= big_a;
  v /= big_a;
  const double uu = (std::sin(u) * cg - std::sinh(v) * sg) / std::cosh(v);
  const double psi = (atanh(uu) - c) / b;
  double f = 0;
  // Starts away from f only so that the loop runs at all. Each pass puts the last latitude into
  // the small eccentricity term and solves for the next one, until two estimates agree to 2e-10
  // radians.
  double previous = 1;
  while (std::abs(f - previous) >= 2e-10) {
    previous = f;
    const double tau =
        std::pow((1 + e * std::sin(f)) / (1 - e * std::sin(f)), e) * std::exp(2 * psi);
    f = std::asin((tau - 1) / (tau + 1));
  }
  return {adjust(std::atan2(std::sinh(v) * cg + std::sin(u) * sg, std::cos(u)) / b + l0), f};
}

// Uses series in the longitude difference for an ellipsoid and closed forms for a sphere. The
// central meridian is p[2], the latitude of origin p[3], and the offsets p[9] and p[10].
Point cassini(const Parameters& p, bool inverse, Point in) {
  const auto [a, es] = axis_rule(p);
  const double l0 = p[2];
  const double f0 = p[3];
  // Short of a quarter turn by about 1.6e-8 radians. It stands in for a latitude at the pole, so
  // that the tangent stays finite and the cosine is not zero where it divides.
  const double q = 1.5707963110869332;
  const double n = (1 - std::sqrt(1 - es)) / (1 + std::sqrt(1 - es));
  // The meridian distance in meters, here as a series in n instead of the series in es that
  // meridian() uses. The same function serves both directions, so the latitude of origin cancels
  // out exactly as it was put in.
  const auto big_m = [&](double f) {
    const double n2 = n * n;
    const double n3 = n2 * n;
    const double n4 = n3 * n;
    const double n5 = n4 * n;
    return a * ((1 - n + 5.0 / 4 * (n2 - n3) + 81.0 / 64 * (n4 - n5)) * f -
                3.0 / 2 * (n - n2 + 7.0 / 8 * (n3 - n4) + 55.0 / 64 * n5) * std::sin(2 * f) +
                15.0 / 16 * (n2 - n3 + 3.0 / 4 * (n4 - n5)) * std::sin(4 * f) -
                35.0 / 48 * (n3 - n4 + 11.0 / 16 * n5) * std::sin(6 * f) +
                315.0 / 512 * (n4 - n5) * std::sin(8 * f));
  };
  const auto w = [&](double f) { return std::sqrt(1 - es * square(std::sin(f))); };
  // The same series as footpoint(), since n is computed here by the expression that gives e1
  // there.
  const auto fpl = [&](double mu) {
    return mu + (3 * n / 2 - 27 * n * n * n / 32) * std::sin(2 * mu) +
           (21 * n * n / 16 - 55 * std::pow(n, 4) / 32) * std::sin(4 * mu) +
           (151 * n * n * n / 96) * std::sin(6 * mu) +
           (1097 * std::pow(n, 4) / 512) * std::sin(8 * mu);
  };
  if (!inverse) {
    double f = in.y;
    if (std::abs(std::cos(f)) < 1e-8) f = sign(q, f);
    if (es == 0) {
      const double bb = std::cos(f) * std::sin(wrapped(in.x - l0));
      // On the equator a quarter turn from the central meridian, bb reaches 1 or -1, where the
      // arcsine is at the edge of its range. There x is the axis times q, so the result falls
      // slightly short of a true quarter of the circumference.
      const double x = std::abs((1 + bb) * (1 - bb)) < 1e-8 ? a * sign(q, bb) : a * std::asin(bb);
      return {p[9] + x, p[10] + a * (std::atan2(std::tan(f), std::cos(wrapped(in.x - l0))) - f0)};
    }
    const double nu = a / w(f);
    const double t = square(std::tan(f));
    const double c = es / (1 - es) * square(std::cos(f));
    // The series below run in powers of this value, the longitude difference shortened by the
    // cosine of the latitude. They are meant for places near the central meridian, but the test
    // holds the projection to them over the whole globe.
    const double aa = wrapped(in.x - l0) * std::cos(f);
    const double x =
        nu * (aa - t * std::pow(aa, 3) / 6 - (8 - t + 8 * c) * t * std::pow(aa, 5) / 120);
    const double y = big_m(f) - big_m(f0) +
                     nu * std::tan(f) * (aa * aa / 2 + (5 - t + 6 * c) * std::pow(aa, 4) / 24);
    return {p[9] + x, p[10] + y};
  }
  const double x = in.x - p[9];
  const double y = in.y - p[10];
  if (es == 0) {
    const double d = y / a + f0;
    return {wrapped(std::atan2(std::tan(x / a), std::cos(d)) + l0),
            std::asin(std::cos(x / a) * std::sin(d))};
  }
  // The meridian distance as a share of the distance to the pole, scaled to a quarter turn. The
  // distance of the origin is added first, because y counts from p[3] and not from the equator.
  const double mu = pi * (big_m(f0) + y) / (2 * big_m(pi / 2));
  double f1 = fpl(mu);
  if (std::abs(std::cos(f1)) < 1e-8) f1 = sign(q, f1);
  const double r1 = a * (1 - es) / std::pow(w(f1), 3);
  const double n1 = a / w(f1);
  const double d = x / n1;
  const double t1 = square(std::tan(f1));
  return {wrapped(l0 + (d - t1 * std::pow(d, 3) / 3 + (1 + 3 * t1) * t1 * std::pow(d, 5) / 15) /
                           std::cos(f1)),
          f1 - (n1 * std::tan(f1) / r1) * (d * d / 2 - (1 + 3 * t1) * std::pow(d, 4) / 24)};
}

// The map is a complex polynomial whose real part is the northing and whose imaginary part is the
// easting. The parameters are ignored; the cases pass arbitrary ones.
Point new_zealand(const Parameters& /*p*/, bool inverse, Point in) {
  // Degrees in a radian, rounded to nine places. The origin is 173 / k and -41 / k in these terms,
  // so a more precise constant would miss the exact comparison made further down.
  constexpr double k = 57.295779515;
  constexpr double a = 6378388.0;
  constexpr double an[] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                           -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
  const Complex bn[] = {{0.7557853228, 0},           {0.249204646, 0.003371507},
                        {-0.001541739, 0.041058560}, {-0.10162907, 0.01727609},
                        {-0.26623489, -0.36249218},  {-0.6870983, -1.1651967}};
  const Complex cn[] = {{1.3231270439, 0},           {-0.577245789, -0.007809598},
                        {0.508307513, -0.112208952}, {-0.15094762, 0.18200602},
                        {1.01418179, 1.64497696},    {1.9660549, 2.5127645}};
  constexpr double dn[] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                           0.007317,     0.01220,      0.00394,     -0.0013};
  if (!inverse) {
    // The latitude counts from 41 south in units of 100000 seconds of arc: 40 south is 1 * 3600 /
    // 100000 = 0.036.
    const double dphi = (in.y * k + 41) * 3600 / 100000;
    double dpsi = 0;
    for (int n = 1; n <= 10; ++n)
      dpsi += an[n - 1] * std::pow(dphi, n);
    const Complex zeta{dpsi, adjust(in.x - 173 / k)};
    Complex z = 0;
    Complex power = 1;
    // The power is multiplied up before it is used, so the first coefficient goes with zeta itself
    // and there is no constant term. The origin therefore maps to the bare offsets.
    for (const Complex& b : bn)
      z += b * (power *= zeta);
    return {2510000.0 + a * z.imag(), 6023150.0 + a * z.real()};
  }
  const Complex z{(in.y - 6023150.0) / a, (in.x - 2510000.0) / a};
  // The origin is returned directly, with no series in between, so it comes out to the last bit.
  if (z == Complex{}) return {173 / k, -41 / k};
  Complex zeta = 0;
  Complex power = 1;
  for (const Complex& c : cn)
    zeta += c * (power *= z);
  // The polynomial in cn is only a first estimate. Two Newton steps on the forward polynomial
  // sharpen it: bottom is its derivative, and top is z plus the terms that turn the correction
  // into the new value itself.
  for (int step = 0; step < 2; ++step) {
    Complex top = z;
    Complex bottom = 0;
    power = 1;
    for (int n = 1; n <= 6; ++n) {
      // Here power is zeta to n - 1, as the derivative needs; the next line raises it to n for
      // top. Swapping these lines would break both sums.
      bottom += static_cast<double>(n) * bn[n - 1] * power;
      power *= zeta;
      top += static_cast<double>(n - 1) * bn[n - 1] * power;
    }
    zeta = top / bottom;
  }
  double dphi = 0;
  for (int n = 1; n <= 9; ++n)
    dphi += dn[n - 1] * std::pow(zeta.real(), n);
  return {adjust(173 / k + zeta.imag()), (dphi * 100000 / 3600 - 41) / k};
}

// A stereographic projection about 64 north and 152 west on the conformal sphere, bent by a
// complex polynomial of six terms. Only the axis and the eccentricity are read, by axis_rule.
Point alaska_grid(const Parameters& p, bool inverse, Point in) {
  const auto [a, es] = axis_rule(p);
  const double f1 = 1.117010721276371;
  const double l0 = -2.652900463031381;
  const Complex ab[] = {{0.9945303, 0.0},         {0.0052083, -0.0027404}, {0.0072721, 0.0048181},
                        {-0.0151089, -0.1932526}, {0.0642675, -0.1381226}, {0.3582802, -0.2884586}};
  // Latitude to conformal latitude, the opposite of from_conformal(); with es zero it returns f.
  const auto conformal = [&](double f) {
    const double e4 = es * es;
    const double e6 = e4 * es;
    const double e8 = e6 * es;
    return f - (es / 2 + 5 * e4 / 24 + 3 * e6 / 32 + 281 * e8 / 5760) * std::sin(2 * f) +
           (5 * e4 / 48 + 7 * e6 / 80 + 697 * e8 / 11520) * std::sin(4 * f) -
           (13 * e6 / 480 + 461 * e8 / 13440) * std::sin(6 * f) +
           (1237 * e8 / 161280) * std::sin(8 * f);
  };
  const double chi1 = conformal(f1);
  const auto polynomial = [&](Complex zeta) {
    Complex sum = 0;
    Complex power = 1;
    for (const Complex& c : ab)
      sum += c * (power *= zeta);
    return sum;
  };
  if (!inverse) {
    const double chi = conformal(in.y);
    const double dl = wrapped(in.x - l0);
    const double k =
        2 / (1 + std::sin(chi1) * std::sin(chi) + std::cos(chi1) * std::cos(chi) * std::cos(dl));
    // Here the easting is the real part and the northing the imaginary part, the reverse of the
    // New Zealand formulas.
    const Complex z = polynomial(
        {k * std::cos(chi) * std::sin(dl),
         k * (std::cos(chi1) * std::sin(chi) - std::sin(chi1) * std::cos(chi) * std::cos(dl))});
    return {a * z.real(), a * z.imag()};
  }
  const Complex w{in.x / a, in.y / a};
  // The first coefficient is close to 1 and the others matter less near the centre, so the place
  // itself is a good first estimate for Newton's method.
  Complex zeta = w;
  for (int k = 1;; ++k) {
    Complex slope = 0;
    Complex power = 1;
    for (int j = 1; j <= 6; ++j) {
      slope += static_cast<double>(j) * ab[j - 1] * power;
      power *= zeta;
    }
    const Complex delta = -(polynomial(zeta) - w) / slope;
    // The correction is tested before it is applied, so at most 49 are made. Running out of passes
    // is not reported: the last estimate is returned as if it had settled, and the tests find such
    // places by mapping it forward again.
    if (std::abs(delta) <= 1e-8 || k == 50) break;
    zeta += delta;
  }
  const double x = zeta.real();
  const double y = zeta.imag();
  const double rho = std::abs(zeta);
  // At the centre the direction is undefined and rho would divide below, so the centre is returned
  // as it stands.
  if (rho <= 1e-8) return {l0, f1};
  const double c = 2 * std::atan(rho / 2);
  // Rounding can push the sine a bit beyond 1 near the pole, and the arcsine would then be NaN.
  const double s =
      std::clamp(std::cos(c) * std::sin(chi1) + y * std::sin(c) * std::cos(chi1) / rho, -1.0, 1.0);
  return {wrapped(l0 + std::atan2(x * std::sin(c), rho * std::cos(chi1) * std::cos(c) -
                                                       std::sin(chi1) * y * std::sin(c))),
          from_conformal(es, std::asin(s))};
}

// The satellite's orbit fixes the map: the vehicle p[2] gives period and inclination, the path
// p[3] the longitude of the node. The second parameter is taken only as the squared eccentricity,
// so the cases for these formulas never pass an axis.
Point space_oblique(const Parameters& p, bool inverse, Point in) {
  const double a = p[0];
  const double es = p[1];
  // The small addition lets a number that fell just short of a whole one count as that one:
  // 4.9999999999 becomes 5 and not 4.
  const int vehicle = static_cast<int>(p[2] + 1e-7);
  const int path = static_cast<int>(p[3] + 1e-7);
  const double d2r = 0.017453292519943295;
  const bool early = vehicle < 4;
  const double period = early ? 103.2669323 : 98.8841202;
  const double incl = (early ? 99.092 : 98.2) * d2r;
  // Each path shifts the node west by one part in 251 or 233 of a turn. For an early vehicle on
  // path 15 it lies at 128.87 - 21.51 = 107.36 degrees.
  const double node = (early ? 128.87 : 129.3) * d2r - two_pi / (early ? 251 : 233) * path;
  const double si = std::sin(incl);
  const double ci = std::cos(incl);
  const double p21 = period / 1440;
  const double w = square((1 - es * ci * ci) / (1 - es)) - 1;
  const double q = es * si * si / (1 - es);
  const double t = (2 - es) * es * si * si / square(1 - es);
  const double u = es * ci * ci / (1 - es);
  const double xj = std::pow(1 - es, 3);
  const auto s_at = [&](double l) {
    const double sd2 = square(std::sin(l));
    return p21 * si * std::cos(l) * std::sqrt((1 + t * sd2) / ((1 + w * sd2) * (1 + q * sd2)));
  };
  double sums[5] = {};
  for (int degrees = 0; degrees <= 90; degrees += 9) {
    // Simpson's rule over a quarter of the orbit in ten intervals of 9 degrees, with weights 1, 4,
    // 2, 4 and so on to 4, 1. The weights add up to 30, so dividing by 30 gives the mean of fb;
    // the other divisors below combine this 30 with the factors of the Fourier terms.
    const double weight = degrees == 0 || degrees == 90 ? 1 : degrees % 18 == 9 ? 4 : 2;
    const double l = degrees * d2r;
    const double sd2 = square(std::sin(l));
    const double s = s_at(l);
    const double h =
        std::sqrt((1 + q * sd2) / (1 + w * sd2)) * ((1 + w * sd2) / square(1 + q * sd2) - p21 * ci);
    const double r = std::sqrt(xj * xj + s * s);
    const double fb = (h * xj - s * s) / r;
    const double fc = s * (h + xj) / r;
    const double terms[5] = {fb, fb * std::cos(2 * l), fb * std::cos(4 * l), fc * std::cos(l),
                             fc * std::cos(3 * l)};
    for (int i = 0; i < 5; ++i)
      sums[i] += weight * terms[i];
  }
  const double b = sums[0] / 30;
  const double a2 = sums[1] / 30;
  const double a4 = sums[2] / 60;
  const double c1 = sums[3] / 15;
  const double c3 = sums[4] / 45;
  if (!inverse) {
    const double dl = in.x - node;
    // Keeps the latitude off the poles by one part in ten million, so that the tangent below stays
    // finite.
    const double f = std::clamp(in.y, -(1 - 1e-7) * pi / 2, (1 - 1e-7) * pi / 2);
    double big_l = f >= 0 ? pi / 2 : 1.5 * pi;
    double l = 0;
    double g = 0;
    const double r1 = pi * (1.0 / 248 + 0.5161290322580645);
    const double r2 = r1 + two_pi;
    // Tries up to three starting angles for l and takes the first result inside one turn from r1,
    // about 93.6 degrees, to r2. Below the range it restarts from 2.5 pi, above it from pi / 2;
    // the third result is taken wherever it falls.
    for (int n = 1;; ++n) {
      double lt = big_l;
      // Supplies the multiple of pi that the arctangent loses. From a start of pi / 2 it is 0
      // where the cosine is positive and pi where it is negative; from 1.5 pi it is 2 pi or pi.
      const double fac = big_l - std::sin(big_l) * sign(1, std::cos(p21 * big_l + dl)) * pi / 2;
      // The turn of the earth during the pass depends on l, and l depends on that turn through g,
      // so the two are repeated until they agree.
      for (int pass = 0; pass < 101; ++pass) {
        g = p21 * lt + dl;
        if (std::abs(std::cos(g)) < 1e-7) {
          l = lt;
          break;
        }
        l = std::atan(((1 - es) * std::tan(f) * si + std::sin(g) * ci) / std::cos(g)) + fac;
        if (std::abs(std::abs(lt) - std::abs(l)) < 1e-7) break;
        lt = l;
      }
      if (n >= 3 || (r1 < l && l < r2)) break;
      big_l = l <= r1 ? 2.5 * pi : pi / 2;
    }
    const double fpp = clamped_asin(((1 - es) * ci * std::sin(f) - std::cos(f) * std::sin(g) * si) /
                                    std::sqrt(1 - es * square(std::sin(f))));
    const double tt = std::log(std::tan(fpp / 2 + pi / 4));
    const double s = s_at(l);
    const double r = std::sqrt(xj * xj + s * s);
    return {p[6] + a * (b * l + a2 * std::sin(2 * l) + a4 * std::sin(4 * l) - s * tt / r),
            p[7] + a * (c1 * std::sin(l) + c3 * std::sin(3 * l) + xj * tt / r)};
  }
  const double x = in.x - p[6];
  const double y = in.y - p[7];
  double l = (x / a) / b;
  double s = 0;
  // The distortion s depends on the same l that is being solved for, so each pass takes s from the
  // previous estimate.
  for (int pass = 0; pass < 100; ++pass) {
    const double previous = l;
    s = s_at(l);
    l = ((y / a) * s / xj + x / a - a2 * std::sin(2 * l) - a4 * std::sin(4 * l) -
         (s / xj) * (c1 * std::sin(l) + c3 * std::sin(3 * l))) /
        b;
    if (std::abs(l - previous) < 1e-7) break;
  }
  const double big_f = std::exp(std::sqrt(1 + s * s / (xj * xj)) *
                                (y / a - c1 * std::sin(l) - c3 * std::sin(3 * l)));
  const double fpp = 2 * (std::atan(big_f) - pi / 4);
  const double dd = square(std::sin(l));
  // The next formula divides by this cosine and takes the tangent of l, so the angle is moved off
  // the quarter turn by a hair.
  if (std::abs(std::cos(l)) < 1e-7) l -= 1e-7;
  const double k = std::sin(fpp);
  double lt = std::atan(((1 - k * k / (1 - es)) * std::tan(l) * ci -
                         si * k * std::sqrt((1 + q * dd) * (1 - k * k) - u * k * k) / std::cos(l)) /
                        (1 - k * k * (1 + u)));
  // Puts the arctangent into the right half turn. Where the cosine of l is negative, half a turn
  // is taken off a positive lt and added to a negative one: 0.3 becomes 0.3 - pi, and -0.3 becomes
  // pi - 0.3.
  const double s1 = lt < 0 ? -1 : 1;
  const double s2 = std::cos(l) < 0 ? -1 : 1;
  lt -= (1 - s2) * (pi / 2) * s1;
  // Takes off what the earth turned while the satellite moved through l.
  const double dl = lt - p21 * l;
  const double f =
      std::abs(si) < 1e-7
          ? clamped_asin(k / std::sqrt(square(1 - es) + es * k * k))
          : std::atan((std::cos(lt) * std::tan(l) - std::sin(lt) * ci) / ((1 - es) * si));
  return {adjust(dl + node), f};
}

// One projection under test. The same parameters go to the library and to the written-out
// formulas, so a mistake in their order cannot hide on one side.
struct Case {
  std::string_view name;
  Code code;
  Parameters parameters;
  Formulas formulas;
  double centre = 0;  ///< The meridian that the longitudes of the points are taken around.
  Box region = {-180, -90, 180, 90};  ///< Of the points, in degrees, longitudes from the centre.
};

// clang-format off
const Case cases[] = {
    {"equidistant conic, two parallels", Code::equidistant_conic,
     {clarke_a, clarke_es, -96 * degree, 23 * degree, 29.5 * degree, 45.5 * degree, 10, 20, 0, 0, 0, 0, 0, 0, 1},
     equidistant_conic},
    {"simple conic, one parallel, axes", Code::simple_conic,
     {clarke_a, clarke_b, 135 * degree, -20 * degree, -30 * degree, 80 * degree, -5, 7},
     equidistant_conic},
    {"southern equidistant conic", Code::equidistant_conic,
     {6378137, 0.00669438, 20 * degree, -30 * degree, -20 * degree, -50 * degree, 0, 0, 0, 0, 0, 0, 0, 0, 1},
     equidistant_conic},
    {"Bonne", Code::bonne, {clarke_a, clarke_es, -75 * degree, 40 * degree, 0, 0, 0, 0, 0, 10, 20}, bonne},
    {"southern Bonne", Code::bonne, {clarke_a, clarke_es, 135 * degree, -25 * degree, 0, 0, 0, 0, 0, -10, 0}, bonne},
    {"sinusoidal Bonne", Code::bonne, {clarke_a, clarke_es, 5 * degree, 0, 0, 0, 0, 0, 0, 100, 200}, bonne},
    {"Alaska E", Code::alaska_e, {1, 2, 3, 4, 5}, alaska_e},
    {"Hotine by two points", Code::oblique_mercator,
     {clarke_a, clarke_es, 0.9996, 0, 0, 40 * degree, 4e6, 5e5, -122.3 * degree, 47.5 * degree, -80.2 * degree, 25.7 * degree, 0},
     hotine},
    {"Hotine by two points across the seam", Code::oblique_mercator,
     {clarke_a, clarke_b, 1, 0, 0, 40 * degree, 0, 0, 170 * degree, 30 * degree, -170 * degree, 50 * degree, 0},
     hotine},
    {"Hotine by azimuth", Code::oblique_mercator,
     {clarke_a, clarke_es, 0.9996, 39, -125 * degree, 45 * degree, 10, 20, 0, 0, 0, 0, 1},
     hotine},
    // Its D computes as 1 less one bit.
    {"Hotine by azimuth from the equator", Code::oblique_mercator,
     {6378137, 0.0066943800229, 1, 30, 20 * degree, 0, 0, 0, 0, 0, 0, 0, 1}, hotine},
    {"southern Hotine by azimuth", Code::oblique_mercator,
     {6378137, 0.00669438, 1, -60, 140 * degree, -30 * degree, 0, 0, 0, 0, 0, 0, 2},
     hotine},
    {"RSO Brunei", Code::rso, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, rso, 109.68552019444445, {-90, -80, 90, 80}},
    {"RSO Malaysia", Code::rso, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, rso, 105.236442875, {-90, -80, 90, 80}},
    {"Cassini", Code::cassini, {clarke_a, clarke_es, -75 * degree, 40 * degree, 0, 0, 0, 0, 0, 10, 20}, cassini, -75},
    {"Cassini on a sphere", Code::cassini, {6370997, 0, -96 * degree, 40 * degree, 0, 0, 0, 0, 0, 10, 20}, cassini},
    {"New Zealand", Code::new_zealand_grid, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, new_zealand, 173},
    {"Alaska grid", Code::alaska_grid, {clarke_a, clarke_es}, alaska_grid, -152},
    {"Alaska grid on a sphere", Code::alaska_grid, {6370997, 0}, alaska_grid, -152},
    {"space oblique, Landsat 1", Code::space_oblique_mercator,
     {clarke_a, clarke_es, 1, 15, 0, 0, 10, 20}, space_oblique, -73, {-5, -89, 5, 89}},
    {"space oblique, Landsat 5", Code::space_oblique_mercator,
     {6378137, 0.00669438, 4.9999999999, 120, 0, 0, 0, 0}, space_oblique},
};
// clang-format on

Outcome<ProjectionPtr> additional(Code code, const Parameters& parameters, Step step) {
  // Builds one direction only, so a test of both needs two projections.
  const Setup setup{.code = code, .zone = 62, .parameters = parameters};
  return step == Step::inverse ? ADDPRI(setup) : ADDPRF(setup);
}

// A failure is recorded with the name of the case and comes back as a null pointer; the caller
// must check it before use.
ProjectionPtr made(const Case& given, Step step) {
  auto projection = additional(given.code, given.parameters, step);
  EXPECT_TRUE(projection) << given.name;
  return projection ? std::move(*projection) : nullptr;
}

/// The points of a grid with a step that meets no line of symmetry by chance, with the poles and
/// the seam of the centre meridian.
std::vector<Geographic> globe(const Case& given) {
  std::vector<Geographic> points;
  const Box& r = given.region;
  // The steps do not divide the region evenly, so the loops stop short of its far edges: over 360
  // degrees a step is 9.65 and the last longitude lies about 2.9 short of the seam. The north pole
  // and the seam have to be added by hand below.
  for (double lon = r.xmin; lon <= r.xmax; lon += (r.xmax - r.xmin) / 37.3) {
    for (double lat = r.ymin; lat <= r.ymax; lat += (r.ymax - r.ymin) / 29.7) {
      points.push_back({(given.centre + lon) * degree, lat * degree});
    }
    if (r.ymax == 90) points.push_back({(given.centre + lon) * degree, half_pi});
    if (r.ymin == -90) points.push_back({(given.centre + lon) * degree, -half_pi});
  }
  if (r.xmax == 180) {
    // The seam is taken from both sides, as the same places written with longitudes one full turn
    // apart.
    for (double lat = -89.5; lat <= 89.5; lat += 7.9) {
      points.push_back({(given.centre + 180) * degree, lat * degree});
      points.push_back({(given.centre - 180) * degree, lat * degree});
    }
  }
  return points;
}

// Relative for values above 1 and absolute below: with 1e-9, a coordinate of 4000000 may be off by
// 0.004. A NaN is never near anything, because the comparison is false.
bool near(double got, double wanted, double tolerance) {
  return std::abs(got - wanted) <= tolerance * std::max(1.0, std::abs(wanted));
}

// Each point goes forward through both sides; then the place from the formulas, not the library's
// own, goes back through both. The two directions are thus judged apart, and an error in one
// cannot cancel an error in the other.
TEST(AdditionalProjections, FollowTheirFormulasOverTheGlobeBothWays) {
  for (const Case& given : cases) {
    SCOPED_TRACE(given.name);
    const ProjectionPtr forward = made(given, Step::forward);
    const ProjectionPtr inverse = made(given, Step::inverse);
    ASSERT_TRUE(forward && inverse);
    int compared = 0;
    std::vector<std::string> misses;
    for (const Geographic point : globe(given)) {
      const std::string at =
          fmt::format("({}, {})", PRJR2D(point.longitude) - given.centre, PRJR2D(point.latitude));
      const Point wanted =
          given.formulas(given.parameters, false, {point.longitude, point.latitude});
      // The sum is finite only if both coordinates are, so points where the formulas break down
      // are left out of the comparison.
      if (!std::isfinite(wanted.x + wanted.y)) continue;
      const auto place = forward->forward(point);
      if (!place) {
        // Misses are collected rather than reported one by one, so that a failing case lists them
        // together.
        misses.push_back(at + " fails");
        continue;
      }
      if (!near(place->x, wanted.x, 1e-9) || !near(place->y, wanted.y, 1e-9)) {
        misses.push_back(fmt::format("{}: ({:.6f}, {:.6f}) against ({:.6f}, {:.6f})", at, place->x,
                                     place->y, wanted.x, wanted.y));
      }
      // The way back is compared with what the formulas give, not with the point it started from:
      // truncated series far from the centre need not return there.
      const Point earth = given.formulas(given.parameters, true, wanted);
      if (!std::isfinite(earth.x + earth.y) || std::abs(earth.y) > half_pi + 1e-6) continue;
      const auto back = inverse->inverse(wanted);
      if (!back) {
        // Refused where the formulas' iteration gives up on a point that does not lead back.
        const Point again = given.formulas(given.parameters, false, earth);
        // A refusal counts as a miss only if the formulas' answer maps to within a meter of the
        // place, that is, if there was a good answer to give.
        if (std::hypot(again.x - wanted.x, again.y - wanted.y) < 1) {
          misses.push_back(at + " fails back");
        }
        continue;
      }
      // The longitude counts by its length on the ground; next to a pole, where the last bits
      // of the formulas decide it, the latitude alone counts, and that less strictly.
      const bool by_pole = std::abs(std::abs(earth.y) - half_pi) < 1e-6;
      // The longitudes are compared by their wrapped difference, so that 180 and -180 degrees
      // agree, and scaled by the cosine of the latitude.
      if (!near(back->latitude, earth.y, by_pole ? 1e-7 : 1e-9) ||
          (!by_pole && !near(wrapped(back->longitude - earth.x) * std::cos(earth.y), 0, 1e-9))) {
        misses.push_back(fmt::format("{} back: ({:.12f}, {:.12f}) against ({:.12f}, {:.12f})", at,
                                     PRJR2D(back->longitude), PRJR2D(back->latitude),
                                     PRJR2D(earth.x), PRJR2D(earth.y)));
      }
      ++compared;
    }
    // Guards against the skips above: without it a case whose points were nearly all left out
    // would pass.
    EXPECT_GT(compared, 100);
    EXPECT_THAT(misses, testing::IsEmpty());
  }
}

/// The place of `point`, in radians, on the map.
Point on_map(Code code, const Parameters& parameters, Point point) {
  const auto map = additional(code, parameters, Step::forward);
  EXPECT_TRUE(map);
  const auto place = (*map)->forward({point.x, point.y});
  // A point that fails is recorded, and the origin of the map is returned so that the test can go
  // on.
  EXPECT_TRUE(place) << point.x << ' ' << point.y;
  return place.value_or(Point{});
}

TEST(AdditionalProjections, KeepTheirSpecialPoints) {
  constexpr double r = 6370997;
  constexpr double axis_limit = 4503599627370496.0;
  const Parameters bonne40{clarke_a, clarke_es, -75 * degree, 40 * degree, 0, 0, 0, 0, 0, 10, 20};
  // An azimuth of 90 degrees from latitude zero on a sphere lays the central line along the
  // equator, so its starting point must land on the bare offsets, 10 and 20.
  const Parameters equator_line{r, 0, 1, 90, 30 * degree, 0, 10, 20, 0, 0, 0, 0, 1};
  const Parameters meridian_line{r, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const Parameters cassini_sphere{r, 0, -96 * degree, 40 * degree, 0, 0, 0, 0, 0, 10, 20};
  const Parameters conic{clarke_a,
                         clarke_es,
                         -96 * degree,
                         23 * degree,
                         29.5 * degree,
                         45.5 * degree,
                         10,
                         20,
                         0,
                         0,
                         0,
                         0,
                         0,
                         0,
                         1};
  // A second axis of exactly 1 is the boundary of axis_rule: these two sets check that the library
  // too reads it as an axis of one meter and not as a squared eccentricity.
  const Parameters flat_cassini{clarke_a, 1.0, -75 * degree, 40 * degree};
  const Parameters flat_conic{clarke_a, 1.0, 0, 30 * degree, 30 * degree};
  const Parameters malaysia{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  // Its sine is 1 - 5e-11, inside the limit of 1 - 1e-10 past which Bonne sets x to zero.
  const double nearly_pole = std::asin(1 - 5e-11);
  const double nz = 57.295779515;
  struct Case {
    std::string_view what;
    Code code;
    Parameters parameters;
    Point point;
    Point place;
    double tolerance;  ///< In meters.
  };
  // clang-format off
  const Case cases[] = {
      {"Bonne at the pole", Code::bonne, bonne40, {105 * degree, half_pi}, bonne(bonne40, false, {105 * degree, half_pi}), 1e-9},
      {"Bonne within 1e-10 of the pole in sine", Code::bonne, bonne40, {105 * degree, nearly_pole},
       bonne(bonne40, false, {105 * degree, nearly_pole}), 1e-6},
      {"Hotine along the equator, its centre", Code::oblique_mercator, equator_line, {30 * degree, 0}, {10, 20}, 1e-9},
      {"Hotine along a meridian, east of it", Code::oblique_mercator, meridian_line, {half_pi, 0}, {-axis_limit, r * half_pi}, 1e-6},
      {"Hotine along a meridian, west of it", Code::oblique_mercator, meridian_line, {-half_pi, 0}, {axis_limit, -r * half_pi}, 1e-6},
      {"Cassini on a sphere, a quarter turn east", Code::cassini, cassini_sphere, {-96 * degree + half_pi, 0},
       {10 + r * 1.5707963110869332, 20 - r * 40 * degree}, 1e-6},
      {"Cassini, a second axis of one meter", Code::cassini, flat_cassini, {-70 * degree, 45 * degree},
       cassini(flat_cassini, false, {-70 * degree, 45 * degree}), 1},
      {"conic, a second axis of one meter", Code::simple_conic, flat_conic, {10 * degree, 45 * degree},
       equidistant_conic(flat_conic, false, {10 * degree, 45 * degree}), 1e-6},
      {"conic, forty radians east", Code::equidistant_conic, conic, {-96 * degree + 40, 35 * degree},
       equidistant_conic(conic, false, {-96 * degree + 40, 35 * degree}), 1e-6},
      {"RSO Malaysia, its meridian on the equator", Code::rso, malaysia, {105.236442875 * degree, 0}, {804670.24, 19.01}, 5e-3},
      {"New Zealand, its origin", Code::new_zealand_grid, {}, {173 / nz, -41 / nz}, {2510000, 6023150}, 1e-6},
      {"Alaska, its centre", Code::alaska_grid, {clarke_a, clarke_es}, {-152 * degree, 64 * degree}, {0, 0}, 1e-6},
  };
  // clang-format on
  for (const Case& given : cases) {
    SCOPED_TRACE(given.what);
    const Point place = on_map(given.code, given.parameters, given.point);
    EXPECT_NEAR(place.x, given.place.x, given.tolerance);
    EXPECT_NEAR(place.y, given.place.y, given.tolerance);
  }
}

// A turn of 0.6 on the map, beyond the wedge that the earth fills, is 34 radians of longitude.
TEST(AdditionalProjections, BringTheLongitudeOfAConicPlaceIntoOneTurn) {
  const Parameters conic{clarke_a, clarke_es, 0, 0, 1 * degree};
  const double n = std::sin(1 * degree);
  const double origin_radius =
      clarke_a * (meridian(clarke_es, 1 * degree) + parallel_radius(clarke_es, 1 * degree) / n);
  // A place at the origin's own radius, turned by 0.6. It therefore lies at latitude zero, and
  // only its longitude is far out of range.
  const Point place{origin_radius * std::sin(0.6), origin_radius * (1 - std::cos(0.6))};
  const Point wanted = equidistant_conic(conic, true, place);
  const auto back = (*additional(Code::simple_conic, conic, Step::inverse))->inverse(place);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->longitude, wanted.x, 1e-9);
  EXPECT_NEAR(back->latitude, wanted.y, 1e-9);
}

TEST(AdditionalProjections, ComeBackToTheirOriginsExactly) {
  const auto new_zealand = additional(Code::new_zealand_grid, {}, Step::inverse);
  const auto origin = (*new_zealand)->inverse({2510000, 6023150});
  // Exact equality is meant here: both inverses return their origin before any series or iteration
  // can round it.
  EXPECT_EQ(origin->longitude, 173 / 57.295779515);
  EXPECT_EQ(origin->latitude, -41 / 57.295779515);
  const auto alaska = additional(Code::alaska_grid, {clarke_a, clarke_es}, Step::inverse);
  const auto centre = (*alaska)->inverse({0, 0});
  EXPECT_EQ(centre->longitude, -2.652900463031381);
  EXPECT_EQ(centre->latitude, 1.117010721276371);
}

// The iteration's last estimate there maps to a place some thousands of kilometers away.
TEST(AdditionalProjections, RefuseAnAlaskanPlaceWhoseIterationDoesNotSettle) {
  const Parameters clarke{clarke_a, clarke_es};
  const Point place{-24160000, -3020000};
  const Point estimate = alaska_grid(clarke, true, place);
  const Point again = alaska_grid(clarke, false, estimate);
  // Shows first that the place is what the test needs: the formulas' last estimate maps over 1000
  // kilometers away from it. The library must then refuse the place instead of returning such an
  // estimate.
  EXPECT_GT(std::hypot(again.x - place.x, again.y - place.y), 1e6);
  const auto alaska = additional(Code::alaska_grid, clarke, Step::inverse);
  EXPECT_FALSE((*alaska)->inverse(place));
}

TEST(AdditionalProjections, TakeTheWholeNumbersOfTheLandsatVehicleAndPath) {
  const auto at = [](double vehicle, double path, double b) {
    return on_map(Code::space_oblique_mercator, {clarke_a, b, vehicle, path},
                  {-73 * degree, 40 * degree});
  };
  const Point fourth = at(4, 15, clarke_es);
  // Exact equality holds because the numbers are made whole before use: 3.99999999999 and
  // 14.99999999999 lead to the same constants as 4 and 15. Vehicle 3 has the early orbit and must
  // differ; 5 shares the orbit of 4.
  EXPECT_EQ(at(3.99999999999, 14.99999999999, clarke_es).x, fourth.x);
  EXPECT_NE(at(3, 15, clarke_es).x, fourth.x);
  EXPECT_EQ(at(5, 15, clarke_es).x, fourth.x);
  // The second axis in place of the squared eccentricity describes the same earth.
  EXPECT_NEAR(at(4, 15, clarke_b).x, fourth.x, 1e-6);
  EXPECT_NEAR(at(4, 15, clarke_b).y, fourth.y, 1e-6);
}

class AdditionalProjectionSides : public ProjectionTest {};

TEST_F(AdditionalProjectionSides, EndTheCommandForAnRSOAreaOtherThanBruneiOrMalaysia) {
  for (const Step step : {Step::forward, Step::inverse}) {
    // Cleared for each direction, since the list of fatal messages must hold exactly one. The 15
    // in that message counts from one, so it is the p[14] set to 3 here.
    messages_.clear();
    EXPECT_THROW((void)additional(Code::rso, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, step),
                 CommandAborted);
    EXPECT_THAT(messages_.texts(MessageKind::fatal),
                testing::ElementsAre("Undefined Area PPARM(15) in PRJRSO"));
  }
}

// Each side keeps its own constants, so a point taken from one Bonne map to another lands where
// the formulas of the two take it through the earth.
TEST_F(AdditionalProjectionSides, TakeAPointFromOneBonneMapToAnother) {
  load(Side::input, "PROJECTION BONNE/PARAMETERS/-75.0/40.0/10/20");
  load(Side::output, "PROJECTION BONNE/PARAMETERS/-60.0/-25.0/0/0");
  // What the commands give in order goes to separate places here: the two angles to p[2] and p[3],
  // the offsets 10 and 20 to p[9] and p[10].
  const Parameters from{clarke_a, clarke_es, -75 * degree, 40 * degree, 0, 0, 0, 0, 0, 10, 20};
  const Parameters to{clarke_a, clarke_es, -60 * degree, -25 * degree};
  for (const Point point : {Point{-80, 30}, Point{-50, -10}, Point{-75, 40}, Point{-100, 60}}) {
    SCOPED_TRACE(fmt::format("{} {}", point.x, point.y));
    Point place = bonne(from, false, {point.x * degree, point.y * degree});
    // Must come before the call to PRJPNT, which replaces `place` with its result. The point goes
    // back to the earth through the first map's formulas and out through the second's.
    const Point wanted = bonne(to, false, bonne(from, true, place));
    ASSERT_EQ(PRJPNT(place), TransformStatus::ok) << messages_.text();
    EXPECT_NEAR(place.x, wanted.x, 1e-6);
    EXPECT_NEAR(place.y, wanted.y, 1e-6);
  }
}

}  // namespace
}  // namespace zor::project
