// Hotine's oblique Mercator, code 20, against its set-up and formulas written out here step by step,
// in both forms of the central line, over the whole globe and at its poles.
#include <cmath>
#include <optional>

#include "project/definition/parameter_slots.h"
#include "project/definitions.h"
#include "project/projections/projection.h"
#include "project/written_out.h"

namespace zor::project {
namespace {

using Code = ProjectionCode;
using namespace written_out;
using std::atan;
using std::cos;
using std::exp;
using std::pow;
using std::sin;
using std::sqrt;
using std::tan;

// Equals 1 at the equator and 0 at the north pole, and grows without bound towards the south pole.
// With e = 0 the divisor is 1, which leaves the tangent the sphere would give.
double conformal_t(double e, double lat) {
  const double s = e * sin(lat);
  return tan(0.5 * (half_pi - lat)) / pow((1 - s) / (1 + s), 0.5 * e);
}

// Undoes conformal_t by iteration: starts from the latitude of the sphere and corrects it until a
// step is at most 1e-10 radians. On a sphere the first step is already 0 up to rounding. After 15
// rounds without success it gives nothing, which inverse turns into status 22.
std::optional<double> latitude_of_t(double e, double t) {
  double lat = half_pi - 2 * atan(t);
  for (int i = 0; i < 15; ++i) {
    const double s = e * sin(lat);
    const double step = half_pi - 2 * atan(t * pow((1 - s) / (1 + s), 0.5 * e)) - lat;
    lat += step;
    if (std::abs(step) <= 1e-10) return lat;
  }
  return std::nullopt;
}

/// The constants of the set-up, from the parameter array.
struct Hotine {
  double a, e, es, k0, lat0, fe, fn, b, big_a, big_e, lon0, gamma0, alpha_c;
  // Turns false when a latitude of the line comes within 1e-10 radians of a case the set-up
  // excludes. The constants are then no measure for anything, so a test has to look at this first.
  bool proper = true;

  explicit Hotine(const Parameters& p) {
    a = p[0];
    // p[1] has three readings: 0 or less means a sphere, up to 1 the squared eccentricity, above 1
    // the semi-minor axis. With a = 6378137 the axis 6356752.314245 gives about 0.00669438.
    es = p[1] <= 0 ? 0 : p[1] <= 1 ? p[1] : 1 - square(p[1] / a);
    e = sqrt(es);
    k0 = p[2];
    lat0 = radians(p[5]);
    fe = p[6];
    fn = p[7];
    const double s0 = sin(lat0);
    const double c0 = cos(lat0);
    b = sqrt(1 + es * pow(c0, 4) / (1 - es));
    big_a = a * b * k0 * sqrt(1 - es) / (1 - es * s0 * s0);
    const double t0 = conformal_t(e, lat0);
    const double d = b * sqrt(1 - es) / (c0 * sqrt(1 - es * s0 * s0));
    // For a centre on the equator d is 1 in theory, and rounding may leave d * d - 1 just below 0,
    // hence the floor before the root. The sign follows the hemisphere of lat0, the equator
    // counting as north.
    double f = d + std::copysign(sqrt(std::max(d * d - 1, 0.0)), lat0 < 0 ? -1.0 : 1.0);
    big_e = f * pow(t0, b);
    // A non-zero p[12] picks the form with a centre and an azimuth, which leaves p[8] to p[11]
    // unread. Here f stays the one of lat0; the other form takes it anew from the first point.
    if (p[12] != 0) {
      alpha_c = radians(p[3]);
      const double lon_c = radians(p[4]);
      const double g = (f - 1 / f) / 2;
      gamma0 = clamped_asin(sin(alpha_c) / d);
      lon0 = lon_c - clamped_asin(g * tan(gamma0)) / b;
      proper = std::abs(lat0) > 1e-10 && std::abs(std::abs(lat0) - half_pi) > 1e-10;
      return;
    }
    const double lon1 = radians(p[8]);
    const double lat1 = radians(p[9]);
    double lon2 = radians(p[10]);
    const double lat2 = radians(p[11]);
    const double h = pow(conformal_t(e, lat1), b);
    const double l = pow(conformal_t(e, lat2), b);
    f = big_e / h;
    const double g = (f - 1 / f) / 2;
    const double j = (big_e * big_e - l * h) / (big_e * big_e + l * h);
    const double pp = (l - h) / (l + h);
    // Brings the two longitudes within half a turn of each other, so that their mean lies between
    // them. For 170 and -170 delta is 340 degrees, lon2 becomes 190 and the mean 180 instead of 0.
    const double delta = lon1 - lon2;
    if (delta < -pi) {
      lon2 -= two_pi;
    } else if (delta > pi) {
      lon2 += two_pi;
    }
    lon0 = (lon1 + lon2) / 2 - atan(j * tan(b * (lon1 - lon2) / 2) / pp) / b;
    gamma0 = atan(sin(b * wrapped(lon1 - lon0)) / g);
    alpha_c = clamped_asin(d * sin(gamma0));
    // Two points on one parallel make l equal to h and pp 0, and the quotient in lon0 then has no
    // value.
    proper = std::abs(lat1 - lat2) > 1e-10 && std::abs(lat1) > 1e-10 &&
             std::abs(std::abs(lat1) - half_pi) > 1e-10 &&
             std::abs(std::abs(lat0) - half_pi) > 1e-10;
  }

  Answer forward(double lon, double lat) const {
    const double dlon = wrapped(lon - lon0);
    const double v_big = sin(b * dlon);
    double u_big = 0;
    double u = 0;
    // At a pole the power of t is 0 or huge, so the limits are written down directly: v_big / t
    // vanishes, s / t tends to 1 or -1, and u depends on the latitude alone.
    if (std::abs(std::abs(lat) - half_pi) <= 1e-10) {
      u_big = lat > 0 ? sin(gamma0) : -sin(gamma0);
      u = big_a * lat / b;
    } else {
      const double q = big_e / pow(conformal_t(e, lat), b);
      const double s = (q - 1 / q) / 2;
      const double t = (q + 1 / q) / 2;
      u_big = (s * sin(gamma0) - v_big * cos(gamma0)) / t;
      // Within 1e-7 of a quarter turn of the natural origin the arc tangent is taken all the same:
      // u = A B (longitude) would put the point tens of kilometres from its neighbours.
      const double c = cos(b * dlon);
      // The arc tangent covers half a turn, and the half turn added for a negative cosine carries
      // u on beyond it. In units of big_a / b, a positive numerator makes both branches meet at pi
      // / 2; a negative one leaves them at -pi / 2 and 3 pi / 2, which is the cut in the map.
      u = big_a * atan((s * cos(gamma0) + v_big * sin(gamma0)) / c) / b;
      if (c < 0) u += pi * big_a / b;
    }
    // Here v would be the logarithm of 0 or of a quotient by 0: the point lies at infinity.
    if (std::abs(std::abs(u_big) - 1) <= 1e-10) return {-1};
    const double v = big_a * std::log((1 - u_big) / (1 + u_big)) / (2 * b);
    return {0, fe + v * cos(alpha_c) + u * sin(alpha_c), fn + u * cos(alpha_c) - v * sin(alpha_c)};
  }

  Answer inverse(double x, double y) const {
    x -= fe;
    y -= fn;
    // Turns the rotation of forward back. Putting in x = v cos + u sin and y = u cos - v sin
    // leaves v and u, since the two squares add up to 1.
    const double v = x * cos(alpha_c) - y * sin(alpha_c);
    const double u = y * cos(alpha_c) + x * sin(alpha_c);
    const double q = exp(-b * v / big_a);
    const double s = (q - 1 / q) / 2;
    const double t = (q + 1 / q) / 2;
    const double v_big = sin(b * u / big_a);
    const double u_big = (v_big * cos(gamma0) + s * sin(gamma0)) / t;
    // A pole has no longitude of its own, so lon0 stands for it. Leaving here also keeps 1 - u_big
    // from being 0 in the quotient below.
    if (std::abs(std::abs(u_big) - 1) < 1e-10) return {0, lon0, std::copysign(half_pi, u_big)};
    const double lat = latitude_of_t(e, pow(big_e / sqrt((1 + u_big) / (1 - u_big)), 1 / b))
                           .value_or(std::nan(""));
    // atan2 finds the quadrant from both signs, so no half turn has to be added as in forward.
    return {
        std::isnan(lat) ? 22 : 0,
        wrapped(lon0 - std::atan2(s * cos(gamma0) - v_big * sin(gamma0), cos(b * u / big_a)) / b),
        lat};
  }
};

Parameters two_points(double lon1, double lat1, double lon2, double lat2) {
  Parameters p{6378206.4, 0.006768657997291094, 0.9996};
  p[5] = packed(40);
  p[6] = 4e6;
  p[7] = 5e5;
  p[8] = packed(lon1);
  p[9] = packed(lat1);
  p[10] = packed(lon2);
  p[11] = packed(lat2);
  return p;
}

Parameters centre_azimuth(double semi_minor, double lon, double lat, double azimuth) {
  Parameters p{6378137, semi_minor, 1};
  p[3] = packed(azimuth);
  p[4] = packed(lon);
  p[5] = packed(lat);
  p[6] = -1e5;
  p[7] = 2e5;
  p[12] = 1;
  return p;
}

class HotineMap : public ProjectionTest {};

TEST_F(HotineMap, FollowsItsFormulasInBothFormsEverywhere) {
  // Among these are a line across the 180th meridian, centres in both hemispheres, and the three
  // readings of p[1].
  const Parameters cases[] = {
      two_points(-122.3, 47.5, -80.2, 25.7), two_points(170, 30, -170, 50),
      two_points(10, -20, 40, -60),          centre_azimuth(6356752.314245, 135, -25, 120),
      centre_azimuth(0, -60, 45, 30),        centre_azimuth(0.0066943800229, 20, 70, -10),
  };
  for (const Parameters& p : cases) {
    SCOPED_TRACE(testing::Message() << p[8] << ' ' << p[9] << ' ' << p[10] << ' ' << p[11] << ' '
                                    << p[4] << ' ' << p[5] << ' ' << p[3]);
    const Hotine written(p);
    ASSERT_TRUE(written.proper);
    const auto forward = make_projection({.code = Code::hotine, .zone = 62, .parameters = p});
    const auto inverse =
        make_projection({.code = Code::hotine, .zone = 62, .parameters = p, .step = Step::inverse});
    ASSERT_TRUE(forward && inverse) << messages_.text();
    int refused = 0;
    // 7.5 and 4.5 are exact in binary, so the loops end on 180 and 90 precisely. That makes 49 by
    // 41 points, with both poles among them for the pole branch of forward.
    for (double lon = -180; lon <= 180; lon += 7.5) {
      for (double lat = -90; lat <= 90; lat += 4.5) {
        SCOPED_TRACE(testing::Message() << lon << ' ' << lat);
        const Answer wanted = written.forward(lon * degree, lat * degree);
        const auto got = (*forward)->forward({lon * degree, lat * degree});
        if (wanted.status != 0) {
          ++refused;
          EXPECT_EQ(static_cast<int>(got.error()), wanted.status);
          continue;
        }
        ASSERT_TRUE(got);
        // Far out the map stretches without bound, and rounding with it.
        const double tolerance = 1e-6 + 1e-11 * std::hypot(wanted.first, wanted.second);
        // At a distance of 1e7 the tolerance is 1e-6 + 1e-4.
        EXPECT_NEAR(got->x, wanted.first, tolerance);
        EXPECT_NEAR(got->y, wanted.second, tolerance);

        // The inverse is fed the written-out coordinates rather than those of got, so that an
        // error of the forward step is not carried into this check.
        const Answer back = written.inverse(wanted.first, wanted.second);
        const auto found = (*inverse)->inverse({wanted.first, wanted.second});
        ASSERT_EQ(back.status, 0);
        ASSERT_TRUE(found);
        EXPECT_NEAR(found->latitude, back.second, 1e-9);
        // The same distance on the ground spans more longitude near a pole, so the tolerance
        // widens with the cosine: 2e-9 at 60 degrees. At the pole itself longitude is not
        // compared.
        if (cos(back.second) > 1e-9) {
          EXPECT_NEAR(wrapped(found->longitude - back.first), 0, 1e-9 / cos(back.second));
        }
      }
    }
    // No point of the sampled globe but the two poles of the central line lies at infinity.
    EXPECT_EQ(refused, 0);
  }
  EXPECT_THAT(messages_.texts(), testing::IsEmpty());
}

// A quarter turn east and west of the natural origin cos(B (longitude)) passes through 0. Here the
// map is cut to the east: the two edges lie once round the central line apart. To the west the
// meridian runs on without a break.
TEST_F(HotineMap, BringsBackThePointsAQuarterTurnFromTheNaturalOrigin) {
  const Parameters p = two_points(-122.3, 47.5, -80.2, 25.7);
  const Hotine written(p);
  const auto forward = make_projection({.code = Code::hotine, .zone = 62, .parameters = p});
  const auto inverse =
      make_projection({.code = Code::hotine, .zone = 62, .parameters = p, .step = Step::inverse});
  for (const double side : {-1.0, 1.0}) {
    // The cosine is taken of b times the longitude, so it passes through 0 at a quarter turn
    // divided by b, not at 90 degrees exactly.
    const double quarter = written.lon0 + side * half_pi / written.b;
    std::optional<Point> last;
    // Steps of 1e-8 radians, some 6 cm, through the band where the cosine is below 1e-7.
    for (int step = -30; step <= 30; ++step) {
      const Geographic point{quarter + step * 1e-8, 30 * degree};
      SCOPED_TRACE(testing::Message() << side << ' ' << step);
      const auto place = (*forward)->forward(point);
      ASSERT_TRUE(place);
      // To the east two neighbours may fall on opposite edges of the map, so only the western side
      // is held to small steps. Both sides must still come back to their starting point.
      if (last && side < 0) {
        EXPECT_LT(std::hypot(place->x - last->x, place->y - last->y), 1);
      }
      last = *place;
      const auto back = (*inverse)->inverse(*place);
      ASSERT_TRUE(back);
      EXPECT_NEAR(wrapped(back->longitude - point.longitude), 0, 1e-9);
      EXPECT_NEAR(back->latitude, point.latitude, 1e-9);
    }
  }
}

TEST_F(HotineMap, RefusesALineItCannotDrawOnEveryCall) {
  const auto changed = [](Parameters p, std::size_t slot, double value) {
    p[slot] = value;
    return p;
  };
  const Parameters form_a = two_points(-122.3, 47.5, -80.2, 25.7);
  const Parameters form_b = centre_azimuth(0, -60, 45, 30);
  const std::tuple<std::string_view, Parameters, int, std::string_view> cases[] = {
      {"centre on the equator", changed(form_b, 5, 0), 2002, "Improper parameter."},
      {"centre at a pole", changed(form_b, 5, packed(-90)), 2002, "Improper parameter."},
      {"points on one parallel", changed(form_a, 11, packed(47.5)), 2002, "Improper parameter."},
      {"first point on the equator", changed(form_a, 9, 0), 2002, "Improper parameter."},
      {"first point at a pole", changed(form_a, 9, packed(90)), 2002, "Improper parameter."},
      {"origin at a pole", changed(form_a, 5, packed(90)), 2002, "Improper parameter."},
      // The azimuth is read before the longitude of the centre.
      {"two bad angles", changed(changed(form_b, 3, 1006100), 4, 2006100), 10,
       "Illegal packed DMS field: 1006100.000."},
  };
  for (const auto& [name, p, status, message] : cases) {
    SCOPED_TRACE(name);
    for (const Step step : {Step::forward, Step::inverse}) {
      // The set-up comes before the zone is looked at: zone 0 gives the same answer.
      for (const std::int32_t zone : {62, 62, 0}) {
        // Zone 62 comes twice so that an identical second call is refused as well. Clearing first
        // shows that each call reports for itself.
        messages_.clear();
        const auto map =
            make_projection({.code = Code::hotine, .zone = zone, .parameters = p, .step = step});
        ASSERT_FALSE(map);
        EXPECT_EQ(static_cast<int>(map.error()), status);
        // In the forward direction 2002 comes as a status alone, in the inverse one with its text.
        // The bad angle brings its text in both.
        if (status == 2002 && step == Step::forward) {
          EXPECT_THAT(messages_.texts(), testing::IsEmpty());
        } else {
          EXPECT_THAT(messages_.texts(), testing::ElementsAre(message));
        }
      }
    }
  }
  // Only the first point is held to the equator and the poles.
  for (const double latitude : {0.0, packed(-90)}) {
    EXPECT_TRUE(make_projection(
        {.code = Code::hotine, .zone = 62, .parameters = changed(form_a, 11, latitude)}));
  }
}

}  // namespace
}  // namespace zor::project
