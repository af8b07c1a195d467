// The driver of the extended projections, and two of them, the ellipsoidal oblique Mercator and
// Chamberlin's trimetric map, against their formulas written out here a second time in the
// plainest form (Snyder's manual), over the globe and at the points where they break down.
#include <array>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "project/definition/parameter_slots.h"
#include "project/definitions.h"
#include "project/projections/projection.h"
#include "project/transform/transformation.h"

namespace zor::project {
namespace {

using Code = ProjectionCode;
using std::numbers::pi;
using testing::ElementsAre;
using testing::IsEmpty;

// The plain Chamberlin map is given this radius outright, while the tested one gets it through
// Spheroid::sphere; the two must agree for the places to match.
constexpr double radius = 6370997;
constexpr double grs80_a = 6378137;
constexpr double grs80_es = 0.0066943800229;

double rad(double degrees) { return degrees * pi / 180; }
double deg(double radians) { return radians * 180 / pi; }

// Brings an angle into -pi to pi, both ends included, one turn per pass: 190 degrees becomes -170,
// and -190 becomes 170.
double reduced(double angle) {
  while (std::abs(angle) > pi)
    angle += angle > pi ? -2 * pi : 2 * pi;
  return angle;
}

// Sets up one step. After a failure it returns null, so callers that dereference the result rely
// on a setup that is accepted.
ProjectionPtr made(Code code, const Parameters& parameters, Step step,
                   Spheroid spheroid = Spheroid::clarke1866) {
  auto map = make_projection(
      {.code = code, .zone = 62, .parameters = parameters, .spheroid = spheroid, .step = step});
  EXPECT_TRUE(map) << static_cast<int>(map.error());
  return map ? std::move(*map) : nullptr;
}

class ExtendedProjections : public ProjectionTest {};

TEST_F(ExtendedProjections, CheckTheCodesAndUnitsOfBothEnds) {
  const struct {
    int source;
    UnitCode source_unit;
    int target;
    UnitCode target_unit;
    // The answers tell the ends apart: 1 and 2 refuse the code of the source and of the target, 3
    // and 4 their units. Codes are judged before units, as the pair 21 and 38 in degrees gives 2.
    // With both units wrong the target's is reported: 21 in meters to 25 in packed_dms gives 4,
    // not 3.
    int status;
  } checks[] = {
      {21, UnitCode::radians, 25, UnitCode::meters, 0},
      {21, UnitCode::radians, 25, UnitCode::degrees, 4},
      {21, UnitCode::meters, 25, UnitCode::meters, 3},
      {21, UnitCode::meters, 25, UnitCode::packed_dms, 4},
      {21, UnitCode::radians, 40, UnitCode::meters, 2},
      {21, UnitCode::degrees, 38, UnitCode::degrees, 2},
      {20, UnitCode::meters, 21, UnitCode::radians, 1},
      {21, UnitCode::radians, 21, UnitCode::radians, 0},
      {21, UnitCode::feet, 21, UnitCode::radians, 3},
      {30, UnitCode::feet, 21, UnitCode::radians, 0},
      {30, UnitCode::user, 21, UnitCode::meters, 4},
      {37, UnitCode::degrees, 21, UnitCode::radians, 3},
  };
  for (const auto& c : checks) {
    EXPECT_EQ(
        static_cast<int>(CODCHK(Code{c.source}, c.source_unit, Code{c.target}, c.target_unit)),
        c.status)
        << c.source << ' ' << c.target;
  }
  // Each step checks the unit of its projected end.
  const auto made_in = [](UnitCode unit, Step step) {
    return make_projection({.code = Code::two_point_equidistant,
                            .zone = 62,
                            .parameters = {0, 0, 0, 0, rad(10)},
                            .unit = unit,
                            .step = step});
  };
  // The projected end is the target of a forward step and the source of an inverse one, so the
  // same wrong unit gives 4 here and 3 below.
  EXPECT_EQ(static_cast<int>(made_in(UnitCode::degrees, Step::forward).error()), 4);
  EXPECT_EQ(static_cast<int>(made_in(UnitCode::degrees, Step::inverse).error()), 3);
  EXPECT_TRUE(made_in(UnitCode::user, Step::forward));
  EXPECT_TRUE(made_in(UnitCode::feet, Step::inverse));
  // Geographic coordinates in radians on both ends pass as they are.
  const auto same =
      make_projection({.code = Code::extended_geographic, .zone = 62, .unit = UnitCode::radians});
  // Exact, since a conversion to another unit and back could change the last bit.
  EXPECT_EQ((*same)->forward({0.3, -0.4})->x, 0.3);
  EXPECT_EQ((*same)->inverse({0.3, -0.4})->latitude, -0.4);
  EXPECT_THAT(messages_.texts(), IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// The oblique Mercator of the ellipsoid, from two base points (form A) or a centre and an azimuth.

struct PlainHotine {
  // Semi-major axis, squared eccentricity and eccentricity.
  double a, es, e;
  double k0, fe, fn;
  // The constants b, big_a and big_e carry the ellipsoid over to the aposphere, a surface of
  // constant curvature. gamma0 is the azimuth of the central line at the aposphere's equator and
  // lambda0 the longitude of that crossing. The sine and cosine of the azimuth at the centre turn
  // the axes u and v into x and y.
  double b, big_a, big_e, lambda0, gamma0, sin_ac, cos_ac;
  std::array<double, 4> c;  ///< Of the series from conformal latitude to latitude.

  // Falls from 1 at the equator to 0 at the north pole and grows without bound toward the south
  // pole, so callers treat the poles apart.
  double t(double phi) const {
    const double s = e * std::sin(phi);
    return std::tan(pi / 4 - phi / 2) / std::pow((1 - s) / (1 + s), e / 2);
  }
  // Undoes t() with a fixed series instead of an iteration. For tt = 1 the conformal latitude chi
  // is 0 and so is the result.
  double latitude_of(double tt) const {
    const double chi = pi / 2 - 2 * std::atan(tt);
    return chi + c[0] * std::sin(2 * chi) + c[1] * std::sin(4 * chi) + c[2] * std::sin(6 * chi) +
           c[3] * std::sin(8 * chi);
  }

  static PlainHotine of(const Parameters& p) {
    PlainHotine h{};
    h.a = p[0];
    const double minor = h.a * std::sqrt(1 - p[1]);
    // Equal to p[1] but for the rounding of the way through the minor axis.
    h.es = (h.a * h.a - minor * minor) / (h.a * h.a);
    h.e = std::sqrt(h.es);
    const double e4 = h.es * h.es;
    const double e6 = h.es * e4;
    const double e8 = e4 * e4;
    h.c = {0.5 * h.es + 0.20833333 * e4 + 0.083333 * e6 + 0.0361 * e8,
           0.14583333 * e4 + 0.120833 * e6 + 0.0704 * e8, 0.05833 * e6 + 0.072 * e8, 0.027 * e8};
    h.k0 = p[6];
    h.fe = p[9];
    h.fn = p[10];
    // Both forms need the latitude of the centre, since scale and aposphere are fitted there. Its
    // longitude is read in form B alone; form A derives lambda0 from the two points.
    const double phi0 = p[8];
    const double es = h.es;
    h.b = std::sqrt(1 + es * std::pow(std::cos(phi0), 4) / (1 - es));
    h.big_a = h.b * h.k0 * h.a * std::sqrt(1 - es) / (1 - es * std::pow(std::sin(phi0), 2));
    const double t0 = h.t(phi0);
    double d = h.b * std::sqrt(1 - es) /
               (std::sqrt(1 - es * std::pow(std::sin(phi0), 2)) * std::cos(phi0));
    // On the equator b is 1 / sqrt(1 - es), so d is exactly 1 on paper. Rounding can put it a hair
    // below, and the square root that follows would then be NaN.
    if (d < 1) d = 1;
    const double w = std::sqrt(d * d - 1);
    if (p[14] > 0) {
      const double lambda1 = p[2];
      const double phi1 = p[3];
      // Across the 180th meridian the second point is taken a turn round, in the mean and in the
      // span alike: with the span as given the line misses it by kilometers on the ellipsoid.
      const double lambda2 = lambda1 - reduced(lambda1 - p[4]);
      const double phi2 = p[5];
      h.big_e = std::pow(t0, h.b) * (d + w);
      const double big_h = std::pow(h.t(phi1), h.b);
      const double l = std::pow(h.t(phi2), h.b);
      const double f = h.big_e / big_h;
      const double g = (f - 1 / f) / 2;
      const double j = (h.big_e * h.big_e - l * big_h) / (h.big_e * h.big_e + l * big_h);
      const double pp = (l - big_h) / (l + big_h);
      // For base longitudes 170 and -170, lambda2 is 190, so delta is -20 degrees and the mean is
      // 180. Taken as given they would yield a span of 340 degrees and a mean of 0.
      const double delta = lambda1 - lambda2;
      h.lambda0 = (lambda1 + lambda2) / 2 - std::atan(j * std::tan(h.b * delta / 2) / pp) / h.b;
      h.gamma0 = std::atan(std::sin(h.b * reduced(lambda1 - h.lambda0)) / g);
      h.sin_ac = d * std::sin(h.gamma0);
      // The positive root: in form A the central line is described by its azimuth within a quarter
      // turn of north.
      h.cos_ac = std::sqrt(1 - h.sin_ac * h.sin_ac);
    } else {
      const double f = d + w;
      h.big_e = std::pow(t0, h.b) * f;
      const double g = (f - 1 / f) / 2;
      // d is at least 1 by now, so the argument stays within the domain of the arcsine.
      h.gamma0 = std::asin(std::sin(p[11]) / d);
      h.lambda0 = p[7] - std::asin(g * std::tan(h.gamma0)) / h.b;
      h.sin_ac = std::sin(p[11]);
      h.cos_ac = std::cos(p[11]);
    }
    return h;
  }

  std::optional<Point> forward(Geographic g) const {
    const double dl = reduced(g.longitude - lambda0);
    const double ab = big_a / b;
    double u = 0;
    double v = 0;
    // At a pole t() is 0 or infinite and q below would be too, so the limits are used in closed
    // form within 1e-7 radians, about 0.6 m. The longitude plays no part there.
    if (pi / 2 - std::abs(g.latitude) <= 1e-7) {
      u = ab * g.latitude;
      // At the north pole U is sin(gamma0), so v is (A/B) ln tan(pi/4 - gamma0/2) there.
      v = ab * std::log(std::tan(pi / 4 + (g.latitude >= 0 ? -gamma0 : gamma0) / 2));
    } else {
      const double q = big_e / std::pow(t(g.latitude), b);
      // s and tt are the hyperbolic sine and cosine of the logarithm of q.
      const double s = (q - 1 / q) / 2;
      const double tt = (q + 1 / q) / 2;
      const double vv = std::sin(b * dl);
      const double uu = (s * std::sin(gamma0) - vv * std::cos(gamma0)) / tt;
      // At U = 1 or -1 the logarithm in v is infinite: the point lies at a pole of the aposphere,
      // infinitely far from the central line.
      if (std::abs(std::abs(uu) - 1) < 1e-7) return std::nullopt;
      v = big_a / (2 * b) * std::log((1 - uu) / (1 + uu));
      // atan2 keeps the quadrant, so points more than a quarter turn from lambda0 do not fold back
      // onto the near half.
      u = ab * std::atan2(s * std::cos(gamma0) + vv * std::sin(gamma0), std::cos(b * dl));
    }
    // u runs along the central line and v across it. They are turned to x and y first and shifted
    // by the false origin last, and inverse() undoes this in the opposite order.
    return Point{v * cos_ac + u * sin_ac + fe, u * cos_ac - v * sin_ac + fn};
  }

  Geographic inverse(Point p) const {
    const double x = p.x - fe;
    const double y = p.y - fn;
    const double v = x * cos_ac - y * sin_ac;
    const double u = y * cos_ac + x * sin_ac;
    const double q = std::exp(-b * v / big_a);
    const double s = (q - 1 / q) / 2;
    const double tt = (q + 1 / q) / 2;
    const double vv = std::sin(b * u / big_a);
    const double uu = (vv * std::cos(gamma0) + s * std::sin(gamma0)) / tt;
    // Such a place is a pole, where the longitude is arbitrary. lambda0 is the answer chosen, and
    // the test of the poles expects the same from the projection.
    if (std::abs(std::abs(uu) - 1) < 1e-7) return {reduced(lambda0), uu >= 0 ? pi / 2 : -pi / 2};
    // Solves the definition of q in forward() for t, which latitude_of() then turns into a
    // latitude.
    const double t_value = std::pow(big_e / std::sqrt((1 + uu) / (1 - uu)), 1 / b);
    return {reduced(lambda0 - std::atan2(s * std::cos(gamma0) - vv * std::sin(gamma0),
                                         std::cos(b * u / big_a)) /
                                  b),
            latitude_of(t_value)};
  }
};

/// Form A through two points of North America, and form B from a southern centre.
Parameters two_points() {
  // In order: semi-major axis, squared eccentricity, longitude and latitude of the first point,
  // the same of the second, and the scale factor.
  Parameters p{grs80_a, grs80_es, rad(-122.3), rad(47.5), rad(-80.2), rad(25.7), 0.9996};
  p[extended_slot::centre_latitude] = rad(40);
  p[extended_slot::false_easting] = 10;
  p[extended_slot::false_northing] = 20;
  p[extended_slot::variant] = 1;
  return p;
}

// The base points are 20 degrees apart by the short way and 340 by plain subtraction, which
// exercises the turn taken in PlainHotine::of.
Parameters across_the_180th_meridian() {
  Parameters p = two_points();
  p[0] = 6378206.4;
  p[1] = 0.006768657997291094;
  p[2] = rad(170);
  p[3] = rad(30);
  p[4] = rad(-170);
  p[5] = rad(50);
  return p;
}

// The variant stays 0, which selects the form with a centre and an azimuth; the slots of the base
// points stay 0 and are not read.
Parameters centre_and_azimuth() {
  Parameters p{grs80_a, grs80_es, 0, 0, 0, 0, 0.9999};
  p[extended_slot::centre_longitude] = rad(135);
  p[extended_slot::centre_latitude] = rad(-25);
  p[extended_slot::azimuth] = rad(40);
  p[extended_slot::false_easting] = -500;
  return p;
}

TEST_F(ExtendedProjections, OfTheObliqueMercatorFollowTheirFormulasOverTheGlobe) {
  for (const Parameters& p : {two_points(), across_the_180th_meridian(), centre_and_azimuth()}) {
    SCOPED_TRACE(testing::Message() << p[extended_slot::variant] << ' ' << p[2]);
    const PlainHotine plain = PlainHotine::of(p);
    const auto forward = made(Code::old_oblique_mercator, p, Step::forward);
    const auto inverse = made(Code::old_oblique_mercator, p, Step::inverse);
    // The central line, where v is 0, passes through both base points.
    for (const Geographic base : {Geographic{p[2], p[3]}, Geographic{p[4], p[5]}}) {
      // Form B has no base points, only zeros in their slots.
      if (p[extended_slot::variant] <= 0) break;
      const Point place = *forward->forward(base);
      // Takes off the false origin of 10 and 20 and turns back to v, with the same rotation as
      // PlainHotine::inverse.
      EXPECT_NEAR((place.x - 10) * plain.cos_ac - (place.y - 20) * plain.sin_ac, 0, 1e-6);
    }
    int compared = 0;
    for (int i = 0; i <= 72; ++i) {
      for (int j = 0; j <= 36; ++j) {
        // The slant takes longitudes down to -180.468, so the reduction to one turn is tested too.
        const Geographic point{rad(-180 + 5 * i - 0.013 * j), rad(-90 + 5 * j)};
        SCOPED_TRACE(testing::Message() << deg(point.longitude) << ' ' << deg(point.latitude));
        const auto expected = plain.forward(point);
        const auto place = forward->forward(point);
        if (!expected) {
          // The projection has to refuse exactly where the plain formulas do; a place where they
          // have one is demanded by the ASSERT_TRUE below.
          EXPECT_EQ(place.error(), TransformStatus::extended_unrepresentable);
          continue;
        }
        ASSERT_TRUE(place);
        // Far out along v the place is a large difference of logarithms.
        const double size = 1e-6 + 1e-12 * std::hypot(expected->x, expected->y);
        EXPECT_NEAR(place->x, expected->x, size);
        EXPECT_NEAR(place->y, expected->y, size);
        // Both inverses start from the same place, so an error of the forward step cannot hide or
        // add to one of the inverse.
        const Geographic plain_back = plain.inverse(*expected);
        const auto back = inverse->inverse(*expected);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->latitude, plain_back.latitude, 1e-11);
        // Close to a pole the longitude is too poorly determined to compare.
        if (std::abs(point.latitude) < rad(89.9)) {
          // Takes off whole turns, so -pi and pi count as the same meridian.
          EXPECT_NEAR(std::remainder(back->longitude - plain_back.longitude, 2 * pi), 0, 1e-11);
          // The shortened series keeps the latitude to a few centimeters.
          EXPECT_NEAR(back->latitude, point.latitude, 1e-8);
        }
        ++compared;
      }
    }
    // The grid has 73 * 37 = 2701 points, so fewer than 201 of them may be without a place.
    EXPECT_GT(compared, 2500);

    // The poles lie where the points next to them do, and come back as poles.
    for (const double side : {1.0, -1.0}) {
      const Point pole = *forward->forward({1, side * pi / 2});
      // 2e-7 radians from the pole lies outside the 1e-7 within which the limits are used, so this
      // compares the general formula with the closed one. The two points are 1.3 m apart on the
      // ground.
      const Point near = *forward->forward({1, side * (pi / 2 - 2e-7)});
      EXPECT_LT(std::hypot(pole.x - near.x, pole.y - near.y), 5);
      const Geographic back = *inverse->inverse(pole);
      // Exact, because a pole must come back as the pole itself and not through the latitude
      // series.
      EXPECT_EQ(back.latitude, side * pi / 2);
      EXPECT_NEAR(back.longitude, reduced(plain.lambda0), 1e-12);
    }
    // Where the aposphere's equator meets its poles the map has no place.
    const double w = -std::atanh(std::sin(plain.gamma0));
    // Here q is exp(w), so s = -tan(gamma0) and tt = 1 / cos(gamma0), while a quarter turn of the
    // aposphere makes the sine of the longitude term 1. U = (s * sin(gamma0) - cos(gamma0)) / tt
    // then comes to -1.
    const double latitude = plain.latitude_of(std::pow(plain.big_e / std::exp(w), 1 / plain.b));
    EXPECT_EQ(forward->forward({plain.lambda0 + pi / (2 * plain.b), latitude}).error(),
              TransformStatus::extended_unrepresentable);
  }
}

TEST_F(ExtendedProjections, OfTheObliqueMercatorRefuseLinesTheyCannotDraw) {
  // Works on its own copy, so one base set of parameters serves for many cases.
  const auto with = [](Parameters p, Slot slot, double value) {
    p[slot] = value;
    return p;
  };
  using namespace extended_slot;
  // The offsets of 5e-8 radians, about 0.3 m, must be refused like the exact value, since so close
  // to it the constants lose their digits.
  const std::pair<Parameters, std::string_view> refused[] = {
      {with(two_points(), centre_latitude, pi / 2 - 5e-8), "Central point P0 at a pole."},
      {with(centre_and_azimuth(), centre_latitude, -pi / 2), "Central point P0 at a pole."},
      {with(two_points(), latitude, pi / 2), "Base point P1 at a pole"},
      {with(two_points(), latitude, 5e-8), "Base point P1 at a pole"},
      {with(two_points(), second_latitude, -pi / 2 + 5e-8), "Base point P2 at a pole."},
      {with(two_points(), second_latitude, rad(47.5) + 5e-8),
       "Base point P1 and P2 on the same parallel."},
      {with(centre_and_azimuth(), centre_latitude, -5e-8), "Central point P0 at the equator."},
  };
  for (const auto& [p, message] : refused) {
    // Each step does its own setup, so each has to refuse and report by itself.
    for (const Step step : {Step::forward, Step::inverse}) {
      messages_.clear();
      const auto map = make_projection(
          {.code = Code::old_oblique_mercator, .zone = 62, .parameters = p, .step = step});
      EXPECT_EQ(map.error(), TransformStatus::extended_setup_failed) << message;
      EXPECT_THAT(messages_.texts(MessageKind::nonftl), ElementsAre(message));
    }
  }
  // The north pole is refused for the first point only, and the equator for a centre of form B.
  messages_.clear();
  EXPECT_TRUE(
      made(Code::old_oblique_mercator, with(two_points(), second_latitude, pi / 2), Step::forward));
  // On the equator the rounding of D may leave it below 1, which is taken as 1.
  Parameters on_equator = with(two_points(), centre_latitude, 0);
  on_equator[0] = 6378206.4;
  on_equator[1] = 0.006768657997291094;
  const auto equatorial = made(Code::old_oblique_mercator, on_equator, Step::forward);
  const auto expected = PlainHotine::of(on_equator).forward({rad(-100), rad(30)});
  const auto place = equatorial->forward({rad(-100), rad(30)});
  ASSERT_TRUE(expected && place);
  EXPECT_NEAR(place->x, expected->x, 1e-6);
  EXPECT_NEAR(place->y, expected->y, 1e-6);
  EXPECT_THAT(messages_.texts(), IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Chamberlin's trimetric map of the sphere.

struct PlainChamberlin {
  double a;
  // Assumed until a base point is found within 90 degrees of the zero meridian.
  bool back_side = true;
  // d[i] is the arc between the other two points, opposite point i. alpha[i] and delta[i] belong
  // to the line from point i to the next: alpha is its azimuth on the sphere, clockwise from
  // north, and delta its direction on the map, counterclockwise from east.
  std::array<double, 3> lambda, phi, x, y, d, alpha, delta;
  std::array<double, 3> true_sides;  ///< As first found, before any exchange.

  static double arc(double l1, double p1, double l2, double p2) {
    const double c = std::cos(l2 - l1) * std::cos(p2) * std::cos(p1) + std::sin(p2) * std::sin(p1);
    // For coinciding points rounding can lift c just past 1. w is then negative, and the arc is
    // taken as 0 instead of NaN.
    const double w = 1 - c * c;
    return w > 0 ? std::atan2(std::sqrt(w), c) : 0;
  }
  // Angles of a plane triangle from its sides, angle i opposite side i, by the half-angle formula.
  // Sides 3, 4 and 5 give h = 6, and for the last r = 3 * 2 / (1 * 6) = 1, so twice the arctangent
  // is 90 degrees. Sides that form no triangle, or a flat one, give nothing.
  static std::optional<std::array<double, 3>> plane_angles(std::array<double, 3> s) {
    const double h = (s[0] + s[1] + s[2]) / 2;
    std::array<double, 3> angles{};
    for (int i = 0; i < 3; ++i) {
      const double di = h - s[i];
      const double r = (h - s[(i + 1) % 3]) * (h - s[(i + 2) % 3]) / (di * h);
      // Written with negations so that NaN is refused too, along with the infinite r that a di of
      // 0 produces.
      if (!(di > 0) || !(r > 0)) return std::nullopt;
      angles[i] = 2 * std::atan(std::sqrt(r));
    }
    return angles;
  }

  /// `places` for an inverse side; an output side finds them.
  static std::optional<PlainChamberlin> of(double a, std::array<Geographic, 3> base,
                                           std::optional<std::array<Point, 3>> places) {
    PlainChamberlin c{};
    c.a = a;
    for (const Geographic& g : base) {
      if (g.longitude > -pi / 2 && g.longitude < pi / 2) c.back_side = false;
    }
    for (int i = 0; i < 3; ++i) {
      // For base longitudes 170, -170 and 175 the second becomes 190, and the mean is 178.3
      // degrees. Without the shift it would be 58.3, on another part of the globe.
      c.lambda[i] = base[i].longitude + (c.back_side && base[i].longitude < 0 ? 2 * pi : 0);
      c.phi[i] = base[i].latitude;
    }
    const double phic = (c.phi[0] + c.phi[1] + c.phi[2]) / 3;
    const double lambdac = (c.lambda[0] + c.lambda[1] + c.lambda[2]) / 3;
    std::array<double, 3> t{};
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const int k = (i + 2) % 3;
      // t[2] is thus the side between the first two points and t[1] the one between the first and
      // the third.
      c.d[i] = arc(c.lambda[j], c.phi[j], c.lambda[k], c.phi[k]);
      t[i] = a * c.d[i];
    }
    c.true_sides = t;
    const auto angles = plane_angles(t);
    if (!angles) return std::nullopt;
    if (places) {
      for (int i = 0; i < 3; ++i) {
        c.x[i] = (*places)[i].x;
        c.y[i] = (*places)[i].y;
      }
    } else {
      for (int i = 0; i < 3; ++i) {
        const double dl = c.lambda[i] - lambdac;
        // A stereographic map around the mean of the base points gives them preliminary places.
        // These settle only position and orientation; the lengths are corrected next.
        const double big_d = 1 + std::sin(phic) * std::sin(c.phi[i]) +
                             std::cos(phic) * std::cos(c.phi[i]) * std::cos(dl);
        c.x[i] = 2 * a * std::cos(c.phi[i]) * std::sin(dl) / big_d;
        c.y[i] = 2 * a *
                 (std::cos(phic) * std::sin(c.phi[i]) -
                  std::sin(phic) * std::cos(c.phi[i]) * std::cos(dl)) /
                 big_d;
      }
      // Slides the second point along its line from the first until that side has its true length.
      const double k = t[2] / std::hypot(c.x[1] - c.x[0], c.y[1] - c.y[0]);
      c.x[1] = c.x[0] + k * (c.x[1] - c.x[0]);
      c.y[1] = c.y[0] + k * (c.y[1] - c.y[0]);
      const double psi = std::atan2(c.y[1] - c.y[0], c.x[1] - c.x[0]);
      // The true length of one side and the angle at the first point fix the third point up to a
      // mirror image. The candidate nearer to its preliminary place is kept, so the triangle is
      // not turned over.
      const Point left{c.x[0] + t[1] * std::cos(psi + (*angles)[0]),
                       c.y[0] + t[1] * std::sin(psi + (*angles)[0])};
      const Point right{c.x[0] + t[1] * std::cos(psi - (*angles)[0]),
                        c.y[0] + t[1] * std::sin(psi - (*angles)[0])};
      const auto squared = [&](Point p) {
        return (p.x - c.x[2]) * (p.x - c.x[2]) + (p.y - c.y[2]) * (p.y - c.y[2]);
      };
      const Point third = squared(left) < squared(right) ? left : right;
      c.x[2] = third.x;
      c.y[2] = third.y;
    }
    const double s = (c.x[1] - c.x[0]) * (c.y[0] + c.y[1]) + (c.x[0] - c.x[2]) * (c.y[0] + c.y[2]) +
                     (c.x[2] - c.x[1]) * (c.y[1] + c.y[2]);
    // s is twice the area with a sign. Corners (0,0), (1,0), (0,1), which run counterclockwise,
    // give -1 and lead to the exchange, so from here on the points run clockwise. forward()
    // depends on that order.
    if (s < 0) {
      // d has to move along with the points, or each arc would no longer lie opposite its own
      // point.
      for (auto* table : {&c.lambda, &c.phi, &c.x, &c.y, &c.d})
        std::swap((*table)[1], (*table)[2]);
    }
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const double dd = arc(c.lambda[i], c.phi[i], c.lambda[j], c.phi[j]);
      c.alpha[i] =
          std::atan2(std::sin(c.lambda[j] - c.lambda[i]) * std::cos(c.phi[j]) / std::sin(dd),
                     (std::sin(c.phi[j]) - std::cos(dd) * std::sin(c.phi[i])) /
                         (std::sin(dd) * std::cos(c.phi[i])));
      if (c.alpha[i] < 0) c.alpha[i] += 2 * pi;
      c.delta[i] = std::atan2(c.y[j] - c.y[i], c.x[j] - c.x[i]);
      if (c.delta[i] < 0) c.delta[i] += 2 * pi;
    }
    return c;
  }

  // The length on the map of the side opposite point i. It matches true_sides[i] as long as no
  // points were exchanged.
  double map_side(int i) const {
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    return std::hypot(x[k] - x[j], y[k] - y[j]);
  }

  // Each pair of base points places the point where the circles of its true distances meet, and
  // the result is the mean of these estimates.
  Point forward(Geographic g) const {
    double l = g.longitude;
    if (back_side && l < 0) l += 2 * pi;
    std::array<double, 3> r{};
    std::array<double, 3> beta{};
    std::array<bool, 3> hit{};
    for (int i = 0; i < 3; ++i) {
      const double rho = arc(l, g.latitude, lambda[i], phi[i]);
      // On a base point the azimuth would be 0 divided by 0. 2e-7 radians are about 1.3 m.
      hit[i] = rho < 2e-7;
      if (hit[i]) continue;
      r[i] = a * rho;
      beta[i] = std::atan2(std::sin(l - lambda[i]) * std::cos(g.latitude) / std::sin(rho),
                           (std::sin(g.latitude) - std::cos(rho) * std::sin(phi[i])) /
                               (std::cos(phi[i]) * std::sin(rho)));
      if (beta[i] < 0) beta[i] += 2 * pi;
    }
    Point sum{0, 0};
    int pairs = 0;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const int k = (i + 2) % 3;
      // A base point belongs to two of the three pairs, so a hit on one leaves a single estimate
      // and hits on two leave none.
      if (hit[i] || hit[j]) continue;
      const double tk = a * d[k];
      // The distance from the other end comes first, so that the first angle is the one at point
      // i.
      const auto angles = plane_angles({r[j], r[i], tk});
      Point estimate{};
      if (angles) {
        // The sine tells on which side of the line the point lies. To the right of it azimuths
        // grow but map directions shrink, hence the minus.
        const double theta =
            std::sin(beta[i] - alpha[i]) >= 0 ? delta[i] - (*angles)[0] : delta[i] + (*angles)[0];
        estimate = {x[i] + r[i] * std::cos(theta), y[i] + r[i] * std::sin(theta)};
      } else {
        // Where the circles only touch, the point lies on the line through both base points, at
        // its distance from the first.
        const double along = (r[i] * r[i] - r[j] * r[j] + tk * tk) / (2 * tk);
        estimate = {x[i] + along * std::cos(delta[i]), y[i] + along * std::sin(delta[i])};
      }
      sum = {sum.x + estimate.x, sum.y + estimate.y};
      ++pairs;
    }
    // Needs at least one pair; a point within 2e-7 radians of two base points must not be passed.
    return {sum.x / pairs, sum.y / pairs};
  }

  /// The mean of the points at the place's distance from each base point, then corrections by the
  /// misses of the forward map until both are within 3e-6 radians; nothing after 100 of them.
  std::optional<Geographic> inverse(Point place) const {
    // The sum of three guesses, each weighted by a third. It is just a start for the corrections
    // below, so it need not be accurate.
    Geographic g{0, 0};
    for (int i = 0; i < 3; ++i) {
      const double c = std::hypot(place.x - x[i], place.y - y[i]) / a;
      const double theta = std::atan2(place.y - y[i], place.x - x[i]);
      const double epsilon = theta - delta[i];
      double az = std::sin(epsilon) > 0 ? alpha[i] + epsilon : alpha[i] - epsilon;
      if (az > 2 * pi) az -= 2 * pi;
      if (az < -2 * pi) az += 2 * pi;
      const double sin_phi =
          std::cos(phi[i]) * std::cos(az) * std::sin(c) + std::sin(phi[i]) * std::cos(c);
      // Rounding can carry the argument slightly past 1, where acos gives NaN; the clamp prevents
      // that here and below.
      const double chi = std::acos(std::clamp(sin_phi, -1.0, 1.0));
      const double big_l = std::abs(std::acos(std::clamp(
          (std::cos(c) - std::sin(phi[i]) * sin_phi) / (std::cos(phi[i]) * std::sin(chi)), -1.0,
          1.0)));
      const bool east = (az > 0 && az < pi) || az < -pi;
      g = {g.longitude + (east ? lambda[i] + big_l : lambda[i] - big_l) / 3,
           g.latitude + (pi / 2 - chi) / 3};
    }
    for (int count = 0; count <= 100; ++count) {
      // A miss in meters divided by the radius is taken as radians of longitude and latitude, as
      // if x ran east and y north at true scale. That is a rough step, but repeating it near the
      // base triangle shrinks the miss.
      const Point f = forward(g);
      const double ex = (f.x - place.x) / a;
      const double ey = (f.y - place.y) / a;
      // Both, where one would do: a miss in one direction alone can be kilometers in the other.
      if (std::abs(ex) <= 3e-6 && std::abs(ey) <= 3e-6) return g;
      g = {g.longitude - ex, g.latitude - ey};
    }
    return std::nullopt;
  }
};

// Leaves the slots of the axis and of the map places at 0, so the radius comes from the spheroid
// passed to made().
Parameters chamberlin_parameters(std::array<Geographic, 3> base) {
  Parameters p{};
  using namespace extended_slot;
  p[longitude] = base[0].longitude;
  p[latitude] = base[0].latitude;
  p[second_longitude] = base[1].longitude;
  p[second_latitude] = base[1].latitude;
  p[third_longitude] = base[2].longitude;
  p[third_latitude] = base[2].latitude;
  return p;
}

// The second point lies within 90 degrees of the zero meridian, so this set stays in ordinary
// longitudes. It also runs clockwise already.
const std::array<Geographic, 3> north_america{
    {{rad(-150), rad(55)}, {rad(-35), rad(55)}, {rad(-92.5), rad(10)}}};
// Lies wholly on the back side, which brings in the shift by a turn, and runs counterclockwise,
// which brings in the exchange of two points.
const std::array<Geographic, 3> pacific{
    {{rad(170), rad(-10)}, {rad(-170), rad(30)}, {rad(175), rad(45)}}};

TEST_F(ExtendedProjections, OfChamberlinsMapFollowTheirConstructionOverTheGlobe) {
  for (const auto& base : {north_america, pacific}) {
    const Parameters p = chamberlin_parameters(base);
    const auto plain = PlainChamberlin::of(radius, base, std::nullopt);
    ASSERT_TRUE(plain);
    const auto forward = made(Code::chamberlin, p, Step::forward, Spheroid::sphere);
    for (int i = 0; i <= 72; ++i) {
      for (int j = 0; j <= 36; ++j) {
        const Geographic point{rad(-180 + 5 * i - 0.011 * j), rad(-90 + 5 * j)};
        SCOPED_TRACE(testing::Message() << deg(point.longitude) << ' ' << deg(point.latitude));
        const Point expected = plain->forward(point);
        const auto place = forward->forward(point);
        ASSERT_TRUE(place);
        // A triangle that is nearly flat gives its angles to fewer digits.
        EXPECT_NEAR(place->x, expected.x, 1e-6 + 1e-12 * std::abs(expected.x));
        EXPECT_NEAR(place->y, expected.y, 1e-6 + 1e-12 * std::abs(expected.y));
      }
    }
    // On a base point, the two pairs that it ends are left out.
    for (int i = 0; i < 3; ++i) {
      const Point expected = plain->forward(base[i]);
      const Point place = *forward->forward(base[i]);
      EXPECT_NEAR(place.x, expected.x, 1e-6);
      EXPECT_NEAR(place.y, expected.y, 1e-6);
    }
  }
}

// Two base points closer than 2e-7 radians leave a point beside both with no pair to place it.
TEST_F(ExtendedProjections, OfChamberlinsMapHaveNoPlaceForAPointOnTwoBasePoints) {
  const std::array<Geographic, 3> close{{{0, 0}, {1e-7, 0}, {0.2, 1}}};
  const auto forward =
      made(Code::chamberlin, chamberlin_parameters(close), Step::forward, Spheroid::sphere);
  EXPECT_EQ(forward->forward({5e-8, 0}).error(), TransformStatus::extended_unrepresentable);
  // Shows that the setup itself is accepted and that only the point beside both base points is
  // refused.
  EXPECT_TRUE(forward->forward({0.1, 0.5}));
}

TEST_F(ExtendedProjections, OfChamberlinsMapComeBackWhereTheyWere) {
  for (const auto& base : {north_america, pacific}) {
    const auto plain = PlainChamberlin::of(radius, base, std::nullopt);
    Parameters p = chamberlin_parameters(base);
    const auto forward = made(Code::chamberlin, p, Step::forward, Spheroid::sphere);
    // The inverse side is given the places that the forward one found.
    for (int i = 0; i < 3; ++i) {
      // PlainChamberlin may have exchanged points and shifted longitudes, so each base point is
      // looked up by its coordinates, with longitudes compared up to whole turns.
      int found = 0;
      while (std::abs(reduced(plain->lambda[found] - base[i].longitude)) > 1e-12 ||
             plain->phi[found] != base[i].latitude) {
        ++found;
      }
      // The places follow the order in which the base points are given, x before y.
      p[extended_slot::map_points + 2 * i] = plain->x[found];
      p[extended_slot::map_points + 2 * i + 1] = plain->y[found];
    }
    const auto inverse = made(Code::chamberlin, p, Step::inverse, Spheroid::sphere);
    const double centre_longitude = (plain->lambda[0] + plain->lambda[1] + plain->lambda[2]) / 3;
    const double centre_latitude = (plain->phi[0] + plain->phi[1] + plain->phi[2]) / 3;
    for (int i = -6; i <= 6; ++i) {
      for (int j = -6; j <= 6; ++j) {
        const Geographic point{reduced(centre_longitude + rad(8 * i + 0.3 * j)),
                               centre_latitude + rad(5 * j - 0.2 * i)};
        SCOPED_TRACE(testing::Message() << deg(point.longitude) << ' ' << deg(point.latitude));
        const Point place = plain->forward(point);
        // Each inverse is only within 3e-6 radians of the true point, but both start from the same
        // place and take the same steps, so their results can be held to 1e-12 against each other.
        const auto expected = plain->inverse(place);
        ASSERT_TRUE(expected);
        const auto back = inverse->inverse(place);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->longitude, reduced(expected->longitude), 1e-12);
        EXPECT_NEAR(back->latitude, expected->latitude, 1e-12);
        const Point again = plain->forward(*back);
        // This one checks the result itself: the stopping rule of the iteration in meters, about
        // 19 m.
        EXPECT_LE(std::abs(again.x - place.x), 3e-6 * radius);
        EXPECT_LE(std::abs(again.y - place.y), 3e-6 * radius);
      }
    }
  }
  // Far from its base points the map folds over, and a place there may have no point.
  const auto inverse =
      made(Code::chamberlin, chamberlin_parameters(north_america), Step::inverse, Spheroid::sphere);
  // Drops whatever the setup reported, so that the message of the iteration has to stand alone.
  messages_.clear();
  EXPECT_EQ(inverse->inverse({-4934502.889, 4571357.370}).error(),
            TransformStatus::extended_unrepresentable);
  EXPECT_THAT(messages_.texts(MessageKind::nonftl), ElementsAre("Too many iterations."));
}

TEST_F(ExtendedProjections, OfChamberlinsMapReportTheirBaseTriangle) {
  const Parameters p = chamberlin_parameters(north_america);
  messages_.clear();
  ASSERT_TRUE(made(Code::chamberlin, p, Step::forward, Spheroid::sphere));
  EXPECT_THAT(messages_.texts(), IsEmpty());

  Parameters given = p;
  // Rounded places in meters that do not fit the true lengths, so the report has something to
  // show.
  const std::array<double, 6> places{-4.1e6, 2.9e6, 4.05e6, 3.0e6, 0, -2.6e6};
  std::ranges::copy(places, given.begin() + extended_slot::map_points);
  ASSERT_TRUE(made(Code::chamberlin, given, Step::inverse, Spheroid::sphere));
  const auto plain = PlainChamberlin::of(
      radius, north_america,
      std::array<Point, 3>{
          {{places[0], places[1]}, {places[2], places[3]}, {places[4], places[5]}}});
  std::vector<std::string> lines{
      " .ICHAMB.Discrepancies between map and points on sphere in metres:"};
  // Map length less sphere length, positive where the map side is too long. The given places run
  // clockwise, so no points are exchanged and both lengths go by the same index.
  for (int i = 0; i < 3; ++i) {
    lines.push_back(
        fmt::format(" Point #{} : {:10.1f}", i + 1, plain->map_side(i) - plain->true_sides[i]));
  }
  EXPECT_EQ(messages_.texts(MessageKind::output), lines);

  // Each side takes its sphere from its own parameters, whatever the other side's spheroid is.
  Parameters own_radius = p;
  // Three meters more than the default sphere. That moves the place by far more than the 1e-6
  // allowed, so taking the radius from elsewhere would be noticed.
  own_radius[0] = 6371000;
  const ReferenceSystem on_clarke{.zone = 61, .parameters = {}, .unit = {UnitCode::radians}};
  const ReferenceSystem target{Code::chamberlin, 62, own_radius, {UnitCode::meters}};
  const Point expected =
      PlainChamberlin::of(6371000, north_america, std::nullopt)->forward({rad(-100), rad(40)});
  const Point place = *GTRNZ0({rad(-100), rad(40)}, on_clarke, target);
  EXPECT_NEAR(place.x, expected.x, 1e-6);
  EXPECT_NEAR(place.y, expected.y, 1e-6);

  // A course of many points sets its side up once.
  messages_.clear();
  const ReferenceSystem source{Code::chamberlin, 61, given, {UnitCode::meters}, Spheroid::sphere};
  for (const Point place : {Point{0, 0}, Point{1000, 2000}, Point{-3000, 500}}) {
    // Three points but a single report below: the setup, and with it the message, must not be
    // repeated while the source stays the same.
    ASSERT_TRUE(GTRNZ0(place, source, {.zone = 62}));
  }
  EXPECT_EQ(messages_.texts(MessageKind::output), lines);

  // Two base points in one place make no triangle.
  messages_.clear();
  std::array<Geographic, 3> doubled = north_america;
  // The side between the first and third point is then 0 and the other two are equal, so half the
  // perimeter equals each of them and no angle can be found.
  doubled[2] = doubled[0];
  const auto refused = make_projection({.code = Code::chamberlin,
                                        .zone = 62,
                                        .parameters = chamberlin_parameters(doubled),
                                        .spheroid = Spheroid::sphere});
  EXPECT_EQ(refused.error(), TransformStatus::extended_setup_failed);
  EXPECT_THAT(messages_.texts(), ElementsAre("Point configuration cannot be handled"));
}

}  // namespace
}  // namespace zor::project
