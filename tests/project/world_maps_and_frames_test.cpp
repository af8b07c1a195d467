// Hammer's, Van der Grinten's and Times' maps of the world, and the earth-centred and tangent-plane
// frames, against their formulas written out here a second time in the plainest form, over the
// whole globe with its poles and seams.
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "project/definitions.h"
#include "project/formulas/ellipsoid.h"
#include "project/projections/projection.h"
#include "project/transform/transformation.h"

namespace zor::project {
namespace {

using Code = ProjectionCode;
using std::numbers::pi;

// Metres. The Hammer and Van der Grinten tests pass it in, and the Times test expects it as the
// radius when the radius parameter is 0.
constexpr double radius = 6370997;
constexpr double grs80_a = 6378137;
constexpr double grs80_es = 0.0066943800229;

double rad(double degrees) { return degrees * pi / 180; }
double deg(double radians) { return radians * 180 / pi; }
// The magnitude of `value` with the sign of `of`. A zero `of`, negative zero included, counts as
// positive, which std::copysign would not do.
double sign(double value, double of) { return of < 0 ? -std::abs(value) : std::abs(value); }

/// One turn taken off or added, once.
double single_step(double longitude, double half_turn = pi) {
  // Both bounds are strict, so exactly half a turn either way stays where it is. With 190 degrees
  // the result is -170, but an angle more than three half turns out is still outside the range
  // after this.
  if (longitude > half_turn) return longitude - 2 * half_turn;
  if (longitude < -half_turn) return longitude + 2 * half_turn;
  return longitude;
}

// After the step |d / 2| is at most a right angle, so the root's denominator is never below about
// 1. On the equator at d = pi it is 1, big_d is sqrt(2) and x is 2 * r * sqrt(2), the eastern tip
// of the ellipse.
Point hammer(double r, double meridian, Geographic g) {
  const double d = single_step(g.longitude - meridian);
  const double big_d = std::sqrt(2 / (1 + std::cos(g.latitude) * std::cos(d / 2)));
  return {2 * r * big_d * std::cos(g.latitude) * std::sin(d / 2), r * big_d * std::sin(g.latitude)};
}

// Halving x turns the ellipse back into a circle. `rho` is the distance from its centre and `c`
// the arc on the sphere which that distance stands for.
Geographic hammer_back(double r, double meridian, Point p) {
  const double rho = std::sqrt(p.x * p.x / 4 + p.y * p.y);
  // At the centre the latitude below would divide zero by zero.
  if (rho == 0) return {meridian, 0};
  const double c = 2 * std::asin(std::clamp(rho / (2 * r), -1.0, 1.0));
  return {single_step(meridian + 2 * std::atan2(std::sin(c) * p.x / 2, rho * std::cos(c))),
          std::asin(std::clamp(std::sin(c) * p.y / rho, -1.0, 1.0))};
}

// One threshold for different quantities: radians in grinten, metres in the first check of
// grinten_back, and fractions of pi * r in its later ones.
constexpr double epsilon = 1.4901161193847656e-08;

// The general formula breaks down on the equator, on the central meridian and at the poles, so
// each has its own answer before it. `s` and `c` act as the sine and cosine of one angle, and `s`
// is held at 1 so that rounding at a pole cannot put a negative number under the root.
Point grinten(double r, double meridian, Geographic g) {
  const double d = single_step(g.longitude - meridian);
  const double s = std::min(std::abs(2 * g.latitude / pi), 1.0);
  const double c = std::sqrt(1 - s * s);
  // Here `s` is close to 0 and `c` to 1, so the divisor s + c - 1 of `gg` would vanish.
  if (std::abs(g.latitude) < epsilon) return {r * d, 0};
  // `a` would divide by d. At 45 degrees s is 0.5 and c is sqrt(0.75), which gives y = pi * r *
  // 0.5 / (1 + sqrt(0.75)).
  if (std::abs(d) < epsilon) return {0, sign(pi * r * s / (1 + c), g.latitude)};
  // At a pole `s` is 1 and `c` is 0, so `gg` would be zero over zero. Longitude drops out and the
  // whole parallel becomes one point.
  if (std::abs(std::abs(g.latitude) - pi / 2) < epsilon) return {0, sign(pi * r, g.latitude)};
  const double a = std::abs(pi / d - d / pi) / 2;
  const double gg = c / (s + c - 1);
  const double p = gg * (2 / s - 1);
  const double q = a * a + gg;
  const double p2 = p * p;
  const double a2 = a * a;
  // The expressions yield magnitudes only, as `a` and `s` were built from absolute values. East or
  // west comes from d, north or south from the latitude.
  return {
      sign(pi * r *
               (a * (gg - p2) + std::sqrt(a2 * std::pow(gg - p2, 2) - (p2 + a2) * (gg * gg - p2))) /
               (p2 + a2),
           d),
      sign(pi * r * (p * q - a * std::sqrt((a2 + 1) * (p2 + a2) - q * q)) / (p2 + a2), g.latitude)};
}

// The latitude is a root of a cubic, found through an arc cosine. The longitude then follows from
// x and y alone, without the latitude.
Geographic grinten_back(double r, double meridian, Point p) {
  if (std::abs(p.x) < epsilon && std::abs(p.y) < epsilon) return {meridian, 0};
  const double x = p.x / (pi * r);
  const double y = p.y / (pi * r);
  const double x2 = x * x;
  const double y2 = y * y;
  const double c1 = -std::abs(y) * (1 + x2 + y2);
  const double c2 = c1 - 2 * y2 + x2;
  const double c3 = -2 * c1 + 1 + 2 * y2 + std::pow(x2 + y2, 2);
  const double d = y2 / c3 + (2 * std::pow(c2, 3) / std::pow(c3, 3) - 9 * c1 * c2 / (c3 * c3)) / 27;
  // c1 is never positive and c3 is at least 1, so a1 cannot be positive and the root in the next
  // line is real.
  const double a1 = (c1 - c2 * c2 / (3 * c3)) / c3;
  const double m1 = 2 * std::sqrt(-a1 / 3);
  // The product is a divisor in the next line.
  if (a1 * m1 == 0) return {0, 0};
  const double theta = std::acos(std::clamp(3 * d / (a1 * m1), -1.0, 1.0)) / 3;
  // The division by x needs its own case on the central meridian. On the equator the root is 1 +
  // x2, the fraction reduces to x, and the longitude is meridian + pi * x, the reverse of x = r *
  // d.
  const double longitude =
      std::abs(x) < epsilon
          ? meridian
          : meridian +
                pi * (x2 + y2 - 1 + std::sqrt(1 + 2 * (x2 - y2) + std::pow(x2 + y2, 2))) / (2 * x);
  // Near the equator the two terms nearly cancel, so a tiny y is answered with 0. Otherwise the
  // sign comes from y, as c1 was made from |y|.
  const double latitude =
      std::abs(y) < epsilon ? 0 : sign(pi * (-m1 * std::cos(theta + pi / 3) - c2 / (3 * c3)), y);
  return {single_step(longitude), latitude};
}

// Slightly greater than std::numbers::pi. The Times formulas use it throughout, also as the half
// turn that times_back reduces by.
constexpr double times_pi = 3.1415926535898;

// The longitude difference is not reduced, unlike in hammer and grinten, so a point past the seam
// lands past the edge. `t` is the tangent of half the latitude, 0 on the equator and 1 at the
// north pole, where s2 is 0.5 and the width factor falls from 2.33246 to 1.789071.
Point times(double r, double meridian, Point shift, Geographic g) {
  const double k = 1 + std::sin(times_pi / 4);
  const double t = std::sin(g.latitude / 2) / std::cos(g.latitude / 2);
  const double s2 = std::pow(std::sin(t * times_pi / 4), 2);
  const double w = r * (2.33246 - 1.086778 * s2);
  return {(g.longitude - meridian) / times_pi * w + shift.x, r * k * t + shift.y};
}

// The latitude must come first, since it depends on y alone and the width that scales x depends on
// it. Only here is the longitude brought back by a turn.
Geographic times_back(double r, double meridian, Point shift, Point p) {
  const double k = 1 + std::sin(times_pi / 4);
  const double latitude = 2 * std::atan((p.y - shift.y) / (r * k));
  const double t = std::sin(latitude / 2) / std::cos(latitude / 2);
  const double w = r * (2.33246 - 1.086778 * std::pow(std::sin(t * times_pi / 4), 2));
  return {single_step((p.x - shift.x) * times_pi / w + meridian, times_pi), latitude};
}

/// With the poles, the equator and the seam opposite `meridian` among them.
std::vector<Geographic> globe(double meridian = 0) {
  // A grid of 37 by 37 points. The small offsets move most of them off round degrees, but are zero
  // at the first and last index, so -180, 180, -90 and 90 are hit exactly.
  std::vector<Geographic> points;
  for (int i = 0; i <= 36; ++i) {
    for (int j = 0; j <= 36; ++j) {
      points.push_back({rad(-180 + 10 * i - (i % 3) * 0.37), rad(-90 + 5 * j - (j % 4) * 0.21)});
    }
  }
  // Both 1e-9 and 89.9999999 degrees lie within `epsilon` of the equator and the pole once in
  // radians, so they take the special branches of grinten without being exact.
  for (const double latitude : {-90.0, 90.0, 0.0, 1e-9, 89.9999999}) {
    for (const double longitude : {-180.0, -179.999, 0.0, 1e-9, 179.999, 180.0}) {
      points.push_back({rad(longitude), rad(latitude)});
    }
  }
  // These longitudes may lie beyond 180 degrees, such as 215 for a meridian of 35. Subtracting the
  // meridian again can round to just above or below half a turn, and single_step then picks
  // opposite edges of the map.
  for (const double latitude : {-90.0, -60.0, 0.0, 1e-9, 45.0, 89.9999999, 90.0}) {
    for (const double turn : {-180.0, -179.999, 179.999, 180.0}) {
      points.push_back({meridian + rad(turn), rad(latitude)});
    }
  }
  return points;
}

class WorldMaps : public ProjectionTest {
 protected:
  // A refused projection is recorded as a failure with its error code and gives a null pointer.
  // EXPECT is used because ASSERT cannot stand in a function that returns a value.
  static ProjectionPtr made(Code code, const Parameters& parameters, Step step) {
    auto map = make_projection({.code = code, .zone = 62, .parameters = parameters, .step = step});
    EXPECT_TRUE(map) << static_cast<int>(map.error());
    return map ? std::move(*map) : nullptr;
  }
};

// Each point goes through the library's forward map and the plain formula, and the plain result
// then goes through both inverses.
TEST_F(WorldMaps, PlaceThePointsOfTheGlobeAndBringThemBack) {
  const double meridian = rad(35);
  struct Case {
    Code code;
    Parameters parameters;
    std::function<Point(Geographic)> formula;
    std::function<Geographic(Point)> way_back;
    // In radians, and for the comparison of latitudes with the plain inverse only.
    double way_back_tolerance;
  };
  const Parameters hammer_p{radius, 0, 0, 0, meridian};
  const Parameters grinten_p{radius, 0, 0, 0, meridian};
  // Times reads the central meridian from index 2, where the other two read it from index 4.
  // Indices 9 and 10 hold the shift added to x and y.
  const Parameters times_p{6371000, 0, meridian, 0, 0, 0, 0, 0, 0, 1000, -2000};
  const Case cases[] = {
      {Code::hammer_aitoff, hammer_p, [&](Geographic g) { return hammer(radius, meridian, g); },
       [&](Point p) { return hammer_back(radius, meridian, p); }, 1e-9},
      {Code::grinten, grinten_p, [&](Geographic g) { return grinten(radius, meridian, g); },
       [&](Point p) { return grinten_back(radius, meridian, p); }, 1e-6},
      {Code::times, times_p,
       [&](Geographic g) {
         return times(6371000, meridian, {1000, -2000}, g);
       },
       [&](Point p) {
         return times_back(6371000, meridian, {1000, -2000}, p);
       },
       1e-12},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(static_cast<int>(given.code));
    const auto forward = made(given.code, given.parameters, Step::forward);
    const auto inverse = made(given.code, given.parameters, Step::inverse);
    for (const Geographic point : globe(meridian)) {
      SCOPED_TRACE(testing::Message() << deg(point.longitude) << ' ' << deg(point.latitude));
      const Point expected = given.formula(point);
      const auto place = forward->forward(point);
      ASSERT_TRUE(place);
      // A micrometre plus a relative part for rounding: at x = 18,000,000 m the allowance is
      // 2.8e-6 m.
      EXPECT_NEAR(place->x, expected.x, 1e-6 + 1e-13 * std::abs(expected.x));
      EXPECT_NEAR(place->y, expected.y, 1e-6 + 1e-13 * std::abs(expected.y));
      // The inverse gets the plain formula's point and not `place`, so an error in the forward map
      // cannot cancel against the same error here.
      const auto back = inverse->inverse(expected);
      ASSERT_TRUE(back);
      const Geographic plain = given.way_back(expected);
      // The closed form of Van der Grinten's latitude keeps half its digits near the equator, and
      // an arc sine half its digits near a pole.
      const bool near_pole = pi / 2 - std::abs(point.latitude) < 1e-6;
      EXPECT_NEAR(back->latitude, plain.latitude, near_pole ? 1e-7 : given.way_back_tolerance);
      // At a pole all longitudes share a point or nearly so, and cannot be recovered. The
      // remainder elsewhere makes -180 and 180 degrees count as equal.
      if (std::abs(point.latitude) < rad(89.99)) {
        EXPECT_NEAR(back->latitude, point.latitude, 1e-9);
        EXPECT_NEAR(std::remainder(back->longitude - point.longitude, 2 * pi), 0, 1e-9);
        EXPECT_NEAR(std::remainder(back->longitude - plain.longitude, 2 * pi), 0, 1e-9);
      }
    }
  }
}

TEST_F(WorldMaps, AnswerTheirSpecialPoints) {
  const double meridian = rad(-20);
  const auto hammer_map = made(Code::hammer_aitoff, {radius, 0, 0, 0, meridian}, Step::forward);
  const auto hammer_inv = made(Code::hammer_aitoff, {radius, 0, 0, 0, meridian}, Step::inverse);
  EXPECT_NEAR(hammer_map->forward({meridian, 0})->x, 0, 1e-9);
  EXPECT_NEAR(hammer_map->forward({meridian + pi, 0})->x, 2 * radius * std::sqrt(2.0), 1e-6);
  EXPECT_DOUBLE_EQ(hammer_inv->inverse({0, 0})->longitude, meridian);
  // Beyond the ellipse the arc is held at a right angle.
  const Geographic far = *hammer_inv->inverse({0, 2.5 * radius});
  // rho / (2r) is 1.25 and is clamped to 1, so `c` is pi, its sine almost 0, and the latitude
  // comes out near 0 instead of NaN.
  EXPECT_NEAR(far.latitude, hammer_back(radius, meridian, {0, 2.5 * radius}).latitude, 1e-12);

  const auto grinten_map = made(Code::grinten, {radius, 0, 0, 0, meridian}, Step::forward);
  const auto grinten_inv = made(Code::grinten, {radius, 0, 0, 0, meridian}, Step::inverse);
  // On the equator x is simply r * d, so one radian gives one radius.
  EXPECT_NEAR(grinten_map->forward({meridian + 1, 0})->x, radius, 1e-6);
  EXPECT_NEAR(grinten_map->forward({meridian, rad(45)})->y,
              pi * radius * 0.5 / (1 + std::sqrt(0.75)), 1e-6);
  EXPECT_NEAR(grinten_map->forward({2, rad(-90)})->y, -pi * radius, 1e-6);
  EXPECT_NEAR(grinten_map->forward({2, rad(-90)})->x, 0, 1e-6);
  EXPECT_DOUBLE_EQ(grinten_inv->inverse({0, 0})->longitude, meridian);
  // 190 degrees east of the meridian is 170 west of it.
  EXPECT_NEAR(grinten_map->forward({meridian + rad(190), rad(30)})->x,
              grinten_map->forward({meridian - rad(170), rad(30)})->x, 1e-6);
  EXPECT_LT(grinten_map->forward({meridian + rad(190), rad(30)})->x, 0);
  // A place beyond the circle of the world is no point of it, and the false origin is applied.
  EXPECT_EQ(grinten_inv->inverse({0.8 * pi * radius, 0.7 * pi * radius}).error(),
            TransformStatus::unrepresentable);
  Parameters shifted{radius, 0, 0, 0, meridian};
  shifted[9] = 100;
  shifted[10] = 200;
  const Point origin = *made(Code::grinten, shifted, Step::forward)->forward({meridian, 0});
  EXPECT_NEAR(origin.x, 100, 1e-9);
  EXPECT_NEAR(origin.y, 200, 1e-9);

  // Times takes the default radius, and a longitude beyond the edge of its map as it comes.
  const Parameters times_p{0, 0, meridian, 0, 0, 0, 0, 0, 0, 100, 200};
  const auto times_map = made(Code::times, times_p, Step::forward);
  const auto times_inv = made(Code::times, times_p, Step::inverse);
  EXPECT_NEAR(times_map->forward({meridian, 0})->x, 100, 1e-9);
  EXPECT_NEAR(times_map->forward({meridian, 0})->y, 200, 1e-9);
  // At the pole `t` is 1, which leaves radius * k.
  EXPECT_NEAR(times_map->forward({0, rad(90)})->y - 200, radius * (1 + std::sin(times_pi / 4)),
              1e-6);
  const Geographic beyond{meridian + rad(210), rad(10)};
  const Point past_edge = *times_map->forward(beyond);
  EXPECT_NEAR(past_edge.x, times(radius, meridian, {100, 200}, beyond).x, 1e-6);
  // The forward map left 210 degrees from the meridian unreduced. The inverse takes a turn off the
  // longitude itself, so 190 degrees comes back as -170.
  EXPECT_NEAR(times_inv->inverse(past_edge)->longitude, meridian + rad(210) - 2 * times_pi, 1e-12);
}

// Reads one of the four floats, index 0 to 3, that share the 16 bytes of a Point's two doubles.
// The bytes are copied, as reading a double through a float pointer would be undefined.
float float_at(Point packed, int index) {
  const auto bytes = std::bit_cast<std::array<unsigned char, 16>>(packed);
  float value = 0;
  std::memcpy(&value, bytes.data() + 4 * index, 4);
  return value;
}

// The frame's x, y and z travel as three floats inside one Point, so the forward results are
// compared exactly, after the same rounding to float.
TEST_F(WorldMaps, OfTheEarthCentredFrameKeepSinglePrecision) {
  const Parameters grs80{grs80_a, grs80_es};
  const auto map = made(Code::geocentric, grs80, Step::forward);
  const auto back = made(Code::geocentric, grs80, Step::inverse);
  for (const Geographic point : globe()) {
    SCOPED_TRACE(testing::Message() << deg(point.longitude) << ' ' << deg(point.latitude));
    const double n = grs80_a / std::sqrt(1 - grs80_es * std::pow(std::sin(point.latitude), 2));
    std::array<double, 3> xyz{n * std::cos(point.latitude) * std::cos(point.longitude),
                              n * std::cos(point.latitude) * std::sin(point.longitude),
                              (1 - grs80_es) * n * std::sin(point.latitude)};
    // Rounding residue is flushed to zero before the exact comparison. At a pole cos(pi / 2)
    // leaves about 4e-10 m, under the limit of about 1.4e-9 m.
    for (double& v : xyz)
      v = std::abs(v) < grs80_a * 2.220446049250313e-16 ? 0 : v;
    const Point packed = *map->forward(point);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(float_at(packed, i), static_cast<float>(xyz[i]));
    // The unused fourth float must be zero in every bit, so it is compared as an integer, which a
    // negative zero would fail.
    EXPECT_EQ((std::bit_cast<std::array<std::uint32_t, 4>>(packed)[3]), 0U);
    // Half a meter on the ground, at most.
    const Geographic found = *back->inverse(packed);
    // Floats between 4194304 and 8388608 are 0.5 apart, so each large coordinate may be off by a
    // quarter of a metre.
    EXPECT_NEAR(found.latitude, point.latitude, 0.5 / grs80_a);
    if (std::abs(point.latitude) < rad(89.99)) {
      // The same ground distance spans more longitude as the parallels shrink, hence the cosine.
      EXPECT_NEAR(std::remainder(found.longitude - point.longitude, 2 * pi), 0,
                  0.5 / (grs80_a * std::cos(point.latitude)));
    }
  }
  const Point pole = *map->forward({1, pi / 2});
  EXPECT_EQ(float_at(pole, 0), 0);
  EXPECT_EQ(float_at(pole, 1), 0);
  EXPECT_EQ(float_at(pole, 2), static_cast<float>(grs80_a * std::sqrt(1 - grs80_es)));
  // On the axis no longitude is defined, and 0 is the expected answer.
  EXPECT_EQ(back->inverse(pack_geocentric({0, 0, -6356752}))->longitude, 0);
}

// Indices 7 and 8 of the parameters hold the origin's longitude and latitude in radians.
TEST_F(WorldMaps, OfATangentPlaneMeasureFromTheirOrigin) {
  const Parameters forty{grs80_a, grs80_es, 0, 0, 0, 0, 0, rad(10), rad(40)};
  const auto map = made(Code::local, forty, Step::forward);
  const auto back = made(Code::local, forty, Step::inverse);
  const Point at_origin = *map->forward({rad(10), rad(40)});
  EXPECT_NEAR(at_origin.x, 0, 1e-6);
  EXPECT_NEAR(at_origin.y, 0, 1e-6);
  EXPECT_NEAR(back->inverse({0, 0})->longitude, rad(10), 1e-15);
  EXPECT_NEAR(back->inverse({0, 0})->latitude, rad(40), 1e-12);
  // 1000 m east along the parallel: a little short of it, and a little north.
  const double n = grs80_a / std::sqrt(1 - grs80_es * std::pow(std::sin(rad(40)), 2));
  // The longitude step is 1000 m of arc along the parallel. Its projection is slightly shorter
  // than the arc, and the parallel curves towards the pole, which lifts y by about 1000 * 1000 *
  // tan(40 degrees) / (2 * n), or 0.066 m.
  const Point east = *map->forward({rad(10) + 1000 / (n * std::cos(rad(40))), rad(40)});
  EXPECT_LT(east.x, 1000);
  EXPECT_GT(east.x, 999.99);
  EXPECT_NEAR(east.y, 0.066, 0.001);

  const auto xyz = [&](Geographic g) {
    const double nu = grs80_a / std::sqrt(1 - grs80_es * std::pow(std::sin(g.latitude), 2));
    return std::array<double, 3>{nu * std::cos(g.latitude) * std::cos(g.longitude),
                                 nu * std::cos(g.latitude) * std::sin(g.longitude),
                                 (1 - grs80_es) * nu * std::sin(g.latitude)};
  };
  const auto o = xyz({rad(10), rad(40)});
  const double sl = std::sin(rad(10));
  const double cl = std::cos(rad(10));
  const double sp = std::sin(rad(40));
  const double cp = std::cos(rad(40));
  for (const Geographic point : globe()) {
    // Drops both poles and whatever lies more than about 78 degrees from the point on the equator
    // at longitude 10. The origin itself stays, with a value of 0.766.
    if (std::cos(point.latitude) * std::cos(point.longitude - rad(10)) < 0.2) continue;
    SCOPED_TRACE(testing::Message() << deg(point.longitude) << ' ' << deg(point.latitude));
    const auto p = xyz(point);
    const double dx = p[0] - o[0];
    const double dy = p[1] - o[1];
    const double dz = p[2] - o[2];
    // The offset from the origin is projected on the unit vectors pointing east and north there.
    // The upward part is discarded.
    const Point plain{-sl * dx + cl * dy, -sp * cl * dx - sp * sl * dy + cp * dz};
    const Point place = *map->forward(point);
    EXPECT_NEAR(place.x, plain.x, 1e-6);
    EXPECT_NEAR(place.y, plain.y, 1e-6);
    // Back from the plane, the point below it on the ellipsoid, by one step of Bowring's formula.
    const double big_x = o[0] - plain.x * sl - plain.y * sp * cl;
    const double big_y = o[1] + plain.x * cl - plain.y * sp * sl;
    const double big_z = o[2] + plain.y * cp;
    const double from_axis = std::hypot(big_x, big_y);
    const double b = grs80_a * std::sqrt(1 - grs80_es);
    // The starting angle for the single step, with no iteration after it. The library's answer has
    // to agree to 1e-12 radians.
    const double theta = std::atan2(grs80_a * big_z, b * from_axis);
    const double latitude =
        std::atan2(big_z + grs80_es / (1 - grs80_es) * b * std::pow(std::sin(theta), 3),
                   from_axis - grs80_es * grs80_a * std::pow(std::cos(theta), 3));
    const Geographic found = *back->inverse(plain);
    EXPECT_NEAR(found.latitude, latitude, 1e-12);
    EXPECT_NEAR(found.longitude, std::atan2(big_y, big_x), 1e-12);
  }

  // From one origin to another, as through geographic coordinates with each alone.
  const ReferenceSystem first{Code::local, 61, forty, {UnitCode::meters}};
  const ReferenceSystem second{Code::local,
                               62,
                               {grs80_a, grs80_es, 0, 0, 0, 0, 0, rad(10.2), rad(39.9)},
                               {UnitCode::meters}};
  const ReferenceSystem radians{.zone = 61};
  // The direct change of origin must equal two separate calls, out to geographic coordinates and
  // in again, at the first origin and at places tens of kilometres from it.
  for (const Point place : {Point{0, 0}, Point{12000, -3000}, Point{-25000, 18000}}) {
    const Point across = *GTRNZ0(place, first, second);
    const Point through = *GTRNZ0(*GTRNZ0(place, first, radians), radians, second);
    EXPECT_NEAR(across.x, through.x, 1e-6);
    EXPECT_NEAR(across.y, through.y, 1e-6);
  }
}

}  // namespace
}  // namespace zor::project
