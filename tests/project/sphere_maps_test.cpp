// The azimuthal and world maps of the sphere, codes 11 to 19, against their formulas written out
// here step by step, over the whole globe, at its poles and seams, and beyond the edges of the map.
#include <cmath>
#include <numbers>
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
using std::sin;
using std::sqrt;
using std::tan;

constexpr double radius = 6370997;

struct Centre {
  double longitude;  ///< Degrees, a multiple of a minute.
  double latitude;
  double height = 0;  ///< Of the perspective point, meters.
};

Parameters parameters_of(const Centre& centre) {
  using namespace standard_slot;
  Parameters p{};
  p[axis_slot::semi_major] = radius;
  p[height] = centre.height;
  p[longitude] = packed(centre.longitude);
  p[latitude] = packed(centre.latitude);
  p[false_easting] = 1000;
  p[false_northing] = -2000;
  return p;
}

// The five azimuthal routines: one forward and one inverse formula with a table of members.

Answer azimuthal_forward(Code code, const Centre& centre, double lon, double lat) {
  const double lon0 = radians(packed(centre.longitude));
  const double lat0 = centre.latitude * degree;
  const double dlon = wrapped(lon - lon0);
  const double g = sin(lat0) * sin(lat) + cos(lat0) * cos(lat) * cos(dlon);
  const double p = centre.height / radius + 1;
  double k = 1;
  switch (code) {
    case Code::lambert_azimuthal:
      if (g == -1) return {-1};
      k = sqrt(2 / (1 + g));
      break;
    case Code::azimuthal:
      if (std::abs(std::abs(g) - 1) < 1e-10 && g < 0) return {-1};
      if (std::abs(std::abs(g) - 1) >= 1e-10) {
        const double z = std::acos(g);
        k = z / sin(z);
      }
      break;
    case Code::gnomonic:
      if (g <= 1e-10) return {-1};
      k = 1 / g;
      break;
    case Code::orthographic:
      if (g < 0 && std::abs(g) > 1e-10) return {-1};
      break;
    default:
      if (1 / p > g) return {-1};
      k = (p - 1) / (p - g);
  }
  return {0, 1000 + radius * k * cos(lat) * sin(dlon),
          -2000 + radius * k * (cos(lat0) * sin(lat) - sin(lat0) * cos(lat) * cos(dlon))};
}

Answer azimuthal_inverse(Code code, const Centre& centre, double x, double y) {
  const double lon0 = radians(packed(centre.longitude));
  const double lat0 = centre.latitude * degree;
  const double p = centre.height / radius + 1;
  x -= 1000;
  y += 2000;
  double rho = std::hypot(x, y);
  double z = 0;
  switch (code) {
    case Code::lambert_azimuthal: z = 2 * clamped_asin(std::min(rho / (2 * radius), 1.0)); break;
    case Code::azimuthal:
      rho = std::min(rho, pi * radius);
      z = rho / radius;
      break;
    case Code::gnomonic: z = atan(rho / radius); break;
    case Code::orthographic: z = clamped_asin(rho / radius); break;
    default: {
      const double r = rho / radius;
      if (sqrt((p - 1) / (p + 1)) < r) return {1502};
      z = clamped_asin((p - sqrt(1 - r * r * (p + 1) / (p - 1))) / ((p - 1) / r + r / (p - 1)));
    }
  }
  if (rho <= 1e-10) return {0, lon0, lat0};
  const double lat = clamped_asin(cos(z) * sin(lat0) + y * sin(z) * cos(lat0) / rho);
  if (std::abs(std::abs(lat0) - half_pi) <= 1e-10) {
    return {0, wrapped(lat0 >= 0 ? lon0 + std::atan2(x, -y) : lon0 - std::atan2(-x, y)), lat};
  }
  const double c = cos(z) - sin(lat0) * sin(lat);
  if (std::abs(c) <= 1e-10 && std::abs(x) <= 1e-10) return {0, lon0, lat};
  return {0, wrapped(lon0 + std::atan2(x * sin(z) * cos(lat0), c * rho)), lat};
}

class SphereMaps : public ProjectionTest {
 protected:
  static ProjectionPtr made(Code code, const Parameters& parameters, Step step) {
    auto map = make_projection({.code = code, .zone = 62, .parameters = parameters, .step = step});
    EXPECT_TRUE(map) << static_cast<int>(code);
    return map ? std::move(*map) : nullptr;
  }

  /// Compares the library's answer with the one written out here.
  static void expect_same(const Outcome<Point>& got, const Answer& wanted, double tolerance) {
    if (wanted.status != 0) {
      EXPECT_FALSE(got) << got->x << ' ' << got->y;
      if (!got) {
        EXPECT_EQ(static_cast<int>(got.error()), wanted.status);
      }
      return;
    }
    ASSERT_TRUE(got) << static_cast<int>(got.error());
    EXPECT_NEAR(got->x, wanted.first, tolerance);
    EXPECT_NEAR(got->y, wanted.second, tolerance);
  }

  static void expect_same(const Outcome<Geographic>& got, const Answer& wanted, double tolerance) {
    if (wanted.status != 0) {
      EXPECT_FALSE(got) << got->longitude << ' ' << got->latitude;
      if (!got) {
        EXPECT_EQ(static_cast<int>(got.error()), wanted.status);
      }
      return;
    }
    ASSERT_TRUE(got) << static_cast<int>(got.error());
    EXPECT_NEAR(got->latitude, wanted.second, tolerance);
    // At a pole any longitude is the pole.
    if (cos(wanted.second) > 1e-9) {
      EXPECT_NEAR(wrapped(got->longitude - wanted.first), 0, tolerance / cos(wanted.second));
    }
  }
};

/// The meridians and parallels of the whole globe, with the poles, the central meridian of
/// `centre` and the seam opposite it.
std::vector<Geographic> globe(const Centre& centre) {
  std::vector<double> meridians{centre.longitude, centre.longitude - 180, centre.longitude + 180};
  for (double lon = -180; lon <= 180; lon += 7.5)
    meridians.push_back(lon);
  std::vector<Geographic> points;
  for (const double lon : meridians) {
    for (double lat = -90; lat <= 90; lat += 4.5)
      points.push_back({lon * degree, lat * degree});
  }
  return points;
}

/// A square of map points around the false origin, `reach` radii from it to each side.
std::vector<Point> plane(double reach) {
  std::vector<Point> places;
  for (int i = -20; i <= 20; ++i) {
    for (int j = -20; j <= 20; ++j) {
      places.push_back({1000 + reach * radius * i / 20.3, -2000 + reach * radius * j / 20.3});
    }
  }
  places.push_back({1000, -2000});
  places.push_back({1000, -2000 - radius});
  places.push_back({1000, -2000 + radius});
  return places;
}

TEST_F(SphereMaps, AzimuthalOnesFollowTheirFormulasEverywhere) {
  const Centre centres[] = {{-100.5, 40}, {0, 90}, {30, -90}, {20, 0}, {179.5, -35}};
  for (const Code code : {Code::lambert_azimuthal, Code::azimuthal, Code::gnomonic,
                          Code::orthographic, Code::perspective}) {
    for (Centre centre : centres) {
      if (code == Code::perspective) centre.height = 3 * radius;
      SCOPED_TRACE(testing::Message() << static_cast<int>(code) << " centre " << centre.longitude
                                      << ' ' << centre.latitude);
      const Parameters p = parameters_of(centre);
      const auto forward = made(code, p, Step::forward);
      const auto inverse = made(code, p, Step::inverse);
      for (const Geographic point : globe(centre)) {
        SCOPED_TRACE(testing::Message()
                     << point.longitude / degree << ' ' << point.latitude / degree);
        const Answer wanted = azimuthal_forward(code, centre, point.longitude, point.latitude);
        // Rounding moves a place near the antipode by some 1e-12 of its distance, and one near the
        // horizon of the gnomonic map, which runs to infinity, by up to 1e-6 of it.
        const double distance = std::hypot(wanted.first, wanted.second);
        const double tolerance = (code == Code::gnomonic ? 1e-6 : 1e-12) * distance;
        expect_same(forward->forward(point), wanted, std::max(tolerance, 1e-6));
      }
      for (const Point place : plane(code == Code::gnomonic ? 6 : 3.5)) {
        SCOPED_TRACE(testing::Message() << place.x << ' ' << place.y);
        expect_same(inverse->inverse(place), azimuthal_inverse(code, centre, place.x, place.y),
                    1e-9);
      }
    }
  }
}

// The world maps, with the central meridian of `centre` and, for the equirectangular one, its
// latitude as the parallel of true scale.

double lonadj(double longitude) {
  return std::abs(longitude) > 31.4F ? two_pi : wrapped(longitude);
}

/// A, G and P of Van der Grinten's forward steps, and its x over pi R, in extended precision: in
/// double precision the formula loses up to 1e-2 m near the central meridian and the equator.
struct Grinten {
  long double a, g, p;

  Grinten(long double dlon, long double theta)
      : a(std::abs(pi / dlon - dlon / pi) / 2),
        g(std::cos(theta) / (std::sin(theta) + std::cos(theta) - 1)),
        p(g * (2 / std::sin(theta) - 1)) {}

  long double c() const {
    const long double p2 = p * p;
    return (a * (g - p2) + std::sqrt(a * a * (g - p2) * (g - p2) - (p2 + a * a) * (g * g - p2))) /
           (p2 + a * a);
  }
};

Answer world_forward(Code code, const Centre& centre, double lon, double lat) {
  const double lon0 = radians(packed(centre.longitude));
  const double dlon = lonadj(lon - lon0);
  const double r = radius;
  switch (code) {
    case Code::sinusoidal: return {0, 1000 + r * dlon * cos(lat), -2000 + r * lat};
    case Code::equirectangular:
      return {0, 1000 + r * dlon * cos(centre.latitude * degree), -2000 + r * lat};
    case Code::miller:
      return {0, 1000 + r * dlon, -2000 + 1.25 * r * std::log(tan(quarter_pi + lat / 2.5))};
    default: break;
  }
  if (std::abs(lat) <= 1e-10) return {0, 1000 + r * dlon, -2000};
  const double theta = clamped_asin(std::abs(lat / half_pi));
  if (std::abs(dlon) <= 1e-10 || std::abs(std::abs(lat) - half_pi) <= 1e-10) {
    return {0, 1000, -2000 + std::copysign(pi * r * tan(theta / 2), lat)};
  }
  const Grinten q(dlon, theta);
  const long double c = std::abs(q.c());
  const double x = 1000 + std::copysign(static_cast<double>(pi * r * c), dlon);
  const long double root = 1 - c * c - 2 * q.a * c;
  if (root < 0) return {-1, x};
  return {0, x, -2000 + std::copysign(static_cast<double>(pi * r * std::sqrt(root)), lat)};
}

/// The latitude of Van der Grinten's inverse, or nothing where neither iteration settles.
std::optional<double> grinten_latitude(double x, double y, double dlon) {
  const double big_x = std::abs(x) / (pi * radius);
  const double big_y = std::abs(y) / (pi * radius);
  double lat = 2 * atan(big_y);
  for (int step = 0; step < 35; ++step) {
    double delta = 0;
    if (big_y <= 0.7) {
      const double theta = clamped_asin(lat / half_pi);
      const double s = sin(theta);
      const double k = cos(theta);
      const double g = k / (k + s - 1);
      const double b = big_y / s - 1 / (k + 1);
      const double q = 2 - s;
      const double t = tan(theta / 2);
      const double f = big_x * big_x + big_y * big_y - 2 * b * q * g - t * t;
      const double d = 4 * (((2 * k * k + 1) / k + (k - s) * q / (k + s - 1)) * b * g +
                            (big_y * k / (1 - k) + t) * q * g / (k + 1) - t * (1 + t * t));
      delta = pi * f * k / d;
      lat -= delta;
    } else {
      double yc = 0;
      if (std::abs(lat) > 1e-10) {
        const double theta = clamped_asin(std::abs(lat) / half_pi);
        if (std::abs(dlon) <= 1e-10) {
          yc = pi * radius * tan(theta / 2);
        } else {
          const Grinten q(dlon, theta);
          const long double c = std::abs(q.c());
          yc = std::copysign(static_cast<double>(pi * radius * std::sqrt(1 - c * c - 2 * q.a * c)),
                             lat);
        }
      }
      delta = (std::abs(y) - yc) / (pi * radius - yc) * (half_pi - lat);
      lat += delta;
    }
    if (std::abs(delta) < 1e-10) return std::copysign(lat, y);
  }
  return std::nullopt;
}

Answer world_inverse(Code code, const Centre& centre, double x, double y) {
  const double lon0 = radians(packed(centre.longitude));
  const double r = radius;
  x -= 1000;
  y += 2000;
  switch (code) {
    case Code::sinusoidal: {
      const double lat = y / r;
      if (std::abs(lat) > half_pi) return {1601};
      if (std::abs(std::abs(lat) - half_pi) <= 1e-10) return {0, lon0, lat};
      return {0, lonadj(lon0 + x / (r * cos(lat))), lat};
    }
    case Code::equirectangular: {
      const double lat = y / r;
      if (std::abs(lat) > half_pi) return {1701};
      return {0, lonadj(lon0 + x / (r * cos(centre.latitude * degree))), lat};
    }
    case Code::miller:
      return {0, lonadj(lon0 + x / r), 2.5 * atan(std::exp(y / (1.25 * r))) - 2.5 * quarter_pi};
    default: break;
  }
  const double big_x = std::abs(x) / (pi * r);
  const double big_y = std::abs(y) / (pi * r);
  const double theta0 = 2 * atan(big_y);
  if (std::abs(x) <= 1e-10) return {0, lon0, std::copysign(half_pi * sin(theta0), y)};
  if (std::abs(y) <= 1e-10) return {0, lonadj(lon0 + x / r), 0};
  if (std::hypot(x, y) > pi * r) return {1901};
  const double d = (1 - big_x * big_x - big_y * big_y) / (2 * big_x);
  const double lon = lonadj(lon0 + std::copysign(pi * (sqrt(d * d + 1) - d), x));
  const auto lat = grinten_latitude(x, y, wrapped(lon - lon0));
  if (!lat) return {-1, lon};
  return {0, lon, *lat};
}

TEST_F(SphereMaps, WorldMapsFollowTheirFormulasEverywhere) {
  const Centre centres[] = {{5, 60}, {-179.5, 0}};
  for (const Code code :
       {Code::sinusoidal, Code::equirectangular, Code::miller, Code::old_grinten}) {
    for (const Centre centre : centres) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(code) << " centre " << centre.longitude
                                      << ' ' << centre.latitude);
      const Parameters p = parameters_of(centre);
      const auto forward = made(code, p, Step::forward);
      const auto inverse = made(code, p, Step::inverse);
      const double tolerance = code == Code::old_grinten ? 1e-5 : 1e-6;
      for (const Geographic point : globe(centre)) {
        SCOPED_TRACE(testing::Message()
                     << point.longitude / degree << ' ' << point.latitude / degree);
        expect_same(forward->forward(point),
                    world_forward(code, centre, point.longitude, point.latitude), tolerance);
      }
      for (const Point place : plane(4)) {
        SCOPED_TRACE(testing::Message() << place.x << ' ' << place.y);
        Answer wanted = world_inverse(code, centre, place.x, place.y);
        // A latitude beyond a pole is no point of the earth.
        if (wanted.status == 0 && std::abs(wanted.second) > half_pi) wanted = {-1};
        const auto got = inverse->inverse(place);
        if (code == Code::old_grinten && wanted.status == -1) {
          // Where the iteration does not settle in 35 steps, or leaves the map, the point found
          // otherwise must be the one drawn there.
          ASSERT_TRUE(got);
          const auto back = forward->forward(*got);
          EXPECT_NEAR(back->x, place.x, 1e-6);
          EXPECT_NEAR(back->y, place.y, 1e-6);
          continue;
        }
        expect_same(got, wanted, 1e-9);
      }
    }
  }
}

// A point of the meridian opposite the centre lies on the rim of the circle, and rounding puts
// some of them a hair outside it: they come back all the same.
TEST_F(SphereMaps, BringsBackThePointsOnTheRimOfVanDerGrintensCircle) {
  const Parameters p = parameters_of({5, 0});
  const auto forward = made(Code::old_grinten, p, Step::forward);
  const auto inverse = made(Code::old_grinten, p, Step::inverse);
  int outside = 0;
  for (double latitude = -89.75; latitude < 90; latitude += 0.5) {
    for (const double side : {-1.0, 1.0}) {
      const Geographic point{(5 + side * 180) * degree, latitude * degree};
      const Point place = *forward->forward(point);
      if (std::hypot(place.x - 1000, place.y + 2000) > pi * radius) ++outside;
      const auto back = inverse->inverse(place);
      ASSERT_TRUE(back) << latitude << ' ' << static_cast<int>(back.error());
      EXPECT_NEAR(std::abs(wrapped(back->longitude - 5 * degree)), pi, 1e-9) << latitude;
      EXPECT_NEAR(back->latitude, point.latitude, 1e-9) << latitude;
    }
  }
  EXPECT_GT(outside, 0);
}

}  // namespace
}  // namespace zor::project
