// The conic, Mercator, stereographic and state-plane projections against their formulas, written
// out here a second time in the plainest form (Snyder's manual), forward over the whole globe and
// back from the places the plain formulas give.
#include <cmath>
#include <functional>
#include <map>

#include <fmt/format.h>

#include "project/definitions.h"
#include "project/formulas/units.h"
#include "project/projections/projection.h"
#include "project/projections/spheroid_setup.h"
#include "project/projections/state_plane.h"
#include "project/transform/transformation.h"

namespace zor::project {
namespace {

using Code = ProjectionCode;

// Semi-major axes are in meters, and the es values are squared eccentricities, 1 - (b/a)^2.
// Earth::of takes a second parameter of at most 1 as such a value.
constexpr double clarke_a = 6378206.4;
constexpr double clarke_es = 0.006768657997291094;
constexpr double grs80_a = 6378137;
constexpr double grs80_es = 0.0066943800229;
constexpr double radius = 6370997;

double rad(double degrees) { return degrees * std::numbers::pi / 180; }
double deg(double radians) { return radians * 180 / std::numbers::pi; }

/// Packed DMS, as the parameters hold it, in radians.
double unpacked(double packed) {
  // The sign is set aside so that floor works on the magnitude: -365211.6315 splits into 36
  // degrees, 52 minutes and 11.6315 seconds, and the sign comes back at the end. Minutes above 59
  // are not refused here: 206100 would give 21 degrees 1 minute, where the library is expected to
  // report an error.
  const double sign = packed < 0 ? -1 : 1;
  const double v = std::abs(packed);
  const double d = std::floor(v / 10000);
  const double m = std::floor((v - d * 10000) / 100);
  return sign * rad(d + m / 60 + (v - d * 10000 - m * 100) / 3600);
}

// Brings a longitude in radians between -pi and pi by whole turns, so 200 degrees becomes -160.
// Both ends are left as they are, so -180 and 180 degrees fall on opposite edges of a map.
double wrap(double longitude) {
  while (longitude > std::numbers::pi)
    longitude -= 2 * std::numbers::pi;
  while (longitude < -std::numbers::pi)
    longitude += 2 * std::numbers::pi;
  return longitude;
}

/// The spheroid as the first two parameters give it.
struct Earth {
  // Semi-major axis, in meters.
  double a;
  // Squared eccentricity; zero is a sphere.
  double es;
  double e() const { return std::sqrt(es); }

  // The order of the tests decides the meaning. Without a positive p[0] the answer is Clarke's
  // spheroid and p[1] is ignored. Otherwise p[1] is nothing (a sphere), a squared eccentricity up
  // to 1, or above that the semi-minor axis: 6378137 with 6356752.314 gives es of about 0.00669.
  static Earth of(const Parameters& p) {
    if (p[0] <= 0) return {clarke_a, clarke_es};
    if (p[1] <= 0) return {p[0], 0};
    if (p[1] <= 1) return {p[0], p[1]};
    return {p[0], 1 - (p[1] / p[0]) * (p[1] / p[0])};
  }
  // Radius of the parallel at phi divided by a: 1 at the equator, falling to 0 at the poles.
  double m(double phi) const {
    return std::cos(phi) / std::sqrt(1 - es * std::sin(phi) * std::sin(phi));
  }
  // Equals 1 at the equator, shrinks to 0 at the north pole and grows without bound towards the
  // south pole. Mercator takes its negative logarithm as northing, and Lambert raises it to the
  // power n for the radius of a parallel. On a sphere the divisor is 1.
  double t(double phi) const {
    const double s = e() * std::sin(phi);
    return std::tan(std::numbers::pi / 4 - phi / 2) / std::pow((1 - s) / (1 + s), e() / 2);
  }
  double q(double phi) const {
    const double s = std::sin(phi);
    // The general form divides by 2e and would be 0/0 on a sphere. As e goes to 0 its logarithm
    // term tends to s, which with the first term makes 2s.
    if (e() < 1e-7) return 2 * s;
    return (1 - es) * (s / (1 - es * s * s) - std::log((1 - e() * s) / (1 + e() * s)) / (2 * e()));
  }
  /// The meridian distance over a.
  double M(double phi) const {
    // A series in es, cut off after the third power. With es = 0 the first coefficient is 1 and
    // the others vanish, so the distance is phi itself.
    const double e0 = 1 - es / 4 - 3 * es * es / 64 - 5 * es * es * es / 256;
    const double e1 = 3 * es / 8 + 3 * es * es / 32 + 45 * es * es * es / 1024;
    const double e2 = 15 * es * es / 256 + 45 * es * es * es / 1024;
    const double e3 = 35 * es * es * es / 3072;
    return e0 * phi - e1 * std::sin(2 * phi) + e2 * std::sin(4 * phi) - e3 * std::sin(6 * phi);
  }
};

using Formula = std::function<std::optional<Point>(const Parameters&, Geographic)>;

// Shared last step of the conics: rho is the radius of the point's parallel, rho0 that of the
// origin's. The longitude difference is wrapped before it is multiplied by n, because n is a
// fraction and whole turns would no longer cancel: with the central meridian at 135 degrees,
// longitude -180 is 45 degrees east of it, not 315 west. A cone open to the south has negative n,
// rho and rho0, and the same signs still hold.
Point on_cone(const Parameters& p, double n, double rho0, double rho, double lambda) {
  const double theta = n * wrap(lambda - unpacked(p[4]));
  return {p[6] + rho * std::sin(theta), p[7] + rho0 - rho * std::cos(theta)};
}

std::optional<Point> albers(const Parameters& p, Geographic g) {
  const Earth earth = Earth::of(p);
  const double phi1 = unpacked(p[2]);
  const double phi2 = unpacked(p[3]);
  const double m1 = earth.m(phi1);
  const double q1 = earth.q(phi1);
  // With equal parallels the quotient would be 0/0, so the cone constant is the sine of the single
  // parallel.
  const double n = std::abs(phi1 - phi2) < 1e-10
                       ? std::sin(phi1)
                       : (m1 * m1 - earth.m(phi2) * earth.m(phi2)) / (earth.q(phi2) - q1);
  // Chosen so that the radius at phi1 comes out as a * m1 / n, which makes the map true to scale
  // along that parallel.
  const double c = m1 * m1 + n * q1;
  const auto rho = [&](double phi) { return earth.a * std::sqrt(c - n * earth.q(phi)) / n; };
  return on_cone(p, n, rho(unpacked(p[5])), rho(g.latitude), g.longitude);
}

std::optional<Point> lambert(const Parameters& p, Geographic g) {
  const Earth earth = Earth::of(p);
  const double phi1 = unpacked(p[2]);
  const double phi2 = unpacked(p[3]);
  // Equal parallels would give log(1) / log(1), so they take the sine, as in albers.
  const double n = std::abs(phi1 - phi2) < 1e-10 ? std::sin(phi1)
                                                 : std::log(earth.m(phi1) / earth.m(phi2)) /
                                                       std::log(earth.t(phi1) / earth.t(phi2));
  // Scales the radius so that at phi1 the powers of t cancel and a * m(phi1) / n is left.
  const double f = earth.m(phi1) / (n * std::pow(earth.t(phi1), n));
  const auto rho = [&](double phi) {
    // Puts the pole exactly at the apex instead of leaving a small remainder from the rounding of
    // pi / 2. It also serves an origin at the pole, such as the latitude -900000 among the cases.
    if (std::abs(std::abs(phi) - std::numbers::pi / 2) <= 1e-10) return 0.0;
    return earth.a * f * std::pow(earth.t(phi), n);
  };
  // The pole on the far side of the cone lies at infinity. With n positive the latitude -90 gives
  // a negative product and no place; with n negative it is the north pole that drops out.
  if (std::abs(std::abs(g.latitude) - std::numbers::pi / 2) <= 1e-10 && g.latitude * n <= 0) {
    return std::nullopt;
  }
  return on_cone(p, n, rho(unpacked(p[5])), rho(g.latitude), g.longitude);
}

std::optional<Point> polyconic(const Parameters& p, Geographic g) {
  const Earth earth = Earth::of(p);
  const double dl = wrap(g.longitude - unpacked(p[4]));
  const double m0 = earth.M(unpacked(p[5]));
  const double phi = g.latitude;
  // The cotangent below has no value on the equator. There the parallel is a straight line, x is
  // the plain arc a * dl, and the meridian distance is taken as zero.
  if (std::abs(phi) <= 1e-7) return Point{p[6] + earth.a * dl, p[7] - earth.a * m0};
  // This e is the angle through which the parallel is bent, not the eccentricity.
  const double e = dl * std::sin(phi);
  const double cot = earth.m(phi) / std::sin(phi);
  return Point{p[6] + earth.a * cot * std::sin(e),
               p[7] + earth.a * (earth.M(phi) - m0 + cot * (1 - std::cos(e)))};
}

std::optional<Point> equidistant(const Parameters& p, Geographic g) {
  const Earth earth = Earth::of(p);
  const double phi1 = unpacked(p[2]);
  const double phi2 = unpacked(p[3]);
  const double m1 = earth.m(phi1);
  // p[8] chooses the form: zero means one standard parallel, and p[3] has no part in the result.
  // The case with 400000 and -100000 and a zero there therefore uses sin(40 degrees).
  const double n = p[8] == 0 || std::abs(phi1 - phi2) < 1e-10
                       ? std::sin(phi1)
                       : (m1 - earth.m(phi2)) / (earth.M(phi2) - earth.M(phi1));
  // The distance of the apex in units of a. It makes the radius at phi1 equal a * m1 / n, and from
  // there the radius changes by exactly the meridian distance.
  const double big_g = earth.M(phi1) + m1 / n;
  const auto rho = [&](double phi) { return earth.a * (big_g - earth.M(phi)); };
  return on_cone(p, n, rho(unpacked(p[5])), rho(g.latitude), g.longitude);
}

std::optional<Point> mercator(const Parameters& p, Geographic g) {
  const Earth earth = Earth::of(p);
  if (std::abs(std::abs(g.latitude) - std::numbers::pi / 2) <= 1e-10) return std::nullopt;
  // p[5] is the latitude of true scale here, not an origin: it only stretches both axes, and y
  // equals the false northing at the equator, where t is 1.
  const double m1 = earth.m(unpacked(p[5]));
  return Point{p[6] + earth.a * m1 * wrap(g.longitude - unpacked(p[4])),
               p[7] - earth.a * m1 * std::log(earth.t(g.latitude))};
}

std::optional<Point> transverse(const Parameters& p, Geographic g) {
  const Earth earth = Earth::of(p);
  // The third parameter is the scale on the central meridian here, not a packed angle as in the
  // conics.
  const double k0 = p[2];
  const double a = earth.a;
  const double dl = wrap(g.longitude - unpacked(p[4]));
  const double phi = g.latitude;
  const double phi0 = unpacked(p[5]);
  // Nearly round spheroids also take the spherical form. A semi-minor axis 1e-5 m short of 6378137
  // gives e of about 1.8e-6, below the limit, so that case runs through this branch although its
  // second parameter is not zero.
  if (earth.e() < 1e-5) {
    const double b = std::cos(phi) * std::sin(dl);
    // b reaches 1 or -1 on the equator a quarter turn from the central meridian, where the
    // logarithm below is infinite.
    if (std::abs(std::abs(b) - 1) <= 1e-10) return std::nullopt;
    // The arc cosine of the rule loses half the digits near the equator; this is its other form.
    const double c = std::atan2(std::tan(phi), std::cos(dl));
    return Point{p[6] + 0.5 * a * k0 * std::log((1 + b) / (1 - b)), p[7] + a * k0 * (c - phi0)};
  }
  // The second eccentricity squared, es / (1 - es).
  const double ep2 = earth.es / (1 - earth.es);
  const double aa = dl * std::cos(phi);
  const double a2 = aa * aa;
  const double c = ep2 * std::cos(phi) * std::cos(phi);
  const double t = std::tan(phi) * std::tan(phi);
  const double n = a / std::sqrt(1 - earth.es * std::sin(phi) * std::sin(phi));
  // The series runs to the fifth power of aa in x and the sixth in y, so it holds only near the
  // central meridian. That is why the ellipsoidal cases stay within 8 degrees of it, and the UTM
  // case within 6.
  return Point{
      p[6] + k0 * n * aa *
                 (1 + a2 / 6 * (1 - t + c + a2 / 20 * (5 - 18 * t + t * t + 72 * c - 58 * ep2))),
      p[7] + k0 * (a * earth.M(phi) - a * earth.M(phi0) +
                   n * std::tan(phi) * a2 *
                       (0.5 + a2 / 24 *
                                  (5 - t + 9 * c + 4 * c * c +
                                   a2 / 30 * (61 - 58 * t + t * t + 600 * c - 330 * ep2))))};
}

std::optional<Point> polar(const Parameters& p, Geographic g) {
  const Earth earth = Earth::of(p);
  // The sign of p[5] picks the pole. A southern map is worked out as a northern one with latitude
  // and longitude negated, then both coordinates are negated back: x keeps its sense, while y
  // grows away from the pole along the central meridian instead of falling.
  const double f = p[5] < 0 ? -1 : 1;
  const double c1 = f * wrap(g.longitude - unpacked(p[4]));
  const double t = earth.t(f * g.latitude);
  double rho = 0;
  // With true scale at the pole itself, m and t of that latitude are both 0 and their ratio is
  // undefined, so the limit is written out below. For -710000, f is -1 and phis becomes +71
  // degrees.
  if (std::abs(p[5]) != 900000) {
    const double phis = f * unpacked(p[5]);
    rho = earth.a * earth.m(phis) * t / earth.t(phis);
  } else {
    const double e = earth.e();
    const double e4 =
        p[0] > 0 && p[1] <= 0 ? 1 : std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
    rho = 2 * earth.a * t / e4;
  }
  return Point{p[6] + f * rho * std::sin(c1), p[7] - f * rho * std::cos(c1)};
}

std::optional<Point> stereographic(const Parameters& p, Geographic g) {
  // This projection is a sphere throughout: without a radius it falls back on 6370997 m, not on
  // Clarke's spheroid, and p[1] is not read. Its centre in p[4] and p[5] is in radians, not
  // packed.
  const double r = p[0] > 0 ? p[0] : radius;
  const double dl = wrap(g.longitude - p[4]);
  const double phi0 = p[5];
  const double cos_c =
      std::sin(phi0) * std::sin(g.latitude) + std::cos(phi0) * std::cos(g.latitude) * std::cos(dl);
  // At the antipode of the centre cos_c is -1 and the scale would divide by zero.
  if (std::abs(1 + cos_c) <= 1e-10) return std::nullopt;
  const double k = 2 / (1 + cos_c);
  return Point{p[6] + r * k * std::cos(g.latitude) * std::sin(dl),
               p[7] + r * k *
                          (std::cos(phi0) * std::sin(g.latitude) -
                           std::sin(phi0) * std::cos(g.latitude) * std::cos(dl))};
}

// One projection with its parameters, the written-out formula it must agree with, and the region
// where the two are compared. The regions leave out most poles that have no place, and the far
// meridians where a series or an inverse would not hold.
struct Case {
  Code code;
  Parameters parameters;
  // Takes the same parameters as the library, except for UTM, whose formula is given the
  // transverse Mercator set.
  Formula formula;
  Box region;               ///< In degrees.
  double tolerance = 1e-6;  ///< In meters.
  double way_back = 1e-9;  ///< In radians; the series of the ellipsoidal transverse Mercator drift.
};

/// UTM zone 18, and the transverse Mercator that it is.
const Parameters utm_18{clarke_a, clarke_es};
// The central meridian of zone 18 is 18 * 6 - 183 = -75 degrees. The false northing stays 0 for
// the southern points of the case too, since utm_18 gives no negative latitude in p[3].
const Parameters utm_18_transverse{clarke_a, clarke_es, 0.9996, 0, -750000, 0, 500000, 0};

// clang-format off
const Case cases[] = {
    {Code::albers, {clarke_a, clarke_es, 293000, 453000, -960000, 230000, 1000, 2000}, albers, {-180, -90, 180, 90}},
    {Code::albers, {radius, 0, -300000, -300000, 1350000, 0, 0, 0}, albers, {-180, -90, 180, 90}},
    {Code::albers, {6378137, 6356752.314, 600000, 300000, 0, 450000}, albers, {-180, -90, 180, 90}},
    {Code::albers, {0, 0, 200000, 600000, 1000000, -100000}, albers, {-180, -90, 180, 90}},
    {Code::lambert, {clarke_a, clarke_es, 330000, 450000, -960000, 230000, 10, 20}, lambert, {-180, -89, 180, 90}},
    {Code::lambert, {grs80_a, grs80_es, -180000, -360000, 1350000, -900000}, lambert, {-180, -90, 180, 89}},
    {Code::lambert, {radius, 0, 400000, 400000, 0, 400000}, lambert, {-180, -89, 180, 90}},
    {Code::polyconic, {clarke_a, clarke_es, 0, 0, -960000, 300000, 10, 20}, polyconic, {-176, -80, -16, 80}},
    {Code::polyconic, {radius, -1, 0, 0, 1000000, -450000}, polyconic, {20, -80, 180, 80}},
    {Code::old_equidistant, {clarke_a, clarke_es, 293000, 453000, -960000, 230000, 10, 20, 1}, equidistant, {-180, -90, 180, 90}},
    {Code::old_equidistant, {clarke_a, clarke_es, 400000, -100000, -960000, 230000, 10, 20, 0}, equidistant, {-180, -90, 180, 90}},
    {Code::mercator, {clarke_a, clarke_es, 0, 0, 50000, 200000, 10, 20}, mercator, {-180, -89, 180, 89}},
    {Code::mercator, {radius, 0, 0, 0, -1800000, 0}, mercator, {-180, -89, 180, 89}},
    {Code::transverse, {clarke_a, clarke_es, 0.9999, 0, 90000, 450000, 10, 20}, transverse, {1, -89, 17, 89}, 1e-6, 5e-7},
    {Code::transverse, {radius, 0, 1, 0, 90000, 450000, 10, 20}, transverse, {-180, -89, 180, 89}},
    {Code::transverse, {6378137, 6378137 - 1e-5, 0.9996, 0, -1200000, -300000}, transverse, {-180, -89, 180, 89}, 1e-5},
    {Code::utm, utm_18, transverse, {-81, -80, -69, 84}, 1e-6, 5e-7},
    {Code::polar, {clarke_a, clarke_es, 0, 0, -1000000, -710000, 10, 20}, polar, {-180, -90, 180, 60}},
    {Code::polar, {grs80_a, grs80_es, 0, 0, 300000, 900000}, polar, {-180, -60, 180, 90}},
    {Code::polar, {radius, 0, 0, 0, 0, -900000}, polar, {-180, -90, 180, 60}},
    {Code::polar, {6378137, 6356752.314, 0, 0, 1200000, 700000}, polar, {-180, -60, 180, 90}},
    {Code::spherical_stereographic, {radius, 0, 0, 0, -1.75, 0.7, 10, 20}, stereographic, {-180, -90, 180, 90}},
    {Code::spherical_stereographic, {0, 0, 0, 0, 0.5, std::numbers::pi / 2}, stereographic, {-180, -89, 180, 90}},
    {Code::spherical_stereographic, {6371000, 0, 0, 0, 2, -std::numbers::pi / 2}, stereographic, {-180, -90, 180, 89}},
    {Code::spherical_stereographic, {6371000, 0, 0, 0, 0, 0}, stereographic, {-180, -90, 180, 90}},
};
// clang-format on

std::vector<Geographic> grid(const Box& box) {
  std::vector<Geographic> points;
  constexpr int steps = 36;
  for (int i = 0; i <= steps; ++i) {
    for (int j = 0; j <= steps; ++j) {
      // Each step in latitude moves the longitudes by 0.003 of a step, so the points do not line
      // up on round meridians. The last column runs past xmax: for a box 360 degrees wide the top
      // row ends at 181.08 degrees, which also makes both sides wrap the longitude.
      points.push_back({rad(std::lerp(box.xmin, box.xmax, (i + 0.003 * j) / steps)),
                        rad(std::lerp(box.ymin, box.ymax, j / double(steps)))});
    }
  }
  return points;
}

class StandardFormulas : public ProjectionTest {
 protected:
  // Runs before each test and sets up Clarke 1866, the spheroid Earth::of falls back on when p[0]
  // is zero. The array handed over is dropped.
  StandardFormulas() {
    Parameters clarke{};
    SPHDZ0(Spheroid::clarke1866, clarke);
  }

  static ProjectionPtr made(Code code, const Parameters& parameters, Step step,
                            std::int32_t zone = 62) {
    auto map =
        make_projection({.code = code, .zone = zone, .parameters = parameters, .step = step});
    // The streamed error is read only when the expectation fails, so a good result is not asked
    // for an error. The failure is not fatal and a null pointer follows, so a caller that goes on
    // without checking would dereference null.
    EXPECT_TRUE(map) << static_cast<int>(map.error());
    return map ? std::move(*map) : nullptr;
  }
};

// For each case the library's forward result is held against the formula, and its inverse against
// the point the formula started from.
TEST_F(StandardFormulas, PlaceThePointsOfTheGlobeAndBringThemBack) {
  for (const Case& given : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(given.code) << ' ' << given.parameters[4]);
    const std::int32_t zone = given.code == Code::utm ? 18 : 62;
    const auto forward = made(given.code, given.parameters, Step::forward, zone);
    const auto inverse = made(given.code, given.parameters, Step::inverse, zone);
    ASSERT_TRUE(forward && inverse);
    const Parameters plain = given.code == Code::utm ? utm_18_transverse : given.parameters;
    int compared = 0;
    for (const Geographic point : grid(given.region)) {
      const auto expected = given.formula(plain, point);
      const auto place = forward->forward(point);
      // The sum is finite only if both coordinates are, so one check catches an infinity or NaN in
      // either. Where the formula has no place, the library must refuse the point as well.
      if (!expected || !std::isfinite(expected->x + expected->y)) {
        EXPECT_FALSE(place) << deg(point.longitude) << ' ' << deg(point.latitude);
        continue;
      }
      ASSERT_TRUE(place) << deg(point.longitude) << ' ' << deg(point.latitude);
      // Near the antipode of a stereographic centre the place is ill-conditioned.
      const double size = 1 + std::hypot(expected->x, expected->y) * 1e-11 / given.tolerance;
      // The allowance is the case's tolerance plus 1e-11 of the distance from zero: at 1e7 m and a
      // tolerance of 1e-6, size is 101 and about 1e-4 m is accepted.
      EXPECT_NEAR(place->x, expected->x, given.tolerance * size)
          << deg(point.longitude) << ' ' << deg(point.latitude);
      EXPECT_NEAR(place->y, expected->y, given.tolerance * size)
          << deg(point.longitude) << ' ' << deg(point.latitude);
      // The inverse starts from the formula's place, not the library's own, so an error shared by
      // the library's two directions cannot cancel out.
      const auto back = inverse->inverse(*expected);
      ASSERT_TRUE(back) << static_cast<int>(back.error()) << " at " << deg(point.longitude) << ' '
                        << deg(point.latitude);
      // At a pole the latitude comes from a square root and keeps half the digits.
      const double near_pole =
          std::numbers::pi / 2 - std::abs(point.latitude) < 1e-3 ? 1e-7 : given.way_back;
      EXPECT_NEAR(back->latitude, point.latitude, near_pole)
          << deg(point.longitude) << ' ' << deg(point.latitude);
      // A pole has no longitude of its own, so it is not compared there. The remainder ignores
      // whole turns: a grid point at 181.08 degrees may come back as -178.92.
      if (std::abs(std::abs(point.latitude) - std::numbers::pi / 2) > 1e-9) {
        EXPECT_NEAR(std::remainder(back->longitude - point.longitude, 2 * std::numbers::pi), 0,
                    given.way_back)
            << deg(point.longitude) << ' ' << deg(point.latitude);
      }
      ++compared;
    }
    // Of the 1369 grid points more than 1000 must have been compared, or a formula that gave no
    // place for most of them would pass unnoticed.
    EXPECT_GT(compared, 1000);
  }
}

TEST_F(StandardFormulas, RefuseParallelsThatMirrorEachOtherAndAnglesThatAreNotPacked) {
  // Code, parameters, expected status and message. An empty message means that only the status is
  // checked. The packed angles 296100, 206100 and 6100 each have 61 minutes, which is out of
  // range.
  const std::tuple<Code, Parameters, int, std::string_view> refusals[] = {
      {Code::albers,
       {0, 0, 300000, -300000, -960000, 230000},
       301,
       "Equal latitudes for standard parallels on oppositesides of the equator"},
      {Code::lambert,
       {0, 0, -300000, 300000, -960000, 230000},
       401,
       "Equal latitudes for standard parallels on oppositesides of the equator"},
      // With one standard parallel the second still takes part in the check.
      {Code::old_equidistant,
       {0, 0, 300000, -300000, -960000, 230000, 0, 0, 0},
       801,
       "Equal latitudes for standard parallels on oppositesides of the equator"},
      {Code::albers, {0, 0, 296100, 453000, -960000, 230000}, 10, ""},
      {Code::mercator, {0, 0, 0, 0, 0, 206100}, 10, "Illegal packed DMS field: 206100.000."},
      {Code::polar, {0, 0, 0, 0, 6100, 900000}, 10, ""},
  };
  for (const auto& [code, parameters, status, message] : refusals) {
    // The refusal comes when the projection is made, before a point is given, and must be the same
    // in both directions.
    for (const Step step : {Step::forward, Step::inverse}) {
      messages_.clear();
      const auto map =
          make_projection({.code = code, .zone = 62, .parameters = parameters, .step = step});
      ASSERT_FALSE(map);
      EXPECT_EQ(static_cast<int>(map.error()), status);
      if (!message.empty()) {
        EXPECT_THAT(messages_.texts(MessageKind::nonftl), testing::ElementsAre(message));
      }
    }
  }
}

TEST_F(StandardFormulas, AnswerTheirSpecialPoints) {
  const Parameters north_cone{radius, 0, 330000, 450000, -960000, 230000, 10, 20};
  const Parameters south_cone{radius, 0, -330000, -450000, -960000, -230000, 10, 20};

  // Lambert: the apex pole is the apex, the other pole has no place and leaves the pair alone.
  const auto lambert_north = made(Code::lambert, north_cone, Step::forward);
  // The radius is zero at the apex, so the longitude does not matter: -20 degrees here and -96 in
  // the formula below give the same place.
  const Point apex = *lambert_north->forward({rad(-20), rad(90)});
  const Point origin = *lambert_north->forward({unpacked(-960000), unpacked(230000)});
  EXPECT_NEAR(apex.x, 10, 1e-6);
  EXPECT_GT(apex.y, origin.y);
  EXPECT_NEAR(apex.y, lambert(north_cone, {rad(-96), rad(90)})->y, 1e-6);
  EXPECT_EQ(lambert_north->forward({rad(-20), rad(-90)}).error(), TransformStatus::unrepresentable);
  // With the cone open to the south, the apex point comes back as the south pole.
  const Point south_apex = *lambert(south_cone, {rad(-96), rad(-90)});
  EXPECT_NEAR(deg(made(Code::lambert, south_cone, Step::inverse)->inverse(south_apex)->latitude),
              -90, 1e-9);

  // Albers: a point beyond the pole comes back at the pole of its side.
  const auto albers_back =
      made(Code::albers, {clarke_a, clarke_es, 293000, 453000, -960000, 230000}, Step::inverse);
  const Point north_pole =
      *albers({clarke_a, clarke_es, 293000, 453000, -960000, 230000}, {0, rad(90)});
  // One meter further north lies inside the arc that stands for the pole, where no latitude fits.
  // The result must be exactly pi / 2, not a NaN from an arcsine out of range.
  EXPECT_EQ(albers_back->inverse({north_pole.x, north_pole.y + 1})->latitude, std::numbers::pi / 2);

  // Polyconic: on the equator of the map the longitude is not brought round.
  const auto polyconic_back = made(Code::polyconic, {radius, 0, 0, 0, 1000000, 0}, Step::inverse);
  // An easting of four radii is 4 radians, and with the central meridian at 100 degrees the
  // longitude is about 5.75, well over pi.
  const Geographic far = *polyconic_back->inverse({4 * radius, 0});
  EXPECT_NEAR(far.longitude, rad(100) + 4, 1e-12);
  EXPECT_EQ(far.latitude, 0);

  // Mercator at a pole, and the spherical transverse Mercator a quarter turn from its meridian.
  const auto mercator_map = made(Code::mercator, {clarke_a, clarke_es, 0, 0, 0, 0}, Step::forward);
  EXPECT_EQ(mercator_map->forward({1, rad(90)}).error(), TransformStatus::unrepresentable);
  EXPECT_EQ(mercator_map->forward({1, rad(-90)}).error(), TransformStatus::unrepresentable);
  const auto sphere_tm = made(Code::transverse, {radius, 0, 1, 0, 90000, 0}, Step::forward);
  // 99 and -81 degrees are 90 to either side of the central meridian at 9, so b is 1 or -1 and x
  // would be infinite.
  EXPECT_EQ(sphere_tm->forward({rad(99), 0}).error(), TransformStatus::unrepresentable);
  EXPECT_EQ(sphere_tm->forward({rad(-81), 0}).error(), TransformStatus::unrepresentable);

  // The ellipsoidal transverse Mercator: a footpoint at the pole gives the pole on the meridian.
  const auto tm_back =
      made(Code::transverse, {clarke_a, clarke_es, 0.9996, 0, 90000, 0, 10, 20}, Step::inverse);
  const Point pole =
      *transverse({clarke_a, clarke_es, 0.9996, 0, 90000, 0, 10, 20}, {rad(9), rad(90)});
  for (const double side : {1.0, -1.0}) {
    // Goes 0.1 percent further from the false northing than the pole does. The origin is on the
    // equator, so the negative side mirrors this to the south.
    const Geographic back = *tm_back->inverse({pole.x, 20 + side * (pole.y - 20) * 1.001});
    EXPECT_EQ(back.latitude, side * std::numbers::pi / 2);
    EXPECT_NEAR(back.longitude, rad(9), 1e-15);
  }

  // Polar stereographic: the false origin is the pole, with the longitude below it.
  for (const double latitude : {900000.0, -900000.0, 700000.0, -710000.0}) {
    const auto polar_back =
        made(Code::polar, {clarke_a, clarke_es, 0, 0, -1000000, latitude, 10, 20}, Step::inverse);
    // The southern maps give the longitude with its sign turned, +100 degrees for a parameter of
    // -100, because they are worked out mirrored.
    const double f = latitude < 0 ? -1 : 1;
    const Geographic centre = *polar_back->inverse({10, 20});
    EXPECT_EQ(centre.latitude, f * std::numbers::pi / 2);
    EXPECT_NEAR(centre.longitude, f * rad(-100), 1e-15);
  }
  // True to scale along 70 degrees north.
  const auto polar_70 = made(Code::polar, {clarke_a, clarke_es, 0, 0, 0, 700000}, Step::forward);
  const Earth clarke{clarke_a, clarke_es};
  // The true length of the parallel at 70 degrees. The false origin is zero here, so the distance
  // of the mapped point from it is the parallel's radius on the map, and its circle must have this
  // length.
  const double parallel = clarke_a * clarke.m(rad(70)) * 2 * std::numbers::pi;
  const Point at_70 = *polar_70->forward({0, rad(70)});
  EXPECT_NEAR(std::hypot(at_70.x, at_70.y) * 2 * std::numbers::pi, parallel, 1e-6);

  // Stereographic: the false origin is the centre, the antipode has no place.
  const Parameters oblique{radius, 0, 0, 0, -1.75, 0.7, 10, 20};
  const Geographic centre =
      *made(Code::spherical_stereographic, oblique, Step::inverse)->inverse({10, 20});
  EXPECT_DOUBLE_EQ(centre.longitude, -1.75);
  EXPECT_DOUBLE_EQ(centre.latitude, 0.7);
  // For the antipode cos_c is -sin^2(0.7) - cos^2(0.7) = -1.
  EXPECT_EQ(made(Code::spherical_stereographic, oblique, Step::forward)
                ->forward({-1.75 + std::numbers::pi, -0.7})
                .error(),
            TransformStatus::unrepresentable);
}

TEST_F(StandardFormulas, FindTheUtmZoneOfAPointAndRefuseOthers) {
  // Packed longitudes with the zone each falls in, counting six degrees at a time from -180. A
  // boundary belongs to the zone east of it: 0 is in 31, and one second west of it, -1, in 30. 180
  // degrees comes round to zone 1 instead of making a 61st.
  const std::pair<double, int> points[] = {{30000, 31},  {-30000, 30},  {-70000, 29},
                                           {1800000, 1}, {-1800000, 1}, {0, 31},
                                           {-1, 30},     {1795959, 60}};
  for (const auto& [longitude, zone] : points) {
    SCOPED_TRACE(longitude);
    const Parameters p{clarke_a, clarke_es, longitude, -1};
    // Zone 0 asks for the zone to be derived from the packed longitude in p[2].
    EXPECT_EQ(*utm_zone(0, p), zone);
    // One degree east of the zone's central meridian: for zone 31 that is 3 + 1 = 4 degrees.
    const Geographic point{rad(6.0 * zone - 183 + 1), rad(-10)};
    const Point derived = *made(Code::utm, p, Step::forward, 0)->forward(point);
    const Point given = *made(Code::utm, p, Step::forward, zone)->forward(point);
    // Equality is exact because a derived zone and the same zone given outright must lead to the
    // same constants.
    EXPECT_EQ(derived.x, given.x);
    EXPECT_EQ(derived.y, given.y);
    // The negative latitude of the point puts the false northing at ten million meters.
    EXPECT_NEAR(
        given.y,
        transverse({clarke_a, clarke_es, 0.9996, 0, (6.0 * zone - 183) * 10000, 0, 500000, 1e7},
                   point)
            ->y,
        1e-6);
  }
  EXPECT_EQ(static_cast<int>(utm_zone(0, {0, 0, 6100}).error()), 10);
  for (const int zone : {61, -5}) {
    for (const Step step : {Step::forward, Step::inverse}) {
      messages_.clear();
      const auto map = make_projection({.code = Code::utm, .zone = zone, .step = step});
      EXPECT_EQ(static_cast<int>(map.error()), 101);
      EXPECT_THAT(messages_.texts(),
                  testing::ElementsAre(fmt::format("{} is an illegal zone number.", zone)));
    }
  }
}

// clang-format off
constexpr std::int32_t fips_1927[] = {
    101, 102, 5010, 5300, 201, 202, 203, 301, 302, 401, 402, 403, 404, 405, 406, 407, 501, 502, 503, 600, 700, 901, 902, 903,
    1001, 1002, 5101, 5102, 5103, 5104, 5105, 1101, 1102, 1103, 1201, 1202, 1301, 1302, 1401, 1402, 1501, 1502, 1601, 1602,
    1701, 1702, 1703, 1801, 1802, 1900, 2001, 2002, 2101, 2102, 2103, 2111, 2112, 2113, 2201, 2202, 2203, 2301, 2302, 2401,
    2402, 2403, 2501, 2502, 2503, 2601, 2602, 2701, 2702, 2703, 2800, 2900, 3001, 3002, 3003, 3101, 3102, 3103, 3104, 3200,
    3301, 3302, 3401, 3402, 3501, 3502, 3601, 3602, 3701, 3702, 3800, 3901, 3902, 4001, 4002, 4100, 4201, 4202, 4203, 4204,
    4205, 4301, 4302, 4303, 4400, 4501, 4502, 4601, 4602, 4701, 4702, 4801, 4802, 4803, 4901, 4902, 4903, 4904, 5001, 5002,
    5003, 5004, 5005, 5006, 5007, 5008, 5009, -1, 5201, 5202, 5400};
// Matched by position with fips_1927 and the library's table, so an entry added or moved in one
// has to be in the others too. -1 marks a zone without a code of this kind; position 132 has -1 in
// both lists.
constexpr std::int32_t zone_codes[] = {
    3101, 3126, 6326, -1, 3151, 3176, 3201, 3226, 3251, 3276, 3301, 3326, 3351, 3376, 3401, 3426, 3451, 3476, 3501, 3526,
    3551, 3601, 3626, 3576, 3651, 3676, 5876, 5901, 5926, 5951, 5976, 3701, 3726, 3751, 3776, 3801, 3826, 3851, 3876, 3901,
    3926, 3951, 3976, 4001, 4026, 4051, 6426, 4076, 4101, 4126, 4151, 4176, 4201, 4226, 4251, 6351, 6376, 6401, 4276, 4301,
    4326, 4351, 4376, 4401, 4426, 4451, 4476, 4501, 4526, 4551, 4576, 4601, 4626, 4651, 4676, 4701, 4726, 4751, 4776, 4801,
    4826, 4851, 4876, 4901, 4926, 4951, 4976, 5001, 5026, 5051, 5076, 5101, 5126, 5151, 5176, 5201, 5226, 5251, 5276, 5301,
    5326, 5351, 5376, 5401, 5426, 5451, 5476, 5501, 5526, 5551, 5576, 5601, 5626, 5651, 5676, 5701, 5726, 5751, 5776, 5801,
    5826, 5851, 6101, 6126, 6151, 6176, 6201, 6226, 6251, 6276, 6301, -1, 6001, 6051, -1};
// Only membership counts here; the order is free.
constexpr std::int32_t transverse_fips[] = {
    101, 102, 201, 202, 203, 700, 901, 902, 1001, 1002, 5101, 5102, 5103, 5104, 5105, 1101, 1102, 1103, 1201, 1202, 1301,
    1302, 1801, 1802, 2101, 2102, 2103, 2301, 2302, 2401, 2402, 2403, 2701, 2702, 2703, 2800, 2900, 3001, 3002, 3003, 3101,
    3102, 3103, 3800, 4400, 4901, 4902, 4903, 4904, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009};
// clang-format on

TEST_F(StandardFormulas, KeepTheStatePlaneZonesInTheirOrderWithTheirKeysAndKinds) {
  const auto zones = stplane();
  // Fatal, because the loop indexes the tables above by the same position.
  ASSERT_EQ(zones.size(), 135);
  for (std::size_t i = 0; i < zones.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const ZoneRecord& record = zones[i];
    EXPECT_EQ(record.fips_1927, fips_1927[i]);
    // Keys are positions counted from 1, as in the trace. At these four the 1983 number differs
    // from the 1927 one: position 67 is 2501 in the first and 2500 in the second.
    const std::map<std::size_t, std::int32_t> renumbered{
        {67, 2500}, {70, 2600}, {96, 3900}, {133, 5200}};
    const auto changed = renumbered.find(i + 1);
    EXPECT_EQ(record.fips_1983, changed == renumbered.end() ? fips_1927[i] : changed->second);
    EXPECT_EQ(record.zone_code, zone_codes[i]);
    const Code kind = std::ranges::count(transverse_fips, record.fips_1927) != 0 ? Code::transverse
                      : record.fips_1927 == 5400                                 ? Code::polyconic
                      : record.fips_1927 == 5001                                 ? Code::hotine
                                                                                 : Code::lambert;
    EXPECT_EQ(record.of_1927.projection, kind);
    if (record.of_1983) {
      // Positions 54 and 55, zones 2102 and 2103, are transverse Mercator in 1927 but Lambert in
      // 1983. A zone without a 1983 definition skips the check.
      EXPECT_EQ(record.of_1983->projection, i + 1 == 54 || i + 1 == 55 ? Code::lambert : kind);
    }
  }
  // Position 132, the entry without codes, shares its meridian and false easting with zone 5201
  // after it.
  EXPECT_EQ(zones[131].of_1927.longitude, zones[132].of_1927.longitude);
  EXPECT_EQ(zones[131].of_1927.false_easting, zones[132].of_1927.false_easting);
}

TEST_F(StandardFormulas, FindStatePlaneZonesByCodeOrFipsCodeAndDatum) {
  struct Lookup {
    std::int32_t zone;
    Datum datum;
    std::optional<double> longitude;  ///< Of the zone found, packed.
    std::string_view message = "";
  };
  // A number above 10000 is a FIPS code with 10000 added, so 10101 finds the same zone as code
  // 3101, and the message for 19999 names 9999. The datum decides which FIPS number counts: 2500
  // is known to NAD83 and HPGN, 2501 to NAD27. An empty longitude means the lookup must fail.
  const Lookup lookups[] = {
      {3101, Datum::nad27, -855000},
      {10101, Datum::nad27, -855000},
      {3100, Datum::nad83, -855000},
      {3102, Datum::nad27, {}, "Zone 3102 was not found."},
      {19999, Datum::nad27, {}, "Zone 9999 was not found."},
      {12500, Datum::nad83, -1093000},
      {12500, Datum::hpgn, -1093000},
      {12500, Datum::nad27, {}, "Zone 2500 was not found."},
      {12501, Datum::nad27, -1093000},
      {12501, Datum::nad83, {}, "Zone 2501 was not found."},
      {3101, Datum::not_given, {}, "Bad datum code."},
  };
  for (const auto& [zone, datum, longitude, message] : lookups) {
    SCOPED_TRACE(zone);
    messages_.clear();
    const auto found = SPDATA(zone, datum);
    ASSERT_EQ(found.has_value(), longitude.has_value());
    if (found) {
      EXPECT_EQ(found->longitude, *longitude);
    } else {
      EXPECT_THAT(messages_.texts(), testing::ElementsAre(message));
    }
  }
  // These datums cannot be used for a state plane zone. The wording follows the step: forward
  // produces the output side, inverse reads the input side.
  for (const Datum datum : {Datum::not_given, Datum::old_hawaiian}) {
    for (const Step step : {Step::forward, Step::inverse}) {
      messages_.clear();
      const auto map =
          make_projection({.code = Code::state_plane, .zone = 3101, .datum = datum, .step = step});
      EXPECT_EQ(static_cast<int>(map.error()), 201);
      EXPECT_THAT(messages_.texts(),
                  testing::ElementsAre(step == Step::forward ? "Output Datum not set"
                                                             : "Input Datum not set"));
    }
  }
  messages_.clear();
  // An unknown zone ends in the same status 201 as an unusable datum, and only the message tells
  // them apart.
  EXPECT_EQ(static_cast<int>(
                make_projection({.code = Code::state_plane, .zone = 3102, .datum = Datum::nad83})
                    .error()),
            201);
  EXPECT_THAT(messages_.texts(), testing::ElementsAre("Zone 3102 was not found."));
}

TEST_F(StandardFormulas, ProjectAStatePlaneZoneThroughTheRoutineOfItsKind) {
  struct Zone {
    std::int32_t zone;
    Datum datum;
    // What the caller passes beside the zone number; a zero leaves the table's value in force.
    Parameters given;
    Formula formula;
    Parameters plain;  ///< What the zone's own routine is given.
    Geographic point;  ///< In degrees.
  };
  // Meters in a US survey foot. The 1927 false eastings are in feet, so 500000 becomes 152400.3048
  // m, while the 1983 ones in this list are meters already.
  const double feet = 1200.0 / 3937;
  // clang-format off
  const Zone zones[] = {
      {3101, Datum::nad27, {}, transverse, {clarke_a, clarke_es, 0.99996, 0, -855000, 303000, 500000 * feet, 0}, {-85.5, 32.5}},
      {10101, Datum::nad83, {}, transverse, {grs80_a, grs80_es, 0.99996, 0, -855000, 303000, 200000, 0}, {-85.5, 32.5}},
      {6326, Datum::nad27, {}, lambert, {clarke_a, clarke_es, 515000, 535000, -1760000, 510000, 3000000 * feet, 0}, {-175, 52}},
      {15010, Datum::hpgn, {}, lambert, {grs80_a, grs80_es, 515000, 535000, -1760000, 510000, 1000000, 0}, {-175, 52}},
      {15300, Datum::nad27, {}, lambert, {clarke_a, clarke_es, -141600, -141600, -1700000, -141600, 152400.3048006096, 95169.31165862332}, {-170.5, -14.2}},
      {15400, Datum::nad83, {}, polyconic, {grs80_a, grs80_es, 0, 0, 1444455.50254, 132820.87887, 50000, 50000}, {144.8, 13.5}},
      // A spheroid of the caller's replaces the table's, element by element.
      {3101, Datum::nad27, {6378137}, transverse, {6378137, clarke_es, 0.99996, 0, -855000, 303000, 500000 * feet, 0}, {-85.5, 32.5}},
      {3101, Datum::nad27, {0, 0.0067}, transverse, {clarke_a, 0.0067, 0.99996, 0, -855000, 303000, 500000 * feet, 0}, {-85.5, 32.5}},
  };
  // clang-format on
  for (const Zone& given : zones) {
    SCOPED_TRACE(given.zone);
    const Geographic point{rad(given.point.longitude), rad(given.point.latitude)};
    const auto map = make_projection({.code = Code::state_plane,
                                      .zone = given.zone,
                                      .parameters = given.given,
                                      .datum = given.datum});
    ASSERT_TRUE(map) << messages_.text();
    const Point place = *(*map)->forward(point);
    const Point expected = *given.formula(given.plain, point);
    EXPECT_NEAR(place.x, expected.x, 1e-6);
    EXPECT_NEAR(place.y, expected.y, 1e-6);
    // The way back starts from the formula's place, so it does not depend on the forward result
    // checked above.
    const auto back = make_projection({.code = Code::state_plane,
                                       .zone = given.zone,
                                       .parameters = given.given,
                                       .datum = given.datum,
                                       .step = Step::inverse});
    const Geographic found = *(*back)->inverse(expected);
    EXPECT_NEAR(found.longitude, point.longitude, 1e-10);
    EXPECT_NEAR(found.latitude, point.latitude, 1e-10);
  }
  // Alaska's first zone is a Hotine oblique Mercator given by its centre and the azimuth of its line.
  Parameters hotine{clarke_a, clarke_es, 0.9999, -365211.6315, -1334000, 570000, 5000000, -5000000};
  hotine[12] = 1;
  const Geographic juneau{rad(-134.4), rad(58.3)};
  // No formula is written out for this projection, so the zone is compared with the library's own
  // Hotine routine. This checks that the table hands over the right parameters, hence the exact
  // equality, and not the projection itself.
  const Point expected = *made(Code::hotine, hotine, Step::forward, 15001)->forward(juneau);
  const auto alaska =
      make_projection({.code = Code::state_plane, .zone = 15001, .datum = Datum::nad27});
  ASSERT_TRUE(alaska);
  const Point place = *(*alaska)->forward(juneau);
  EXPECT_EQ(place.x, expected.x);
  EXPECT_EQ(place.y, expected.y);
}

// Two parameter sets of one code under one zone number each have their constants: the set last
// worked out is never used for the other.
TEST_F(StandardFormulas, WorkOutNewConstantsForNewParametersUnderTheSameZone) {
  const Parameters first{clarke_a, clarke_es, 330000, 450000, -960000, 230000};
  const Parameters second{clarke_a, clarke_es, 200000, 600000, -1000000, 400000};
  const ReferenceSystem earth{.code = Code::geographic};
  const Geographic point{rad(-90), rad(40)};
  // The second round matters: the first shows that the second set does not reuse the constants of
  // the first, and only the return to the first set shows the reverse.
  for (int round = 0; round < 2; ++round) {
    for (const Parameters& p : {first, second}) {
      const ReferenceSystem map{
          .code = Code::lambert, .zone = 62, .parameters = p, .unit = {UnitCode::meters}};
      // The point goes in as radians, longitude first, and the place comes back in meters, as the
      // formula gives it.
      const auto place = GTRNZ0({point.longitude, point.latitude}, earth, map);
      ASSERT_TRUE(place);
      EXPECT_NEAR(place->x, lambert(p, point)->x, 1e-6);
      EXPECT_NEAR(place->y, lambert(p, point)->y, 1e-6);
    }
  }
}

}  // namespace
}  // namespace zor::project
