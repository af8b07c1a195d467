// The two-point, bipolar, pseudocylindrical, cylindrical, conic and azimuthal projections of the
// extended set against their formulas, written out here a second time in the plainest form
// (Snyder's manual, with the constants the stored maps were drawn with), forward over the whole
// globe and back from the places the plain formulas give.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>

#include "project/definition/parameter_slots.h"
#include "project/definitions.h"
#include "project/formulas/sphere.h"
#include "project/projections/projection.h"

namespace zor::project {
namespace {

using Code = ProjectionCode;
using namespace extended_slot;

constexpr double pi = std::numbers::pi;
constexpr double radius = 6370997;
// Semi-major axis in meters and squared eccentricity of the Clarke 1866 spheroid. The ellipsoidal
// cases pass them as the first two parameters, where the spherical ones pass a radius and 0.
constexpr double clarke_a = 6378206.4;
constexpr double clarke_es = 0.006768657997291094;

double rad(double degrees) { return degrees * pi / 180; }
double deg(double radians) { return radians * 180 / pi; }
double sq(double x) { return x * x; }
// Brings an angle into -pi to pi by taking off the nearest multiple of 2 pi, so 190 degrees
// becomes -170. The forward formulas use it on a longitude difference, which puts the cut of the
// map opposite the central meridian.
double wrap(double angle) { return std::remainder(angle, 2 * pi); }
// Rounding can carry a cosine a few units past 1 for coincident or opposite points, where
// std::acos would give NaN. The clamp turns that into an arc of exactly 0 or pi.
double acos_c(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }
double asin_c(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }
/// A value within 1e-6 of 1 in magnitude is held that far inside it.
double held(double v) {
  // Keeps a sine away from 1, so that the cosine derived from it stays above zero and can be
  // divided by. A value beyond 1.000001 passes through unchanged, and std::asin then makes it NaN.
  if (v > 0.999999 && v < 1.000001) return 0.999999;
  if (v < -0.999999 && v > -1.000001) return -0.999999;
  return v;
}

/// The spheroid of the first two parameters: a radius alone, or a semi-major axis and e squared.
struct Earth {
  double a;
  double es;

  static Earth of(const Parameters& p) { return {p[0], p[1]}; }
  double e() const { return std::sqrt(es); }
  // The radius of the parallel at phi as a fraction of the semi-major axis. On a sphere it reduces
  // to cos(phi).
  double m(double phi) const { return std::cos(phi) / std::sqrt(1 - es * sq(std::sin(phi))); }
  double q(double phi) const {
    const double s = std::sin(phi);
    // With e = 0 the general form below would divide 0 by 0. The limit is 2 sin(phi), so q at the
    // pole is 2 on a sphere and a little less on a spheroid.
    if (es == 0) return 2 * s;
    return (1 - es) * (s / (1 - es * s * s) - std::log((1 - e() * s) / (1 + e() * s)) / (2 * e()));
  }
  // The authalic latitude: that on the sphere of equal area which has the same share of q. The
  // clamped arcsine absorbs a ratio rounded past 1 at the pole.
  double beta(double phi) const { return asin_c(q(phi) / q(pi / 2)); }
  /// The latitude of an authalic latitude (3-16).
  double phi_of_beta(double beta) const {
    const double target = q(pi / 2) * std::sin(beta);
    // The start is the spherical answer. For the Clarke spheroid q at the pole is about 1.9955, so
    // even the pole starts near 86 degrees, where the division by cos(phi) in the first Newton
    // step is still well defined.
    double phi = asin_c(target / 2);
    // On a sphere the loop is skipped and beta itself is returned. On a spheroid the passes are
    // bounded at 50, and if no step falls below 1e-14 the last latitude stands.
    for (int i = 0; i < 50 && es != 0; ++i) {
      const double s = std::sin(phi);
      const double next = phi + sq(1 - es * s * s) / (2 * std::cos(phi)) *
                                    (target / (1 - es) - s / (1 - es * s * s) +
                                     std::log((1 - e() * s) / (1 + e() * s)) / (2 * e()));
      if (std::abs(next - phi) < 1e-14) return next;
      phi = next;
    }
    return es == 0 ? beta : phi;
  }
  // The conformal latitude. At phi = pi/2 the sine is exactly 1 and the quotient becomes infinite,
  // whose arc tangent is pi/2, so the pole still maps to pi/2. With e = 0 the power is 1 and chi
  // equals phi.
  double chi(double phi) const {
    const double s = std::sin(phi);
    return 2 * std::atan(
                   std::sqrt((1 + s) / (1 - s) * std::pow((1 - e() * s) / (1 + e() * s), e()))) -
           pi / 2;
  }
};

using Forward = std::function<std::optional<Point>(const Parameters&, Geographic)>;
using Inverse = std::function<std::optional<Geographic>(const Parameters&, Point)>;

// Two-point equidistant.

std::optional<Point> two_point(const Parameters& p, Geographic g) {
  const double a = p[0];
  const double la = p[2], pa = p[3], lb = p[4], pb = p[5];
  // The base points may lie on either side of the 180th meridian, so their difference in longitude
  // is reduced before it enters the formulas.
  const double delta = wrap(lb - la);
  const double z0 =
      acos_c(std::cos(delta) * std::cos(pb) * std::cos(pa) + std::sin(pb) * std::sin(pa));
  const double da = wrap(g.longitude - la), db = wrap(g.longitude - lb);
  const double phi = g.latitude;
  const double z1 =
      acos_c(std::cos(pa) * std::cos(da) * std::cos(phi) + std::sin(pa) * std::sin(phi));
  const double z2 =
      acos_c(std::cos(pb) * std::cos(db) * std::cos(phi) + std::sin(pb) * std::sin(phi));
  // With z1 and z2 the arcs from A and B, this is the foot of the point on the base line, measured
  // from its middle. At A, z1 = 0 and z2 = z0 give x = -a z0 / 2, and at B the sign is turned.
  const double x = (z1 * z1 - z2 * z2) * a / (2 * z0);
  // For a point on the great circle of A and B this equals z0: between them as the sum of the
  // arcs, beyond B as z1 - z2 and beyond A as z2 - z1. Comparing it with z0 therefore detects a
  // point on the line, whose y stays 0.
  const double s = x > a * z0 / 2 ? z1 - z2 : x < -a * z0 / 2 ? z2 - z1 : z1 + z2;
  double y = 0;
  if (std::abs(s - z0) >= 1e-6) {
    // The height of a triangle with sides z0, z1 and z2 over its base z0, before the division by 2
    // z0. A negative value means that no flat triangle has these sides, and the point gets no
    // place.
    const double q = 4 * z0 * z0 * z2 * z2 - sq(z0 * z0 - z1 * z1 + z2 * z2);
    if (q < 0) return std::nullopt;
    y = std::sqrt(q) * a / (2 * z0);
    // The triple product of A, B and the point. It is positive to the left of the way from A to B,
    // which is north when B lies to the east, and its sign decides between the two mirrored
    // heights.
    const double side =
        (std::cos(pb) * std::sin(pa) * std::sin(db) - std::cos(pa) * std::sin(pb) * std::sin(da)) *
            std::cos(phi) +
        std::sin(delta) * std::cos(pb) * std::cos(pa) * std::sin(phi);
    if (side < 0) y = -y;
  }
  // A perimeter of 2 pi puts the point on the far arc of the base circle. There the sign of the
  // triple product is rounding noise, so the rim is drawn above the axis by convention.
  if (std::abs(z0 + z1 + z2 - 2 * pi) <= 1e-6) y = std::abs(y);
  return Point{x, y};
}

std::optional<Geographic> two_point_back(const Parameters& p, Point place) {
  const double a = p[0];
  const double la = p[2], pa = p[3], lb = p[4], pb = p[5];
  const double c0 =
      std::cos(wrap(lb - la)) * std::cos(pb) * std::cos(pa) + std::sin(pb) * std::sin(pa);
  const double z0 = acos_c(c0);
  // The azimuth of B seen from A, between 0 and pi because B lies to the east. The azimuth of A
  // seen from B is 2 pi less an arc cosine, since A lies to the west of B.
  const double alpha_a = acos_c((std::sin(pb) - std::sin(pa) * c0) / (std::cos(pa) * std::sin(z0)));
  const double omega_b =
      6.2831852 - acos_c((std::sin(pa) - std::sin(pb) * c0) / (std::cos(pb) * std::sin(z0)));
  // Scaling by 2 z0 / a makes X equal to z1^2 - z2^2, the numerator of the forward formula. The
  // two arcs then follow without solving for them together: z2^2 from the right triangle at B, and
  // z1^2 as z2^2 + X.
  const double X = place.x * 2 * z0 / a, Y = place.y * 2 * z0 / a;
  const double z2s = (Y * Y - (2 * z0 * z0 - X) * X + std::pow(z0, 4)) / (4 * z0 * z0);
  const double z1 = std::sqrt(z2s + X), z2 = std::sqrt(z2s);
  // The triangle's angles at B and at A, each opposite its side.
  const double cos_b = (std::cos(z1) - std::cos(z2) * std::cos(z0)) / (std::sin(z2) * std::sin(z0));
  const double cos_a = (std::cos(z2) - std::cos(z1) * std::cos(z0)) / (std::sin(z1) * std::sin(z0));
  // A triangle with an angle within 1e-4 of 0 or pi is too flat to solve, which excludes the base
  // line. The negated comparison also rejects a NaN, as from 0 / 0 at a base point.
  if (!(std::abs(cos_a) < std::cos(1e-4) && std::abs(cos_b) < std::cos(1e-4))) return std::nullopt;
  const double beta_b = std::acos(cos_b), beta_a = std::acos(cos_a);
  // Azimuths to the place itself. Above the base line the point lies to the left of the way from A
  // to B, so its angle is subtracted at A and added at B, and below the line the signs change
  // places.
  const double theta_a = wrap(Y > 0 ? alpha_a - beta_a : beta_a + alpha_a);
  const double theta_b = wrap(Y > 0 ? beta_b + omega_b : omega_b - beta_b);
  // The colatitude of the place, worked out once from A and once from B. The latitude below takes
  // the mean of the two.
  const double kappa_a =
      acos_c(std::cos(theta_a) * std::cos(pa) * std::sin(z1) + std::sin(pa) * std::cos(z1));
  const double kappa_b =
      acos_c(std::cos(theta_b) * std::cos(pb) * std::sin(z2) + std::sin(pb) * std::cos(z2));
  if (kappa_b - kappa_a > 1e-4) return std::nullopt;
  const double phi = pi / 2 - (kappa_a + kappa_b) / 2;
  const double long_a = std::abs(
      acos_c((std::cos(z1) - std::sin(pa) * std::sin(phi)) / (std::cos(pa) * std::cos(phi))));
  const double long_b = std::abs(
      acos_c((std::cos(z2) - std::sin(pb) * std::sin(phi)) / (std::cos(pb) * std::cos(phi))));
  double best = 1e32, lambda = 0;
  // An arc cosine gives the difference in longitude without its sign, so each base point offers a
  // candidate on either side of its meridian. The right pair is the one that agrees, and its mean
  // is returned.
  for (const double ca : {wrap(la - long_a), wrap(la + long_a)}) {
    for (double cb : {wrap(lb - long_b), wrap(lb + long_b)}) {
      double d = std::abs(ca - cb);
      // Candidates at +pi and -pi are the same meridian but differ by 2 pi. One changes sign, so
      // that the pair counts as a match and its mean is pi, where the plain mean would be 0.
      if (std::abs(d - 2 * pi) <= 1e-4 && std::abs(std::abs(ca) - pi) <= 1e-4 &&
          std::abs(std::abs(cb) - pi) <= 1e-4) {
        cb = -cb;
        d -= 2 * pi;
      }
      if (d < best) {
        best = d;
        lambda = (ca + cb) / 2;
      }
    }
  }
  return Geographic{lambda, phi};
}

// Bipolar oblique conic conformal.

constexpr double bp_lambda_b = -0.3489494, bp_n = 0.63056, bp_f = 1.89725, bp_az_ab = 0.8165004,
                 bp_az_ba = 1.8226183, bp_t = 1.27247, bp_rho_c = 1.20709, bp_az_c = 0.7997093,
                 bp_z = 1.8151424, bp_phi_a = -0.3490658, bp_minus_lambda_a = 1.9198621,
                 bp_s = 0.7071067811865475;

/// The arc whose cosine is `c`. The rule takes the principal value of arctan(sqrt(1 - c^2) / c),
/// which is negative beyond a quarter turn, where its power is no number: the map takes the arc.
double arc_of(double c) { return std::atan2(std::sqrt(1 - c * c), c); }

std::optional<Point> bipolar(const Parameters& p, Geographic g) {
  const double a = p[0], lambda = g.longitude, phi = g.latitude;
  // The azimuths below use tan(phi), which has no usable value at a pole. Points within 1e-7
  // radians of either pole are refused.
  if (std::abs(std::cos(phi)) < 1e-7) return std::nullopt;
  // The difference is taken westward, so azimuths from B grow from north toward the west. Those
  // from A, further down, grow toward the east.
  const double db = bp_lambda_b - lambda;
  // Pole B lies at 45 degrees north, where sine and cosine are the same number. That is why bp_s
  // stands in both terms.
  const double cb = std::cos(db) * std::cos(phi) * bp_s + std::sin(phi) * bp_s;
  if (1 - cb * cb < 0) return std::nullopt;
  const double zb = arc_of(cb);
  const double az_b = std::atan2(std::sin(db), std::tan(phi) * bp_s - std::cos(db) * bp_s);
  double xp = 0, yp = 0;
  // The azimuth from B chooses the cone: up to the azimuth of A the point is projected from B,
  // beyond it from A.
  if (az_b <= bp_az_ba) {
    const double rho = bp_f * a * std::pow(std::tan(zb / 2), bp_n);
    const double c2 =
        (std::pow(std::tan(zb / 2), bp_n) + std::pow(std::tan((bp_z - zb) / 2), bp_n)) / bp_t;
    // Beyond an arc of bp_z, about 104 degrees, the tangent is negative and its fractional power
    // is NaN. Written as a negation, the test refuses that as well as a cosine above 1.
    if (!(1 - c2 * c2 >= 0)) return std::nullopt;
    const double alpha = std::atan(std::sqrt(1 - c2 * c2) / c2);
    const double l = bp_n * (bp_az_ba - az_b);
    // Near the line between the two cones the radius is stretched by 1 / cos(alpha - l), and
    // outside the angle alpha it stays as it is. On cone A the angle has the opposite sense, hence
    // cos(l + alpha) there.
    const double bent = std::abs(l) < alpha ? rho / std::cos(alpha - l) : rho;
    xp = bent * std::sin(l);
    yp = bent * std::cos(l) - bp_rho_c * a;
  } else {
    const double da = lambda + bp_minus_lambda_a;
    const double ca =
        std::cos(bp_phi_a) * std::cos(da) * std::cos(phi) + std::sin(bp_phi_a) * std::sin(phi);
    if (1 - ca * ca < 0) return std::nullopt;
    const double za = arc_of(ca);
    const double az_a = std::atan2(
        std::sin(da), std::cos(bp_phi_a) * std::tan(phi) - std::sin(bp_phi_a) * std::cos(da));
    const double rho = bp_f * a * std::pow(std::tan(za / 2), bp_n);
    const double c2 =
        (std::pow(std::tan((bp_z - za) / 2), bp_n) + std::pow(std::tan(za / 2), bp_n)) / bp_t;
    if (!(1 - c2 * c2 >= 0)) return std::nullopt;
    const double alpha = std::atan(std::sqrt(1 - c2 * c2) / c2);
    // Azimuths from A run from 0 to 2 pi: the half of the earth that A's cone maps reaches past due
    // south of A, and the arc tangent's range would tear it there (see the test of that seam).
    const double l = bp_n * (bp_az_ab - (az_a < 0 ? az_a + 2 * pi : az_a));
    const double bent = std::abs(l) < alpha ? rho / std::cos(l + alpha) : rho;
    xp = bent * std::sin(l);
    yp = -bent * std::cos(l) + bp_rho_c * a;
  }
  // Turns the cones' own axes by the fixed angle bp_az_c into those of the map. Both branches end
  // here, so they must leave xp and yp in the same frame.
  return Point{-std::cos(bp_az_c) * xp - std::sin(bp_az_c) * yp,
               -std::cos(bp_az_c) * yp + std::sin(bp_az_c) * xp};
}

std::optional<Geographic> bipolar_back(const Parameters& p, Point place) {
  const double a = p[0];
  // The inverse of the turn that ends the forward formula. The matrix is a rotation, so its
  // transpose undoes it.
  const double xp = -std::cos(bp_az_c) * place.x + std::sin(bp_az_c) * place.y;
  const double yp = -std::sin(bp_az_c) * place.x - std::cos(bp_az_c) * place.y;
  // On cone B the angle l runs from 0 to 0.63056 * (1.8226183 + pi), about 3.13 and so less than
  // pi. Its sine is not negative, and the sign of xp is enough to tell the cones apart.
  const bool side_b = xp >= 0;
  const double q = bp_rho_c * a + (side_b ? yp : -yp);
  const double r = std::hypot(q, xp);
  const double turn = std::atan2(xp, q);
  double rho = r, z = 0;
  // The stretch of the radius depends on the arc z, and z on the unstretched radius, so the two
  // are found in turn, starting from the radius measured on the map. The search ends when no
  // stretch applies or the radius changes by ten meters or less.
  for (int pass = 0;; ++pass) {
    if (pass == 1000) return std::nullopt;
    z = 2 * std::atan(std::pow(rho / (bp_f * a), 1 / bp_n));
    double c2 = (std::pow(std::tan(z / 2), bp_n) + std::pow(std::tan((bp_z - z) / 2), bp_n)) / bp_t;
    // On cone B a cosine just past 1 is held below it so that alpha exists. Where c2 is NaN or
    // still too large, alpha is NaN, both exits compare false, and the pass limit ends the search
    // with no answer.
    if (side_b) c2 = held(c2);
    const double alpha = std::atan(std::sqrt(1 - c2 * c2) / c2);
    if ((side_b ? turn : std::abs(turn)) >= alpha) break;
    const double rho2 = side_b ? r * std::cos(alpha - turn) : std::cos(alpha + turn) * r;
    if (std::abs(rho2 - rho) <= 10) break;
    rho = rho2;
  }
  if (side_b) {
    // Undoes l = bp_n * (bp_az_ba - az_b). The place is then the end of an arc z from B in that
    // direction, and its longitude is not reduced, so a comparison has to wrap the difference.
    const double az = bp_az_ba - turn / bp_n;
    return Geographic{
        bp_lambda_b - std::atan2(std::sin(az), bp_s / std::tan(z) - std::cos(az) * bp_s),
        std::asin(held(std::cos(az) * std::sin(z) * bp_s + std::cos(z) * bp_s))};
  }
  const double az = bp_az_ab - turn / bp_n;
  return Geographic{std::atan2(std::sin(az), std::cos(bp_phi_a) / std::tan(z) -
                                                 std::sin(bp_phi_a) * std::cos(az)) -
                        bp_minus_lambda_a,
                    std::asin(held(std::cos(bp_phi_a) * std::sin(z) * std::cos(az) +
                                   std::sin(bp_phi_a) * std::cos(z)))};
}

// The pseudocylinders.

double polar_held(double phi) {
  // Stops 1e-7 radians short of a quarter turn. At the pole itself theta is pi/2 in Eckert IV, and
  // the Newton step there would divide by a vanishing cosine.
  constexpr double top = 1.5707962267948965;
  return std::abs(phi) > top ? std::copysign(top, phi) : phi;
}

std::optional<Point> eckert4(const Parameters& p, Geographic g) {
  const double a = p[0], phi = polar_held(g.latitude);
  // The constant is the left side of the equation at theta = pi/2, where (0 + 2) * 1 + pi/2 =
  // 3.5707963. The pole therefore belongs to theta = pi/2.
  const double k = 3.5707963 * std::sin(phi);
  double theta = phi / 2, tolerance = 6e-5;
  for (int count = 0;;) {
    const double step = -((std::cos(theta) + 2) * std::sin(theta) + theta - k) /
                        (2 * std::cos(theta) * (1 + std::cos(theta)));
    if (std::abs(step) <= tolerance) break;
    theta += step;
    // Close to the pole the steps may stay above the tolerance. After 26 steps the tolerance grows
    // by 1e-5 and the count starts again, so precision is given up in exchange for an end to the
    // loop.
    if (++count > 25) {
      tolerance += 1e-5;
      count = 0;
    }
  }
  return Point{0.4222382 * a * wrap(g.longitude - p[2]) * (1 + std::cos(theta)),
               1.3265004 * a * std::sin(theta)};
}

std::optional<Geographic> eckert4_back(const Parameters& p, Point place) {
  const double a = p[0];
  const auto limit = [](double q) {
    // Both sines are held at 0.9999999, which keeps the arcsines defined. The pole comes back as
    // asin(0.9999999), about 4.5e-4 radians short of a quarter turn, and a height above the top is
    // treated in the same way.
    return std::abs(q) >= 0.9999999 ? std::copysign(0.9999999, q) : q;
  };
  const double theta = std::asin(limit(place.y / (1.3265004 * a)));
  const double q2 = limit(((std::cos(theta) + 2) * std::sin(theta) + theta) / 3.5707963);
  return Geographic{p[2] + place.x / ((std::cos(theta) + 1) * 0.4222382 * a), std::asin(q2)};
}

std::optional<Point> mollweide(const Parameters& p, Geographic g) {
  const double a = p[0];
  double t = g.latitude;
  for (;;) {
    // Newton's step for t + sin(t) = pi sin(phi), where t is twice the angle used in the
    // coordinates. The slope 1 + cos(t) vanishes at t = pi, so convergence is slow near a pole,
    // and a step of 1e-5 or less is left unapplied.
    const double step = -(t + std::sin(t) - pi * std::sin(g.latitude)) / (1 + std::cos(t));
    if (std::abs(step) <= 1e-5) break;
    t += step;
  }
  return Point{0.9003163 * a * wrap(g.longitude - p[2]) * std::cos(t / 2),
               1.414213562373095 * a * std::sin(t / 2)};
}

std::optional<Geographic> mollweide_back(const Parameters& p, Point place) {
  const double a = p[0];
  double q = place.y / (1.414213562373095 * a);
  // Heights up to one part in 1e5 above the top count as the top, and higher ones are off the map.
  if (std::abs(q) >= 1) {
    if (std::abs(q) - 1 > 1e-5) return std::nullopt;
    q = std::copysign(1.0, place.y);
  }
  // After this c is at least sqrt(1 - 0.999999^2), about 0.0014, so the quotients by c below are
  // finite even at the pole.
  q = held(q);
  const double c = std::sqrt(1 - q * q);
  const double theta = std::atan(q / c);
  const double q2 = held((std::sin(2 * theta) + 2 * theta) / pi);
  return Geographic{p[2] + place.x / (0.9003163 * a * c), std::asin(q2)};
}

// Lengths of the parallels in steps of 5 degrees. The second entry is the equator and the
// twentieth the pole, while the first repeats the value of 5 degrees as a mirror image at -5, so
// that central differences work at the equator.
constexpr double robinson_x[] = {0.9844, 0.9858, 0.9844, 0.9813, 0.9759, 0.9682, 0.9591,
                                 0.9463, 0.9293, 0.9085, 0.8835, 0.8556, 0.8231, 0.7872,
                                 0.7489, 0.7084, 0.6636, 0.6125, 0.5641, 0.5246};
// Heights of the same parallels as fractions of the pole's height. The entry before the equator is
// negative because heights change sign there.
constexpr double robinson_y[] = {-0.062, 0,      0.062,  0.124,  0.186,  0.248,  0.31,
                                 0.372,  0.434,  0.4958, 0.5571, 0.6176, 0.6769, 0.7346,
                                 0.7903, 0.8435, 0.8936, 0.9394, 0.9761, 1.0};

/// Entry k of the tables counts from 1; entry i + 3 past the end is only ever taken times 0.
double interpolated(const double (&t)[20], int i, double f) {
  const auto at = [&](int k) { return k <= 20 ? t[k - 1] : 0.0; };
  // A parabola through three neighbouring entries. At f = 0 it gives entry i + 2, and at f = 1 the
  // differences add up to exactly entry i + 3, so the curve has no jump from one interval to the
  // next.
  return at(i + 2) + f * (at(i + 3) - at(i + 1)) / 2 +
         f * f * (at(i + 3) - 2 * at(i + 2) + at(i + 1)) / 2;
}

std::optional<Point> robinson(const Parameters& p, Geographic g) {
  const double a = p[0], h = 1.5707963267948966 * a;
  const double steps = std::abs(g.latitude) / 0.08726646259971647;
  // Truncation splits the latitude into whole steps of 5 degrees and a remainder from 0 up to 1.
  // For 37.5 degrees, steps is 7.5, which gives i = 7, entry 9 (35 degrees) and f = 0.5.
  const int i = static_cast<int>(steps);
  const double f = steps - i;
  const double y = h * interpolated(robinson_y, i, f);
  return Point{p[9] + a * interpolated(robinson_x, i, f) * wrap(g.longitude - p[2]),
               p[10] + (g.latitude < 0 ? -y : y)};
}

std::optional<Geographic> robinson_back(const Parameters& p, Point place) {
  const double a = p[0], h = 1.5707963267948966 * a;
  const double xp = place.x - p[9];
  double yp = place.y - p[10];
  double q = yp / h;
  // A height at or above the pole is brought just under it. Then 18 |q| stays below 18, i is at
  // most 17, and Y(i + 3) still lies inside the table.
  if (std::abs(q) >= 0.9999999) {
    q = std::copysign(0.9999999, q);
    yp = h * q;
  }
  int i = static_cast<int>(std::abs(90 * q / 5));
  const auto Y = [](int k) { return robinson_y[k - 1]; };
  double f = 0;
  for (;;) {
    double d1 = Y(i + 3) - Y(i + 1);
    if (std::abs(d1) < 1e-6) d1 = 1e-6;
    const double d2 = Y(i + 3) - 2 * Y(i + 2) + Y(i + 1);
    const double u = 2 * (std::abs(q) - Y(i + 2)) / d1;
    // Solves the parabola for f without a square root. From f + f^2 d2 / d1 = u follows the series
    // u (1 - w + 2 w^2) with w = u d2 / d1, close enough because the second differences are small.
    const double w = u * d2 / d1;
    f = (1 - (1 - 2 * w) * w) * u;
    // The first index supposes that height is proportional to latitude, which is too high in
    // mid-latitudes. For q = 0.5 it gives 9, where entry 11 is 0.5571 and f is negative. One step
    // down, entry 10 is 0.4958 and f is about 0.07.
    if (!(f < 0 && i != 1)) break;
    --i;
  }
  double g = 5 * i + f;
  if (yp < 0) g = -g;
  for (int count = 1;; ++count) {
    const double steps = std::abs(g / 5);
    i = static_cast<int>(steps);
    f = steps - i;
    double yy = h * interpolated(robinson_y, i, f);
    if (yp < 0) yy = -yy;
    // Corrects the latitude, here in degrees, by the error in height as if 90 degrees filled the
    // height h evenly. The correction is applied before the test, so the returned latitude
    // includes the last one. One meter of height is about 1.6e-7 radians.
    g -= (yy - yp) * 90 / h;
    if (count > 40) return std::nullopt;
    if (std::abs(yy - yp) <= 1.0) break;
  }
  return Geographic{p[2] + xp / (a * interpolated(robinson_x, i, f)), g / 57.29577951308232};
}

std::optional<Point> eckert6(const Parameters& p, Geographic g) {
  const double cx = p[0] / 2.267508;
  const double phi = polar_held(g.latitude);
  // The constant is theta + sin(theta) at theta = pi/2, which ties the pole to that angle. The
  // slope 1 + cos(theta) stays between 1 and 2 on the way there, so the Newton step does not
  // divide by a small number.
  const double k = 2.5707963 * std::sin(phi);
  double theta = phi, tolerance = 1e-6;
  for (int count = 0;;) {
    const double step = -(theta + std::sin(theta) - k) / (1 + std::cos(theta));
    if (std::abs(step) <= tolerance) break;
    if (++count > 25) {
      // The tolerance more than doubles after 26 passes without an end, so the loop cannot circle
      // around a rounding error for ever.
      tolerance = 2 * tolerance + 1e-6;
      count = 0;
    }
    theta += step;
  }
  return Point{cx * wrap(g.longitude - p[2]) * (1 + std::cos(theta)), 2 * cx * theta};
}

std::optional<Geographic> eckert6_back(const Parameters& p, Point place) {
  const double cx = p[0] / 2.267508;
  const double theta = place.y / (2 * cx);
  const double q = (theta + std::sin(theta)) / 2.5707963;
  double phi = 0;
  // A sine up to 1e-4 above 1 is answered with the pole exactly, and a larger one is off the map.
  // The sign is taken from the height, which tells north from south.
  if (std::abs(q) > 1) {
    if (std::abs(q) - 1 > 1e-4) return std::nullopt;
    phi = std::copysign(pi / 2, place.y);
  } else {
    phi = std::asin(held(q));
  }
  return Geographic{p[2] + place.x / ((1 + std::cos(theta)) * cx), phi};
}

std::optional<Point> craster(const Parameters& p, Geographic g) {
  const double a = p[0];
  // At the pole cos(60 degrees) = 0.5 makes the factor 2 * 0.5 - 1 = 0, so the parallels shrink to
  // a point there. On the equator the factor is 1.
  return Point{
      0.9772049 * a * wrap(g.longitude - p[2]) * (2 * std::cos(0.666666666666667 * g.latitude) - 1),
      3.06998 * a * std::sin(0.333333333333333 * g.latitude)};
}

std::optional<Geographic> craster_back(const Parameters& p, Point place) {
  const double a = p[0];
  // At the pole the height is 3.06998 * a * sin(30 degrees), so the arcsine gives 30 degrees and
  // the division restores 90.
  const double phi = asin_c(place.y / (3.06998 * a)) / 0.333333333333333;
  return Geographic{p[2] + place.x / (0.9772049 * a * (2 * std::cos(0.666666666666667 * phi) - 1)),
                    phi};
}

std::optional<Point> quartic(const Parameters& p, Geographic g) {
  const double a = p[0];
  // The constant is sin(45 degrees) + sin(90 degrees), the left side of the equation at psi =
  // pi/2, so the pole is reached there.
  const double k = 1.7071067 * std::sin(g.latitude);
  double psi = g.latitude;
  for (;;) {
    const double step =
        (k - std::sin(psi / 2) - std::sin(psi)) / (0.5 * std::cos(psi / 2) + std::cos(psi));
    if (std::abs(step) <= 1e-6) break;
    psi += step;
  }
  // On the equator psi = 0 gives the factor 1 + 2 = 3, and at the pole psi = pi/2 gives 1. The
  // pole is thus a line one third as long as the equator.
  return Point{
      a / 3.2004124 * wrap(g.longitude - p[2]) * (1 + 2 * std::cos(psi) / std::cos(psi / 2)),
      1.8747583 * a * std::sin(psi / 2)};
}

std::optional<Geographic> quartic_back(const Parameters& p, Point place) {
  const double a = p[0];
  const double r = place.y / (1.8747583 * a);
  const double h = asin_c(r);
  const double psi = 2 * h;
  return Geographic{p[2] + place.x / ((1 + 2 * std::cos(psi) / std::cos(h)) * a / 3.2004124),
                    asin_c((std::sin(psi) + r) / 1.7071067)};
}

// Cylindrical equal-area.

/// The pole of the central line and what the aspect needs of it, as its initialisation leaves them.
struct CylinderPole {
  // When this is set, the central line is a meridian and the other two fields hold the origin
  // instead: lambda_p the central longitude and phi_p the latitude of origin.
  bool transverse = false;
  double lambda_p = 0;
  double phi_p = 0;  ///< On the ellipsoid, the authalic latitude of the pole.
  // The series that turns an angle along the central line into a length on the spheroid. With 1, 0
  // and 0 it leaves the angle unchanged, and the spherical formulas do not read it.
  double c0 = 1, c1 = 0, c2 = 0;
};

CylinderPole cylinder_pole(const Parameters& p) {
  const Earth earth = Earth::of(p);
  CylinderPole pole;
  const double type = p[14];
  if (earth.es == 0) {
    if (type == 1) {
      const double l1 = p[2], f1 = p[3], l2 = p[4], f2 = p[5];
      // The pole of the great circle through the two points: its longitude from the cross product
      // of their directions, and its latitude from the condition that the first point lies a
      // quarter turn away.
      pole.lambda_p = std::atan2(
          std::sin(f2) * std::cos(f1) * std::cos(l1) - std::cos(f2) * std::sin(f1) * std::cos(l2),
          std::cos(f2) * std::sin(f1) * std::sin(l2) - std::sin(f2) * std::cos(f1) * std::sin(l1));
      pole.phi_p = std::atan(-std::cos(pole.lambda_p - l1) / std::tan(f1));
    } else if (std::abs(std::sin(p[11])) < 1e-7) {
      return {true, p[7], p[8]};
    } else {
      pole.phi_p = std::asin(std::cos(p[8]) * std::sin(p[11]));
      pole.lambda_p = std::atan2(-std::cos(p[11]), -std::sin(p[11]) * std::sin(p[8])) + p[7];
    }
    // Lowers an angle that is too large, in two steps: 5 pi becomes 3 pi and then pi. Angles below
    // -pi stay as they are, and the callers reduce the difference in longitude anyway.
    const auto reduce = [](double l) {
      if (l > 2 * pi) l -= 2 * pi;
      if (l > pi) l -= 2 * pi;
      return l;
    };
    // On the sphere the stored longitude is a quarter turn past the pole's, so the formulas have
    // sin(dl) where the pole itself would give cos(dl). The ellipsoidal branch adds no such turn
    // and uses cos(dl).
    pole.lambda_p = reduce(pole.lambda_p + pi / 2);
    // A circle has two opposite poles. The northern one is chosen, which moves the longitude by
    // half a turn, so that the same line yields the same map from either.
    if (pole.phi_p < 0) {
      pole.phi_p = -pole.phi_p;
      pole.lambda_p = reduce(pole.lambda_p + pi);
    }
    return pole;
  }
  if (type == 1) {
    const double l1 = p[2], b1 = earth.beta(p[3]), l2 = p[4], b2 = earth.beta(p[5]);
    pole.lambda_p = std::atan2(
        std::cos(b1) * std::sin(b2) * std::cos(l1) - std::cos(b2) * std::sin(b1) * std::cos(l2),
        std::cos(b2) * std::sin(b1) * std::sin(l2) - std::cos(b1) * std::sin(b2) * std::sin(l1));
    pole.phi_p = std::atan(-std::cos(pole.lambda_p - l1) / std::tan(b1));
  } else {
    // On the spheroid the pole is found on the authalic sphere, where areas are kept, so the
    // latitude of the centre is converted first.
    const double bc = earth.beta(p[8]);
    pole.lambda_p = std::atan2(-std::cos(p[11]), -std::sin(bc) * std::sin(p[11])) + p[7];
    pole.phi_p = std::asin(std::cos(bc) * std::sin(p[11]));
  }
  // The coefficients published for the Clarke 1866 spheroid.
  const double t[12] = {0.9991507126, -0.0008471537, 2.1283e-06, -5.4e-09,
                        -0.000141209, -0.0001411258, 8.39e-08,   6e-10,
                        -4.35e-08,    -5.79e-08,     -1.44e-08,  0};
  // The series runs in the geodetic latitude of the pole, so the authalic latitude is converted
  // back before the multiples of it are taken.
  const double lat = earth.phi_of_beta(pole.phi_p);
  const auto sum = [&](int k) {
    return t[k] + t[k + 1] * std::cos(2 * lat) + t[k + 2] * std::cos(4 * lat) +
           t[k + 3] * std::cos(6 * lat);
  };
  pole.c0 = sum(0);
  pole.c1 = sum(4);
  pole.c2 = sum(8);
  return pole;
}

std::optional<Point> cylinder(const Parameters& p, Geographic g) {
  const Earth earth = Earth::of(p);
  const double a = earth.a, k0 = p[6], phi = g.latitude;
  if (p[14] == 0) {
    const double phis = p[3];
    const double dl = wrap(g.longitude - p[2]);
    // Equal areas follow from the reciprocal factors: x is shortened by cos(phis) and y is
    // stretched by it. This aspect does not read the scale k0, and neither does the ellipsoidal
    // one below.
    if (earth.es == 0) return Point{a * std::cos(phis) * dl, a / std::cos(phis) * std::sin(phi)};
    const double k = earth.m(phis);
    return Point{k * a * dl, a / (2 * k) * earth.q(phi)};
  }
  const CylinderPole pole = cylinder_pole(p);
  const double dl = wrap(g.longitude - pole.lambda_p);
  const double fp = pole.phi_p;
  if (earth.es == 0 && pole.transverse) {
    // The arc along the central meridian is measured from the latitude of origin, which fp holds
    // in this case. The scale multiplies the length along the line and divides the one across it,
    // which keeps the area.
    return Point{a / k0 * std::sin(dl) * std::cos(phi),
                 k0 * a * (std::atan2(std::tan(phi), std::cos(dl)) - fp)};
  }
  if (earth.es == 0) {
    return Point{
        k0 * a *
            std::atan2(std::cos(fp) * std::tan(phi) + std::sin(fp) * std::sin(dl), std::cos(dl)),
        a / k0 * (std::sin(fp) * std::sin(phi) - std::cos(fp) * std::cos(phi) * std::sin(dl))};
  }
  const double b = earth.beta(phi);
  // The angle along the central line on the authalic sphere. The series below turns it into a
  // distance on the spheroid.
  const double f =
      std::atan2(std::cos(fp) * std::sin(b) - std::sin(fp) * std::cos(dl) * std::cos(b),
                 std::sin(dl) * std::cos(b));
  const double qp = earth.q(pi / 2);
  // The divisor of y is the derivative of the series in x with respect to f. Whatever the series
  // stretches along the line is taken back across it, and the map stays equal in area.
  return Point{k0 * a * (pole.c0 * f + pole.c1 * std::sin(2 * f) + pole.c2 * std::sin(4 * f)),
               (std::cos(fp) * std::cos(dl) * std::cos(b) + std::sin(fp) * std::sin(b)) *
                   (qp * a / (2 * k0)) /
                   (pole.c0 + 2 * pole.c1 * std::cos(2 * f) + 4 * pole.c2 * std::cos(4 * f))};
}

std::optional<Geographic> cylinder_back(const Parameters& p, Point place) {
  const Earth earth = Earth::of(p);
  const double a = earth.a, k0 = p[6], x = place.x, y = place.y;
  if (p[14] == 0) {
    const double phis = p[3];
    if (earth.es == 0) {
      return Geographic{p[2] + x / (a * std::cos(phis)), asin_c(y / (a / std::cos(phis)))};
    }
    const double k = earth.m(phis);
    return Geographic{p[2] + x / (k * a),
                      earth.phi_of_beta(asin_c(y * 2 * k / (a * earth.q(pi / 2))))};
  }
  const CylinderPole pole = cylinder_pole(p);
  const double fp = pole.phi_p;
  if (earth.es == 0 && pole.transverse) {
    const double d = y / (k0 * a) + fp;
    const double t = x / (a / k0);
    // The cosine of the arc from the central meridian. A place farther out than a / k0 makes it
    // NaN, and the point is then skipped by the test for finite values.
    const double w = std::sqrt(1 - t * t);
    return Geographic{pole.lambda_p + std::atan2(t, std::cos(d) * w), asin_c(std::sin(d) * w)};
  }
  if (earth.es == 0) {
    const double q = y / (a / k0);
    const double w = std::sqrt(1 - q * q);
    const double u = x / (k0 * a);
    return Geographic{pole.lambda_p + std::atan2(std::sin(fp) * std::sin(u) * w - std::cos(fp) * q,
                                                 std::cos(u) * w),
                      asin_c(std::cos(fp) * std::sin(u) * w + std::sin(fp) * q)};
  }
  const double u = x / (k0 * a);
  double f = u / pole.c0;
  // Solves the series for f by substitution. The coefficients of the sines are below 3e-4, so each
  // pass shrinks the error more than a thousandfold and a few passes reach 1e-10.
  for (int i = 0; i < 100; ++i) {
    const double next = (u - pole.c1 * std::sin(2 * f) - pole.c2 * std::sin(4 * f)) / pole.c0;
    if (std::abs(next - f) <= 1e-10) break;
    f = next;
  }
  const double qp = earth.q(pi / 2);
  const double bp =
      asin_c(y * (pole.c0 + 2 * pole.c1 * std::cos(2 * f) + 4 * pole.c2 * std::cos(4 * f)) /
             (qp * a / (2 * k0)));
  const double b = asin_c(std::cos(fp) * std::sin(f) * std::cos(bp) + std::sin(fp) * std::sin(bp));
  return Geographic{pole.lambda_p + std::atan2(std::cos(f) * std::cos(bp),
                                               std::cos(fp) * std::sin(bp) -
                                                   std::sin(fp) * std::sin(f) * std::cos(bp)),
                    earth.phi_of_beta(b)};
}

// Gall's stereographic cylinder and the simple conic.

std::optional<Point> gall(const Parameters& p, Geographic g) {
  // The cylinder cuts the sphere at 45 degrees, where the parallel has a / sqrt(2) for its radius.
  // At the pole tan(45 degrees) is 1, so the height there is finite, 1.7071 radii.
  return Point{p[0] / 1.414213562373095 * wrap(g.longitude - p[2]),
               1.7071067811865475 * p[0] * std::tan(g.latitude / 2)};
}

std::optional<Geographic> gall_back(const Parameters& p, Point place) {
  return Geographic{p[2] + place.x / (p[0] / 1.414213562373095),
                    2 * std::atan(place.y / (1.7071067811865475 * p[0]))};
}

struct SimpleCone {
  // The field sign holds plus or minus the radius, by the hemisphere of the first parallel, so it
  // both scales y and mirrors it. The cone itself is worked out from positive latitudes, with g
  // the distance from its apex to the first parallel in radii.
  double a, sign, phi1, n, g;

  static SimpleCone of(const Parameters& p) {
    SimpleCone c{p[0], p[3] > 0 ? p[0] : -p[0], std::abs(p[3]), 0, 0};
    if (p[14] > 0) {
      // The cone touches the sphere at one parallel, so its constant is the sine of that latitude
      // and the distance to the apex its cotangent.
      c.n = std::sin(c.phi1);
      c.g = std::cos(c.phi1) / std::sin(c.phi1);
    } else {
      const double phi2 = std::abs(p[5]);
      // Both parallels have true length: n g = cos(phi1) and n (g - (phi2 - phi1)) = cos(phi2).
      // For 30 and 50 degrees this gives g = 1.3542 and n = 0.6395. Equal parallels would give 0 /
      // 0, so this form needs two different ones.
      c.g = (phi2 - c.phi1) / (1 - std::cos(phi2) / std::cos(c.phi1));
      c.n = std::cos(c.phi1) / c.g;
    }
    return c;
  }
};

/// The longitude from the central meridian is reduced here; see the test of the seam.
std::optional<Point> simple_conic(const Parameters& p, Geographic g) {
  const SimpleCone c = SimpleCone::of(p);
  // The cone covers the hemisphere of its parallel. The equator belongs to it on either side,
  // because the comparison is strict.
  if (c.sign > 0 ? g.latitude < 0 : g.latitude > 0) return std::nullopt;
  const double theta = c.n * wrap(g.longitude - p[2]);
  const double rho = c.g - (std::abs(g.latitude) - c.phi1);
  // At the first parallel on the central meridian rho equals g and theta is 0, so both coordinates
  // vanish and the origin of the map lies there.
  return Point{c.a * rho * std::sin(theta), c.sign * (c.g - rho * std::cos(theta))};
}

std::optional<Geographic> simple_conic_back(const Parameters& p, Point place) {
  const SimpleCone c = SimpleCone::of(p);
  const double y = c.sign > 0 ? place.y : -place.y;
  // The distance from the apex along the central meridian, after a southern map has been mirrored
  // to the north. Angle and radius are then those of polar coordinates about the apex.
  const double q = c.g * c.a - y;
  const double rho = std::hypot(q, place.x) / c.a;
  const double phi = c.g - rho + c.phi1;
  return Geographic{p[2] + std::atan2(place.x, q) / c.n, c.sign > 0 ? phi : -phi};
}

// The stereographic of the ellipsoid, the gnomonic and Hammer's.

struct Stereo {
  Earth earth;
  double lambda0, phi1, k0, k, chi1;
  bool polar, north;

  static Stereo of(const Parameters& p) {
    // Aggregate initialisation relies on the order of the fields above. The sign of p[4] selects
    // the aspect: 0 is oblique, positive the north pole and negative the south pole.
    Stereo s{Earth::of(p), p[2], p[3], p[6], 0, 0, p[4] != 0, p[4] > 0};
    const double e = s.earth.e();
    if (!s.polar) {
      s.chi1 = s.earth.chi(s.phi1);
      s.k = 2 * s.k0 * s.earth.m(s.phi1) * s.earth.a;
      return s;
    }
    // A latitude of true scale counts when it differs from the latitude of origin. Otherwise the
    // scale at the pole, k0, sets the size of the map.
    const bool true_scale = p[3] != p[5];
    double phic = p[5];
    // A southern map is worked out as a northern one with latitudes and longitudes negated. The
    // forward and inverse functions negate the point in the same way, and the three must agree.
    if (!s.north) {
      phic = -phic;
      s.lambda0 = -s.lambda0;
      s.phi1 = -s.phi1;
    }
    if (true_scale) {
      const double sc = std::sin(phic);
      const double tc = std::sqrt((1 - sc) / (1 + sc) * std::pow((1 + e * sc) / (1 - e * sc), e));
      // Chosen so that k times t at the latitude of true scale gives the radius of that parallel,
      // m * a. The scale k0 has no part in this branch.
      s.k = s.earth.m(phic) * s.earth.a / tc;
    } else {
      s.k = 2 * s.k0 * s.earth.a / std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
    }
    return s;
  }
};

std::optional<Point> stereographic(const Parameters& p, Geographic g) {
  const Stereo s = Stereo::of(p);
  const double e = s.earth.e();
  double lambda = g.longitude, phi = g.latitude;
  if (s.polar && !s.north) {
    phi = -phi;
    lambda = -lambda;
  }
  const double dl = lambda - s.lambda0;
  if (!s.polar) {
    const double chi = s.earth.chi(phi);
    // The divisor contains cos(chi1), so the centre may not be a pole, and it reaches 0 at the
    // antipode of the centre, where the places run off to infinity.
    const double big_a =
        s.k / (std::cos(s.chi1) * (1 + std::sin(s.chi1) * std::sin(chi) +
                                   std::cos(s.chi1) * std::cos(chi) * std::cos(dl)));
    return Point{big_a * std::cos(chi) * std::sin(dl),
                 big_a * (std::cos(s.chi1) * std::sin(chi) -
                          std::sin(s.chi1) * std::cos(chi) * std::cos(dl))};
  }
  const double sn = std::sin(phi);
  // The conformal distance from the north pole, 0 at that pole. At the opposite pole 1 + sn is 0
  // and t is infinite.
  const double t = std::sqrt((1 - sn) / (1 + sn) * std::pow((1 + e * sn) / (1 - e * sn), e));
  const double rho = s.k * t;
  const double f = s.north ? 1 : -1;
  return Point{f * rho * std::sin(dl), -f * rho * std::cos(dl)};
}

std::optional<Geographic> stereographic_back(const Parameters& p, Point place) {
  const Stereo s = Stereo::of(p);
  const double e = s.earth.e();
  double x = place.x, y = place.y;
  if (!s.polar) {
    const double rho = std::hypot(x, y);
    double chi = s.chi1, lambda = s.lambda0;
    // Within a centimeter of the centre the direction is meaningless and rho would be divided into
    // values near 0, so the centre is returned as set before.
    if (rho >= 0.01) {
      const double c = 2 * std::atan(rho * std::cos(s.chi1) / s.k);
      chi = std::asin(std::cos(c) * std::sin(s.chi1) + y * std::sin(c) * std::cos(s.chi1) / rho);
      lambda = s.lambda0 + std::atan2(x * std::sin(c), rho * std::cos(s.chi1) * std::cos(c) -
                                                           y * std::sin(s.chi1) * std::sin(c));
    }
    double last = chi, phi = chi;
    // The conformal latitude cannot be inverted in closed form. Each pass puts the last latitude
    // into the small term in e, starting from chi, and stops when the change is 1e-9 radians or
    // less.
    for (int i = 0; i < 100; ++i) {
      phi = 2 * std::atan(std::pow((1 + e * std::sin(last)) / (1 - e * std::sin(last)), e / 2) *
                          std::tan(pi / 4 + chi / 2)) -
            pi / 2;
      if (std::abs(phi - last) <= 1e-9) break;
      last = phi;
    }
    return Geographic{lambda, phi};
  }
  if (!s.north) {
    x = -x;
    y = -y;
  }
  const double rho = std::hypot(x, y);
  double lambda = s.lambda0, phi = s.phi1;
  if (rho >= 0.01) {
    const double t = rho / s.k;
    double last = pi / 2 - 2 * std::atan(t);
    for (int i = 0; i < 100; ++i) {
      phi = pi / 2 -
            2 * std::atan(t * std::pow((1 - e * std::sin(last)) / (1 + e * std::sin(last)), e / 2));
      if (std::abs(phi - last) <= 1e-9) break;
      last = phi;
    }
    // The y axis points away from the central meridian in the north aspect, since y = -rho
    // cos(dl), hence -y as the second argument. A southern result is negated at the end.
    lambda = wrap(std::atan2(x, -y) + s.lambda0);
  }
  if (!s.north) return Geographic{-lambda, -phi};
  return Geographic{lambda, phi};
}

std::optional<Point> gnomonic(const Parameters& p, Geographic g) {
  const double r = p[0], l0 = p[2], p0 = p[3];
  const double dl = g.longitude - l0, phi = g.latitude;
  double cos_c = std::cos(p0) * std::cos(dl) * std::cos(phi) + std::sin(p0) * std::sin(phi);
  // At the centre rounding may lift the cosine just over 1, and it is then set to 1.
  if (cos_c > 1) {
    if (cos_c - 1 > 1e-6) return std::nullopt;
    cos_c = 1;
  }
  // A cosine of 0 is the horizon, a quarter turn from the centre, where the scale r / cos_c is
  // infinite. Points beyond it would be projected through the centre of the sphere onto the wrong
  // side.
  if (cos_c <= 0) return std::nullopt;
  const double k = r / cos_c;
  return Point{k * std::cos(phi) * std::sin(dl),
               k * (std::cos(p0) * std::sin(phi) - std::sin(p0) * std::cos(dl) * std::cos(phi))};
}

std::optional<Geographic> gnomonic_back(const Parameters& p, Point place) {
  const double r = p[0], l0 = p[2], p0 = p[3], x = place.x, y = place.y;
  // The bound is on the square of the distance, so about 3.16 meters around the centre answer the
  // centre. This also avoids the division by rho = 0 below.
  if (x * x + y * y < 10.0) return Geographic{l0, p0};
  const double rho = std::sqrt(x * x + y * y);
  const double c = std::atan(rho / r);
  // The sine of the latitude is taken whole: held below 0.9999999, it would put every point near
  // the pole on one circle around it.
  const double v = std::cos(p0) * y * std::sin(c) / rho + std::sin(p0) * std::cos(c);
  return Geographic{l0 + std::atan2(x * std::sin(c), std::cos(p0) * rho * std::cos(c) -
                                                         std::sin(p0) * y * std::sin(c)),
                    asin_c(v)};
}

std::optional<Point> hammer(const Parameters& p, Geographic g) {
  const double a = p[0];
  // Half the reduced longitude lies between -pi/2 and pi/2, so the cosine is not negative, the sum
  // in the next line is at least 1 and the square root has a finite argument.
  const double h = wrap(g.longitude - p[2]) / 2;
  const double w = a * std::sqrt(2 / (1 + std::cos(g.latitude) * std::cos(h)));
  return Point{2 * w * std::cos(g.latitude) * std::sin(h), w * std::sin(g.latitude)};
}

std::optional<Geographic> hammer_back(const Parameters& p, Point place) {
  const double a = p[0], x = place.x, y = place.y;
  const double z = std::sqrt(x * x / 4 + y * y);
  // At the origin the latitude would be 0 / 0, so the centre is returned directly.
  if (z < 2.220446049250313e-16) return Geographic{p[2], 0};
  const double c = 2 * std::asin(z / (2 * a));
  return Geographic{p[2] + 2 * std::atan2(std::sin(c) * x / 2, std::cos(c) * z),
                    std::asin(std::sin(c) * y / z)};
}

Parameters with(std::initializer_list<std::pair<Slot, double>> values, double a = radius,
                double es = 0) {
  // Slots that are not named stay 0, and for several projections a 0 has a meaning of its own,
  // such as the normal cylinder, the oblique stereographic or the conic with two parallels.
  Parameters p{};
  p[0] = a;
  p[1] = es;
  for (const auto& [slot, value] : values)
    p[slot] = value;
  return p;
}

struct Case {
  // The rows of the table are filled by position, so a new field belongs at the end with a
  // default, or each row has to change. Trailing tolerances that a row leaves out keep the values
  // given here.
  std::string_view name;
  Code code;
  Parameters parameters;
  Forward forward;
  Inverse inverse;
  Box region;               ///< In degrees.
  double tolerance = 1e-6;  ///< In meters.
  double way_back = 1e-9;   ///< In radians, against the plain inverse.
  /// Within a tenth of a degree of a pole, where the plain iterations stop early.
  double way_back_at_pole = 1e-7;
  double at_pole = 0;  ///< Of the place of a pole, in meters.
};

// The first base point must be the western one, since setup refuses the other order.
const Parameters two_point_base = with({{longitude, rad(-118)},
                                        {latitude, rad(34)},
                                        {second_longitude, rad(-74)},
                                        {second_latitude, rad(41)}});

// clang-format off
const Case cases[] = {
    {"two-point", Code::two_point_equidistant, two_point_base, two_point, two_point_back, {-180, -90, 180, 90}, 1e-6, 1e-9},
    {"two-point south", Code::two_point_equidistant, with({{longitude, rad(20)}, {latitude, rad(-50)}, {second_longitude, rad(150)}, {second_latitude, rad(10)}}), two_point, two_point_back, {-180, -90, 180, 90}, 1e-6, 1e-9},
    {"bipolar", Code::bipolar_oblique, with({}), bipolar, bipolar_back, {-170, -60, -30, 80}, 1e-6, 2e-6},
    {"Eckert IV", Code::eckert4, with({{longitude, rad(5)}}), eckert4, eckert4_back, {-180, -90, 180, 90}},
    {"Mollweide", Code::mollweide, with({{longitude, rad(-60)}}), mollweide, mollweide_back, {-180, -90, 180, 90}, 1e-6, 1e-9, 1e-7, 1},
    {"Robinson", Code::robinson, with({{longitude, rad(5)}, {false_easting, 1000}, {false_northing, -2000}}), robinson, robinson_back, {-180, -90, 180, 90}, 1e-6, 3e-7, 1e-6},
    {"Eckert VI", Code::eckert6, with({{longitude, rad(170)}}), eckert6, eckert6_back, {-180, -90, 180, 90}},
    {"Craster", Code::craster_parabolic, with({{longitude, rad(5)}}), craster, craster_back, {-180, -90, 180, 90}},
    {"flat-polar quartic", Code::flat_polar_quartic, with({{longitude, rad(-5)}}), quartic, quartic_back, {-180, -90, 180, 90}},
    {"cylinder, sphere", Code::cylindrical, with({{longitude, rad(5)}, {latitude, rad(30)}, {scale, 0.5}}), cylinder, cylinder_back, {-180, -90, 180, 90}},
    {"cylinder, ellipsoid", Code::cylindrical, with({{longitude, rad(-100)}, {latitude, rad(-45)}}, clarke_a, clarke_es), cylinder, cylinder_back, {-180, -90, 180, 90}},
    {"cylinder, two points", Code::cylindrical, with({{longitude, rad(-118)}, {latitude, rad(34)}, {second_longitude, rad(-74)}, {second_latitude, rad(41)}, {scale, 0.98}, {variant, 1}}), cylinder, cylinder_back, {-180, -89, 180, 89}},
    {"cylinder, two points south", Code::cylindrical, with({{longitude, rad(20)}, {latitude, rad(-30)}, {second_longitude, rad(60)}, {second_latitude, rad(-10)}, {scale, 1}, {variant, 1}}), cylinder, cylinder_back, {-180, -89, 180, 89}},
    {"cylinder, azimuth", Code::cylindrical, with({{centre_longitude, rad(-96)}, {centre_latitude, rad(40)}, {azimuth, rad(30)}, {scale, 1}, {variant, -1}}), cylinder, cylinder_back, {-180, -89, 180, 89}},
    {"cylinder, transverse", Code::cylindrical, with({{centre_longitude, rad(-96)}, {centre_latitude, rad(40)}, {azimuth, 0}, {scale, 0.98}, {variant, -1}}), cylinder, cylinder_back, {-180, -89, 180, 89}},
    {"cylinder, ellipsoid, two points", Code::cylindrical, with({{longitude, rad(-118)}, {latitude, rad(34)}, {second_longitude, rad(-74)}, {second_latitude, rad(41)}, {scale, 0.98}, {variant, 1}}, clarke_a, clarke_es), cylinder, cylinder_back, {-180, -89, 180, 89}, 1e-6, 1e-8},
    {"cylinder, ellipsoid, azimuth", Code::cylindrical, with({{centre_longitude, rad(-96)}, {centre_latitude, rad(-40)}, {azimuth, rad(-60)}, {scale, 1}, {variant, -1}}, clarke_a, clarke_es), cylinder, cylinder_back, {-180, -89, 180, 89}, 1e-6, 1e-8},
    {"Gall", Code::gall_stereographic, with({{longitude, rad(5)}}), gall, gall_back, {-180, -90, 180, 90}},
    {"simple conic, one parallel", Code::old_simple_conic, with({{longitude, rad(10)}, {latitude, rad(-40)}, {variant, 1}}), simple_conic, simple_conic_back, {-180, -90, 180, 90}},
    {"simple conic, two northern parallels", Code::old_simple_conic, with({{longitude, rad(-96)}, {latitude, rad(30)}, {second_latitude, rad(50)}}), simple_conic, simple_conic_back, {-180, -90, 180, 90}},
    {"simple conic, two parallels", Code::old_simple_conic, with({{longitude, rad(135)}, {latitude, rad(-18)}, {second_latitude, rad(-36)}}), simple_conic, simple_conic_back, {-180, -90, 180, 90}},
    {"stereographic, oblique", Code::stereographic, with({{longitude, rad(-100)}, {latitude, rad(40)}, {scale, 0.9999}}, clarke_a, clarke_es), stereographic, stereographic_back, {-180, -90, 180, 90}, 1e-6, 1e-8},
    {"stereographic, north", Code::stereographic, with({{longitude, rad(-45)}, {latitude, rad(90)}, {view, 1}, {true_scale_latitude, rad(90)}, {scale, 0.994}}, clarke_a, clarke_es), stereographic, stereographic_back, {-180, -60, 180, 90}},
    {"stereographic, south, true at 71", Code::stereographic, with({{longitude, rad(135)}, {latitude, rad(-90)}, {view, -1}, {true_scale_latitude, rad(-71)}, {scale, 1}}, clarke_a, clarke_es), stereographic, stereographic_back, {-180, -90, 180, 60}},
    {"gnomonic", Code::extended_gnomonic, with({{longitude, rad(-100)}, {latitude, rad(40)}}), gnomonic, gnomonic_back, {-180, -90, 180, 90}, 1e-6, 1e-8},
    {"Hammer", Code::old_hammer_aitoff, with({{longitude, rad(5)}}), hammer, hammer_back, {-180, -90, 180, 90}},
};
// clang-format on

class ExtendedWorldMaps : public ProjectionTest {
 protected:
  // Makes a map or records a failure and returns null. The failure does not end the calling test,
  // so a caller that goes on to use the map depends on the setup having worked.
  static ProjectionPtr made(Code code, const Parameters& parameters, Step step,
                            Spheroid spheroid = Spheroid::clarke1866) {
    auto map = make_projection(
        {.code = code, .zone = 62, .parameters = parameters, .spheroid = spheroid, .step = step});
    EXPECT_TRUE(map) << static_cast<int>(map.error());
    return map ? std::move(*map) : nullptr;
  }
};

TEST_F(ExtendedWorldMaps, PlaceThePointsOfTheGlobeAndBringThemBack) {
  for (const Case& given : cases) {
    SCOPED_TRACE(given.name);
    const auto forward = made(given.code, given.parameters, Step::forward);
    const auto inverse = made(given.code, given.parameters, Step::inverse);
    ASSERT_TRUE(forward && inverse) << messages_.text();
    int compared = 0;
    for (const Geographic point : globe_grid(given.region)) {
      const auto at = [&] {
        return testing::Message() << deg(point.longitude) << ' ' << deg(point.latitude);
      };
      const auto expected = given.forward(given.parameters, point);
      // A point that the plain formulas refuse, or send to infinity or NaN, is left out, since
      // there is nothing to compare with.
      if (!expected || !std::isfinite(expected->x + expected->y)) continue;
      const auto place = forward->forward(point);
      ASSERT_TRUE(place) << at();
      // Near the antipode of a centre the place is ill-conditioned; at a pole of the Mollweide the
      // iteration stops short at a triple root, where rounding moves the place by a meter.
      const double size =
          1 + std::hypot(expected->x, expected->y) * 1e-10 / given.tolerance +
          (std::abs(point.latitude) == pi / 2 ? given.at_pole / given.tolerance : 0);
      EXPECT_NEAR(place->x, expected->x, given.tolerance * size) << at();
      EXPECT_NEAR(place->y, expected->y, given.tolerance * size) << at();
      // The plain two-point inverse takes the mean of two solutions, whose arc cosines lose digits
      // beside the meridians of the base points; the point itself is the better judge.
      const auto plain_back = given.code == Code::two_point_equidistant
                                  ? std::optional<Geographic>(point)
                                  : given.inverse(given.parameters, *expected);
      if (!plain_back || !std::isfinite(plain_back->longitude + plain_back->latitude)) continue;
      // The inverse is given the place from the plain formula and not the map's own, so an error
      // of the forward direction cannot cancel one of the inverse.
      const auto back = inverse->inverse(*expected);
      ASSERT_TRUE(back) << at();
      const bool near_pole = pi / 2 - std::abs(point.latitude) < rad(0.1);
      EXPECT_NEAR(back->latitude, plain_back->latitude,
                  near_pole ? std::max(given.way_back, given.way_back_at_pole) : given.way_back)
          << at();
      // At a pole the longitude is undetermined. Elsewhere its tolerance grows with 1 /
      // cos(latitude), so that it stands for about the same distance on the ground.
      if (std::abs(std::abs(point.latitude) - pi / 2) > 1e-6) {
        EXPECT_NEAR(wrap(back->longitude - plain_back->longitude), 0,
                    given.way_back / std::cos(point.latitude))
            << at();
      }
      ++compared;
    }
    // Points are skipped for several reasons above. This bound keeps a case from passing because
    // nearly everything was skipped.
    EXPECT_GT(compared, 300);
  }
}

TEST_F(ExtendedWorldMaps, RefuseWhatDefinesNoMap) {
  // One setup that must fail, with the one message it has to leave. The text is compared letter
  // for letter.
  struct Refusal {
    Code code;
    Parameters parameters;
    Spheroid spheroid;
    std::string_view message;
  };
  const Refusal refusals[] = {
      {Code::two_point_equidistant, with({{longitude, rad(10)}, {second_longitude, rad(10)}}),
       Spheroid::clarke1866, "Base point A must be west of basepoint B"},
      {Code::two_point_equidistant, with({{longitude, rad(10)}, {second_longitude, rad(-170)}}),
       Spheroid::clarke1866, "Base point A must be west of basepoint B"},
      {Code::cylindrical, with({{variant, 2}}), Spheroid::clarke1866, "Incorrect aspect or type."},
      {Code::cylindrical, with({{variant, 0.5}}), Spheroid::clarke1866,
       "Incorrect aspect or type."},
      {Code::cylindrical, with({{second_longitude, 1}, {scale, 1}, {variant, 1}}),
       Spheroid::sphere_radius, "Incorrect spheriod code."},
      // The central line's series are known for two spheroids only.
      {Code::cylindrical,
       with({{centre_latitude, 0.5}, {azimuth, 1}, {scale, 1}, {variant, -1}}, 6378137, 0.00669438),
       Spheroid::clarke1866, "Spheroid selected cannot be used withthis projection."},
      {Code::old_simple_conic, with({{latitude, 1e-7}, {variant, 1}}), Spheroid::clarke1866,
       "A standard parallel is on the equator."},
      {Code::old_simple_conic, with({{latitude, -1e-7}, {variant, 1}}), Spheroid::clarke1866,
       "A standard parallel is on the equator."},
  };
  for (const Refusal& given : refusals) {
    for (const Step step : {Step::forward, Step::inverse}) {
      SCOPED_TRACE(given.message);
      // The messages of the previous step would otherwise remain, and the check for exactly one
      // message would fail on the second direction.
      messages_.clear();
      const auto map = make_projection({.code = given.code,
                                        .zone = 62,
                                        .parameters = given.parameters,
                                        .spheroid = given.spheroid,
                                        .step = step});
      ASSERT_FALSE(map);
      EXPECT_EQ(map.error(), TransformStatus::extended_setup_failed);
      EXPECT_THAT(messages_.texts(MessageKind::nonftl), testing::ElementsAre(given.message));
    }
  }
}

TEST_F(ExtendedWorldMaps, OfTwoPointsAnswerTheirBaseLineAndItsFarSide) {
  const Parameters& p = two_point_base;
  const auto map = made(Code::two_point_equidistant, p, Step::forward);
  const auto back = made(Code::two_point_equidistant, p, Step::inverse);
  const Geographic a{p[longitude], p[latitude]}, b{p[second_longitude], p[second_latitude]};
  // The length of the base line by the spherical law of cosines, computed apart from the map. The
  // expected coordinates below are multiples of it.
  const double z0 =
      acos_c(std::sin(a.latitude) * std::sin(b.latitude) +
             std::cos(a.latitude) * std::cos(b.latitude) * std::cos(b.longitude - a.longitude));
  const Point at_a = *map->forward(a);
  EXPECT_NEAR(at_a.x, -radius * z0 / 2, 1e-6);
  EXPECT_NEAR(at_a.y, 0, 1e-6);
  // The great circle through A and B, a third of the base beyond B, lies on the x axis.
  const Aspect from_b(b);
  const double toward_a = from_b.view(a).azimuth();
  // Turning back from the direction of A and travelling on leaves B along the same great circle,
  // so z1 - z2 is still z0 and the height should vanish.
  const Geographic beyond = from_b.travel(toward_a + pi, z0 / 3);
  const Point past_b = *map->forward(beyond);
  EXPECT_NEAR(past_b.x, radius * (z0 / 2 + z0 / 3), 1e-5);
  EXPECT_NEAR(past_b.y, 0, 1e-3);
  // The far side of that circle is the rim of the map; its points lie above the axis.
  const Aspect from_a(a);
  const double toward_b = from_a.view(b).azimuth();
  // The antipode of the middle of the base line, equally far from A and B, so x is 0.
  const Geographic antipode = from_a.travel(toward_b, z0 / 2 + pi);
  const Point rim = *map->forward(antipode);
  EXPECT_NEAR(rim.x, 0, 1e-3);
  // Both arcs are pi - z0 / 2 there, and half the base is z0 / 2. The height is the remaining side
  // of that right triangle.
  EXPECT_NEAR(rim.y, radius * std::sqrt(sq(pi - z0 / 2) - sq(z0 / 2)), 1e-3);
  EXPECT_EQ(back->inverse({0, rim.y * 1.001}).error(), TransformStatus::extended_unrepresentable);
  // A kilometer off the base line the map keeps the point a kilometer off it, both ways; the
  // plain rule, which takes a detour of 1e-6 radians for the line itself, would draw it on the line.
  const Geographic midway = from_a.travel(toward_b, z0 / 2);
  // A quarter turn to the left of the direction toward B leads to the upper side of the line. The
  // arc is 1000 meters divided by the radius.
  const Geographic aside = Aspect(midway).travel(from_a.view(b).azimuth() - pi / 2, 1000 / radius);
  // With z0 near 0.614 the detour over this point is about 8e-8 radians, which is under the plain
  // rule's limit of 1e-6.
  EXPECT_EQ(two_point(p, aside)->y, 0);
  const Point off_line = *map->forward(aside);
  // The arc from both its sine and its cosine. An arc cosine alone loses digits for short arcs,
  // where the cosine is nearly 1.
  const auto arc = [](const Aspect& from, Geographic to) {
    const auto [cosine, offset] = from.view(to);
    return std::atan2(std::hypot(offset.x, offset.y), cosine);
  };
  const double z1 = arc(from_a, aside), z2 = arc(from_b, aside);
  const double x = (sq(z1) - sq(z2)) / (2 * z0);
  // Pythagoras in the triangle whose foot lies x + z0 / 2 from A.
  EXPECT_NEAR(off_line.y, radius * std::sqrt(sq(z1) - sq(x + z0 / 2)), 1e-3);
  EXPECT_GT(off_line.y, 950);
  const Geographic found = *back->inverse(off_line);
  EXPECT_NEAR(found.longitude, aside.longitude, 1e-12);
  EXPECT_NEAR(found.latitude, aside.latitude, 1e-12);
  // On the base line itself, the inverse finds the points that the triangle of the plain rule
  // cannot solve.
  for (const double along : {-0.6, -0.25, 0.0, 0.3, 0.5, 0.7}) {
    const Geographic on_line = *back->inverse({along * radius * z0, 0});
    const Geographic expected = from_a.travel(toward_b, (along + 0.5) * z0);
    EXPECT_NEAR(on_line.longitude, expected.longitude, 1e-8) << along;
    EXPECT_NEAR(on_line.latitude, expected.latitude, 1e-8) << along;
  }
}

TEST_F(ExtendedWorldMaps, OfTwoPointsFindPointsOnTheSeam) {
  // Base points on the equator: the 180th meridian is at the same distance from both.
  const Parameters p = with({{longitude, rad(-30)}, {second_longitude, rad(30)}});
  const auto map = made(Code::two_point_equidistant, p, Step::forward);
  const auto back = made(Code::two_point_equidistant, p, Step::inverse);
  for (const double latitude : {0.0, 20.0, -60.0}) {
    for (const double longitude : {180.0, -179.9999, 179.9999}) {
      const Point place = *map->forward({rad(longitude), rad(latitude)});
      const Geographic found = *back->inverse(place);
      // The same meridian may come back as 180 or -180 degrees, so the difference is wrapped. The
      // last check still demands a longitude within half a turn.
      EXPECT_NEAR(wrap(found.longitude - rad(longitude)), 0, 1e-9) << longitude << ' ' << latitude;
      EXPECT_NEAR(found.latitude, rad(latitude), 1e-9) << longitude << ' ' << latitude;
      EXPECT_LE(std::abs(found.longitude), pi);
    }
  }
}

TEST_F(ExtendedWorldMaps, OfTheBipolarConesAnswerTheirSeamsAndPoles) {
  const auto map = made(Code::bipolar_oblique, with({}), Step::forward);
  const auto back = made(Code::bipolar_oblique, with({}), Step::inverse);
  // The last of these is 5e-8 radians from the pole, inside the 1e-7 where the projection has no
  // place.
  for (const double latitude : {pi / 2, -pi / 2, pi / 2 - 5e-8}) {
    EXPECT_EQ(map->forward({-1, latitude}).error(), TransformStatus::extended_unrepresentable);
  }
  const Geographic pole_b{bp_lambda_b, pi / 4};
  const Aspect from_b(pole_b);
  // A point is projected from the pole toward which its azimuth from B lies: on either side of the
  // azimuth from B to A, where the two cones meet, their rounded constants part them by less than
  // a hundred meters.
  for (const double arc : {0.2, 1.0, 1.6}) {
    std::array<Point, 2> sides{};
    for (const double side : {-1.0, 1.0}) {
      // bp_az_ba grows toward the west, hence the minus sign. The nudge of 1e-9 places one point
      // on cone B and the other on cone A.
      const Geographic point = from_b.travel(-bp_az_ba + side * 1e-9, arc);
      const Point place = *map->forward(point);
      const Point plain = *bipolar(with({}), point);
      EXPECT_NEAR(place.x, plain.x, 1e-6) << arc;
      EXPECT_NEAR(place.y, plain.y, 1e-6) << arc;
      const Geographic found = *back->inverse(place);
      EXPECT_NEAR(found.longitude, point.longitude, 1e-6) << arc;
      EXPECT_NEAR(found.latitude, point.latitude, 1e-6) << arc;
      // The comparison is used as an index: 0 for the side of cone A and 1 for that of cone B.
      sides[side > 0] = place;
    }
    EXPECT_LT(std::hypot(sides[0].x - sides[1].x, sides[0].y - sides[1].y), 100) << arc;
  }
  // Where the rotated x is 0 the inverse takes cone B.
  const double c = std::cos(bp_az_c), s = std::sin(bp_az_c);
  for (const double along : {-3e6, 1e6}) {
    // Undoing the turn of the axes gives a rotated x of c * s * along - s * c * along = 0 and a
    // rotated y equal to along.
    const Point place{-s * along, -c * along};
    const auto plain = bipolar_back(with({}), place);
    const Geographic found = *back->inverse(place);
    EXPECT_NEAR(found.longitude, plain->longitude, 1e-6);
    EXPECT_NEAR(found.latitude, plain->latitude, 1e-6);
  }
}

// Due south of B the map is cut: the meridian of B itself lies on the edge of cone A.
TEST_F(ExtendedWorldMaps, OfTheBipolarConesPutTheMeridianSouthOfBOnConeA) {
  const auto map = made(Code::bipolar_oblique, with({}), Step::forward);
  const auto back = made(Code::bipolar_oblique, with({}), Step::inverse);
  // These latitudes are south of B at 45 degrees, so the azimuth from B is exactly pi. That is
  // greater than bp_az_ba, and cone A takes the point.
  for (const double latitude : {30.0, 0.0, -10.0}) {
    const Point on_cut = *map->forward({bp_lambda_b, rad(latitude)});
    const Geographic found = *back->inverse(on_cut);
    EXPECT_NEAR(found.longitude, bp_lambda_b, 1e-6) << latitude;
    EXPECT_NEAR(found.latitude, rad(latitude), 1e-6) << latitude;
    const Point plain = *bipolar(with({}), {bp_lambda_b, rad(latitude)});
    // A billionth of a radian to the west the azimuth is just under pi, still on cone A, so the
    // two places must be neighbours. To the east it would jump to about -pi and fall on cone B.
    const Point west = *map->forward({bp_lambda_b - 1e-9, rad(latitude)});
    EXPECT_NEAR(on_cut.x, plain.x, 1e-6) << latitude;
    EXPECT_NEAR(on_cut.y, plain.y, 1e-6) << latitude;
    EXPECT_LT(std::hypot(on_cut.x - west.x, on_cut.y - west.y), 1) << latitude;
  }
}

// Beyond the other pole a cone's circles are no numbers, and its unbent radius never settles: the
// search gives up and the place is off the map.
TEST_F(ExtendedWorldMaps, OfTheBipolarConesGiveUpBeyondTheOtherPole) {
  const auto back = made(Code::bipolar_oblique, with({}), Step::inverse);
  // The rotated x of these places has the sign of -x: one lies far out on each cone.
  for (const double x : {-4e7, 4e7}) {
    const Point place{x, 0};
    ASSERT_FALSE(bipolar_back(with({}), place)) << x;
    EXPECT_EQ(back->inverse(place).error(), TransformStatus::extended_unrepresentable) << x;
  }
}

// Cone A maps the half of the earth from the azimuth of B round through the south to the far side
// of the great circle through the poles. Taken in the arc tangent's range, azimuths beyond due
// south of A would leap to the other side of the map.
TEST_F(ExtendedWorldMaps, OfTheBipolarConesKeepConeAWholeBeyondDueSouthOfItsPole) {
  const auto map = made(Code::bipolar_oblique, with({}), Step::forward);
  // The constant is the longitude of A with its sign turned, and both latitudes lie south of A at
  // 20 degrees south. The two points are one degree apart, about 85 kilometers at 40 degrees, so a
  // leap across the map would far exceed the limit.
  const double south_of_a = -bp_minus_lambda_a;
  for (const double latitude : {-40.0, -60.0}) {
    const Point east = *map->forward({south_of_a + rad(0.5), rad(latitude)});
    const Point west = *map->forward({south_of_a - rad(0.5), rad(latitude)});
    EXPECT_LT(std::hypot(east.x - west.x, east.y - west.y), 200000) << latitude;
  }
}

TEST_F(ExtendedWorldMaps, OfThePseudocylindersAnswerTheirPolesAndEdges) {
  const double a = radius;
  const auto eckert4_map = made(Code::eckert4, with({}), Step::forward);
  const auto eckert6_map = made(Code::eckert6, with({}), Step::forward);
  // Latitudes at and beyond the pole are brought to one held value first, so the results must be
  // equal to the last bit.
  for (const double above : {0.0, 1e-9, 1e-3}) {
    EXPECT_NEAR(eckert4_map->forward({1, pi / 2 + above})->y, 1.3265004 * a, 1e-3 * a);
    EXPECT_EQ(eckert4_map->forward({1, pi / 2 + above})->y,
              eckert4_map->forward({1, 1.5707962267948965})->y);
    EXPECT_EQ(eckert6_map->forward({1, -pi / 2 - above})->y,
              eckert6_map->forward({1, -1.5707962267948965})->y);
  }
  // Mollweide: just above the top the sine is taken as 1, and then held below it.
  const auto mollweide_back_map = made(Code::mollweide, with({}), Step::inverse);
  // The factor is above 1 by 5e-6, inside the 1e-5 that still counts as the top. The expected
  // latitude is about 0.0014 radians below the pole, because the sine is held at 0.999999. A
  // factor of 1.00002 is refused below.
  const Geographic top = *mollweide_back_map->inverse({1000, 1.414213562373095 * a * 1.000005});
  EXPECT_NEAR(top.latitude,
              std::asin(held((std::sin(2 * std::asin(0.999999)) + 2 * std::asin(0.999999)) / pi)),
              1e-12);
  EXPECT_EQ(mollweide_back_map->inverse({0, 1.414213562373095 * a * 1.00002}).error(),
            TransformStatus::extended_unrepresentable);
  // Robinson at 37.5 degrees is halfway between the entries of 35 and 40.
  const Parameters shifted =
      with({{longitude, rad(5)}, {false_easting, 1000}, {false_northing, -2000}});
  const auto robinson_map = made(Code::robinson, shifted, Step::forward);
  const Point at = *robinson_map->forward({rad(15), rad(-37.5)});
  EXPECT_NEAR(
      at.x,
      1000 +
          a * (0.9293 + 0.5 * (0.9085 - 0.9463) / 2 + 0.25 * (0.9085 - 2 * 0.9293 + 0.9463) / 2) *
              rad(10),
      1e-6);
  EXPECT_NEAR(
      at.y,
      -2000 - 1.5707963267948966 * a *
                  (0.434 + 0.5 * (0.4958 - 0.372) / 2 + 0.25 * (0.4958 - 2 * 0.434 + 0.372) / 2),
      1e-6);
  const Geographic equator =
      *made(Code::robinson, shifted, Step::inverse)->inverse({1000 + 2e6, -2000});
  // A height of exactly the false northing leaves 0 for the table, so the latitude must be 0
  // without any rounding. The longitude then depends on the equator's entry, 0.9858.
  EXPECT_EQ(equator.latitude, 0);
  EXPECT_NEAR(equator.longitude, rad(5) + 2e6 / (0.9858 * a), 1e-12);
  // Eckert VI: a height whose sine is 1.00005 is the pole, one of 1.0002 is off the map.
  const auto eckert6_back_map = made(Code::eckert6, with({}), Step::inverse);
  const double cy = 2 * a / 2.267508;
  // Newton's method for the theta whose sine of latitude would be the given value. A value over 1
  // leads to a theta a little beyond pi/2, which yields a height just above the pole line.
  const auto height_of = [&](double sine) {
    double theta = pi / 2;
    for (int i = 0; i < 60; ++i)
      theta -= (theta + std::sin(theta) - sine * 2.5707963) / (1 + std::cos(theta));
    return cy * theta;
  };
  EXPECT_EQ(eckert6_back_map->inverse({0, height_of(1.00005)})->latitude, pi / 2);
  EXPECT_EQ(eckert6_back_map->inverse({0, -height_of(1.00005)})->latitude, -pi / 2);
  EXPECT_EQ(eckert6_back_map->inverse({0, height_of(1.0002)}).error(),
            TransformStatus::extended_unrepresentable);
  // Above the flat pole line of the quartic the map ends: the plain inverse would name a parallel
  // far from the pole.
  const auto quartic_back_map = made(Code::flat_polar_quartic, with({}), Step::inverse);
  const double pole_line = 1.8747583 * a * std::sin(pi / 4);
  EXPECT_NEAR(quartic_back_map->inverse({0, pole_line})->latitude, pi / 2, 1e-7);
  for (const double above : {1.2, 1.4}) {
    EXPECT_EQ(quartic_back_map->inverse({0, pole_line * above}).error(),
              TransformStatus::extended_unrepresentable);
  }
  // At 1.4 times the pole line r is 0.98995 and psi about 164 degrees, whose sine has fallen to
  // 0.28. The arcsine of 1.26995 / 1.7071067 is then about 48 degrees.
  EXPECT_LT(quartic_back(with({}), {0, pole_line * 1.4})->latitude, rad(50));
}

TEST_F(ExtendedWorldMaps, OfCylindersAndConesAnswerTheirOrigins) {
  // The transverse cylinder comes back for any latitude of origin.
  for (const double origin : {-89.0, -70.0, 0.0, 35.0, 89.5}) {
    const Parameters p = with({{centre_longitude, rad(20)},
                               {centre_latitude, rad(origin)},
                               {azimuth, pi},
                               {scale, 1},
                               {variant, -1}});
    const auto map = made(Code::cylindrical, p, Step::forward);
    const auto back = made(Code::cylindrical, p, Step::inverse);
    for (const Geographic point : globe_grid({-175, -85, 175, 85})) {
      const Point expected = *cylinder(p, point);
      const Point place = *map->forward(point);
      EXPECT_NEAR(place.x, expected.x, 1e-6);
      EXPECT_NEAR(place.y, expected.y, 1e-6);
      const Geographic found = *back->inverse(place);
      EXPECT_NEAR(found.latitude, point.latitude, 1e-9) << origin;
      EXPECT_NEAR(wrap(found.longitude - point.longitude), 0, 1e-9 / std::cos(point.latitude))
          << origin;
    }
  }
  // The simple conic draws only its own hemisphere, and its origin is the first parallel.
  const Parameters north = with({{longitude, rad(10)}, {latitude, rad(40)}, {variant, 1}});
  const auto north_map = made(Code::old_simple_conic, north, Step::forward);
  EXPECT_EQ(north_map->forward({rad(10), rad(-10)}).error(),
            TransformStatus::extended_unrepresentable);
  // The equator is the edge of the cone's hemisphere and still has a place.
  EXPECT_TRUE(north_map->forward({rad(10), 0}));
  const Geographic origin = *made(Code::old_simple_conic, north, Step::inverse)->inverse({0, 0});
  EXPECT_EQ(origin.longitude, rad(10));
  EXPECT_NEAR(origin.latitude, rad(40), 1e-15);
  // The second parallel lies in the hemisphere of the first, and two equal parallels are one.
  const auto same_map = [&](const Parameters& first, const Parameters& second) {
    const auto one = made(Code::old_simple_conic, first, Step::forward);
    const auto other = made(Code::old_simple_conic, second, Step::forward);
    for (const Geographic point : globe_grid({-170, 0, 170, 89})) {
      EXPECT_NEAR(one->forward(point)->x, other->forward(point)->x, 1e-6);
      EXPECT_NEAR(one->forward(point)->y, other->forward(point)->y, 1e-6);
    }
  };
  // The first pair differs in the sign of the second parallel alone. The next one gives two equal
  // parallels without the variant and must match the map of the single parallel at 40 degrees.
  same_map(with({{longitude, rad(10)}, {latitude, rad(20)}, {second_latitude, rad(-40)}}),
           with({{longitude, rad(10)}, {latitude, rad(20)}, {second_latitude, rad(40)}}));
  same_map(with({{longitude, rad(10)}, {latitude, rad(40)}, {second_latitude, rad(40)}}), north);
  const Parameters south =
      with({{longitude, rad(135)}, {latitude, rad(-18)}, {second_latitude, rad(-36)}});
  EXPECT_EQ(made(Code::old_simple_conic, south, Step::forward)->forward({rad(135), rad(1)}).error(),
            TransformStatus::extended_unrepresentable);
  const Geographic south_origin =
      *made(Code::old_simple_conic, south, Step::inverse)->inverse({0, 0});
  EXPECT_NEAR(south_origin.longitude, rad(135), 1e-15);
  EXPECT_NEAR(south_origin.latitude, rad(-18), 1e-15);
}

// The cone's angle is taken from the longitude reduced about the central meridian: unreduced, the
// points beyond the 180th meridian would be drawn past the seam and not come back.
TEST_F(ExtendedWorldMaps, OfTheSimpleConicCutTheMapOppositeItsCentralMeridian) {
  const Parameters p = with({{longitude, rad(135)}, {latitude, rad(60)}, {variant, 1}});
  const auto map = made(Code::old_simple_conic, p, Step::forward);
  const auto back = made(Code::old_simple_conic, p, Step::inverse);
  // The map is cut at -45 degrees, opposite 135. The last of these, -46, is 181 degrees west of
  // the centre and therefore 179 east of it after reduction.
  for (const double longitude : {-170.0, -100.0, -46.0}) {
    const Geographic point{rad(longitude), rad(50)};
    const Point place = *map->forward(point);
    // Reflection about the central meridian takes a longitude to 2 * 135 degrees less that
    // longitude. The reflected point has the same y and the opposite x.
    const Point mirrored = *map->forward({rad(270) - point.longitude, point.latitude});
    EXPECT_NEAR(place.x, -mirrored.x, 1e-6) << longitude;
    EXPECT_NEAR(place.y, mirrored.y, 1e-6) << longitude;
    const Geographic found = *back->inverse(place);
    EXPECT_NEAR(found.longitude, point.longitude, 1e-12) << longitude;
  }
}

TEST_F(ExtendedWorldMaps, OfTheAzimuthalsAnswerTheirCentresAndHorizons) {
  const Parameters oblique =
      with({{longitude, rad(-100)}, {latitude, rad(40)}, {scale, 0.9999}}, clarke_a, clarke_es);
  const Point centre =
      *made(Code::stereographic, oblique, Step::forward)->forward({rad(-100), rad(40)});
  EXPECT_NEAR(centre.x, 0, 1e-9);
  EXPECT_NEAR(centre.y, 0, 1e-9);
  // This place is about 7 millimeters from the origin, within the centimeter that answers the
  // centre, so both coordinates are compared exactly.
  const Geographic near_centre =
      *made(Code::stereographic, oblique, Step::inverse)->inverse({0.005, -0.005});
  EXPECT_EQ(near_centre.longitude, rad(-100));
  EXPECT_EQ(near_centre.latitude, rad(40));

  // The polar maps: the pole is the origin, and within a centimeter of it the inverse answers the
  // pole under the central meridian.
  for (const double f : {1.0, -1.0}) {
    const Parameters polar = with({{longitude, rad(-45)},
                                   {latitude, f * rad(90)},
                                   {view, f},
                                   {true_scale_latitude, f * rad(90)},
                                   {scale, 0.994}},
                                  clarke_a, clarke_es);
    const Point pole =
        *made(Code::stereographic, polar, Step::forward)->forward({rad(30), f * pi / 2});
    EXPECT_NEAR(pole.x, 0, 1e-9);
    EXPECT_NEAR(pole.y, 0, 1e-9);
    const auto back = made(Code::stereographic, polar, Step::inverse);
    for (const Point place : {Point{0.005, 0.005}, Point{0, 0}}) {
      const Geographic found = *back->inverse(place);
      EXPECT_EQ(found.latitude, f * pi / 2) << f;
      EXPECT_EQ(found.longitude, rad(-45)) << f;
    }
    // A centimeter away is a point of its own.
    const Geographic beside = *back->inverse({0.01, 0});
    const Geographic plain = *stereographic_back(polar, {0.01, 0});
    EXPECT_NE(beside.latitude, f * pi / 2) << f;
    EXPECT_NEAR(beside.latitude, plain.latitude, 1e-15) << f;
    EXPECT_NEAR(beside.longitude, plain.longitude, 1e-12) << f;
  }

  // Centred on a pole the oblique map is the polar one, where the oblique rule divides 0 by 0; a
  // polar map true at the pole is the one of scale 1 there.
  const Parameters on_pole =
      with({{longitude, rad(-45)}, {latitude, rad(90)}, {scale, 1}}, clarke_a, clarke_es);
  const Parameters true_at_pole = with({{longitude, rad(-45)},
                                        {latitude, rad(80)},
                                        {view, 1},
                                        {true_scale_latitude, rad(90)},
                                        {scale, 1}},
                                       clarke_a, clarke_es);
  // With the origin moved onto the latitude of true scale the plain form takes its branch for a
  // scale at the pole. The other branch would divide two vanishing numbers when the true scale is
  // at the pole itself.
  Parameters polar = true_at_pole;
  polar[latitude] = rad(90);
  // An origin at the latitude of true scale makes that latitude no latitude of true scale.
  Parameters alike = true_at_pole;
  alike[latitude] = alike[true_scale_latitude] = rad(70);
  // Its centre is the pole, whatever latitude the origin was given.
  EXPECT_EQ(made(Code::stereographic, alike, Step::inverse)->inverse({0, 0})->latitude, pi / 2);
  // Three ways to state one map: oblique with its centre on the pole, true at the pole, and an
  // origin equal to the latitude of true scale. With scale 1 they must agree with the polar map.
  for (const Geographic point : globe_grid({-180, 10, 180, 90})) {
    const Point expected = *stereographic(polar, point);
    for (const Parameters& p : {on_pole, true_at_pole, alike}) {
      const Point place = *made(Code::stereographic, p, Step::forward)->forward(point);
      EXPECT_NEAR(place.x, expected.x, 1e-6);
      EXPECT_NEAR(place.y, expected.y, 1e-6);
    }
  }

  // Gnomonic: the horizon has no place, and within the square root of 10 meters of the centre is
  // the centre.
  const Parameters centred = with({{longitude, rad(-100)}, {latitude, rad(40)}});
  const auto gnomonic_map = made(Code::extended_gnomonic, centred, Step::forward);
  const auto gnomonic_inverse = made(Code::extended_gnomonic, centred, Step::inverse);
  const Geographic on_horizon = Aspect({rad(-100), rad(40)}).travel(1, pi / 2);
  EXPECT_EQ(gnomonic_map->forward(on_horizon).error(), TransformStatus::extended_unrepresentable);
  // This is the antipode of the centre, where the cosine of the arc is -1.
  EXPECT_EQ(gnomonic_map->forward({rad(80), rad(-40)}).error(),
            TransformStatus::extended_unrepresentable);
  // The squares of the distances are 2, 10.96, 10 and 10.24. The bound is strict, so of the four
  // places the first is answered with the centre, and the third lies exactly on the limit as a
  // point of its own.
  for (const Point place : {Point{1, 1}, Point{-3, 1.4}, Point{1, 3}, Point{3.2, 0}}) {
    const Geographic found = *gnomonic_inverse->inverse(place);
    const Geographic expected = *gnomonic_back(centred, place);
    EXPECT_NEAR(found.longitude, expected.longitude, 1e-15) << place.x << ' ' << place.y;
    EXPECT_NEAR(found.latitude, expected.latitude, 1e-15) << place.x << ' ' << place.y;
  }

  // Hammer: the origin is the central meridian's equator, and beyond the rim there is no point.
  const auto hammer_back_map =
      made(Code::old_hammer_aitoff, with({{longitude, rad(5)}}), Step::inverse);
  const Geographic middle = *hammer_back_map->inverse({0, 0});
  EXPECT_EQ(middle.longitude, rad(5));
  EXPECT_EQ(middle.latitude, 0);
  // At the top of the ellipse z is sqrt(2) radii, so c = 2 asin(0.7071) is a quarter turn and the
  // latitude is that of the pole.
  EXPECT_NEAR(hammer_back_map->inverse({0, std::numbers::sqrt2 * radius})->latitude, pi / 2, 1e-12);
  // Past two radii the argument z / (2 a) exceeds 1 and has no arcsine. Along x the same bound
  // falls at four radii, because x is halved in z.
  EXPECT_EQ(hammer_back_map->inverse({0, 2 * radius * 1.0001}).error(),
            TransformStatus::extended_unrepresentable);
  EXPECT_EQ(hammer_back_map->inverse({4 * radius * 1.0001, 0}).error(),
            TransformStatus::extended_unrepresentable);
}

// Of these, only the Robinson has a false origin.
TEST_F(ExtendedWorldMaps, IgnoreAFalseOriginButTheRobinson) {
  for (const Case& given : cases) {
    SCOPED_TRACE(given.name);
    Parameters shifted = given.parameters;
    shifted[false_easting] += 1e6;
    shifted[false_northing] -= 2e6;
    // The simple conic refuses the other hemisphere, so its southern cases need a southern point.
    const bool south_cone = given.code == Code::old_simple_conic && given.parameters[latitude] < 0;
    const Geographic point{rad(-95), rad(south_cone ? -35 : 35)};
    const Point place = *made(given.code, given.parameters, Step::forward)->forward(point);
    const Point moved = *made(given.code, shifted, Step::forward)->forward(point);
    const bool has_origin = given.code == Code::robinson;
    // The maps that ignore the offsets must return the very same numbers, so the difference is
    // compared with 0 exactly.
    EXPECT_EQ(moved.x - place.x, has_origin ? 1e6 : 0);
    EXPECT_EQ(moved.y - place.y, has_origin ? -2e6 : 0);
  }
}

// Parameters that are no numbers, or far out, define no map or one whose iterations still end.
TEST_F(ExtendedWorldMaps, TakeDamagedParametersWithoutHarm) {
  const double wild[] = {std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(),
                         -1e300,
                         1e300,
                         0,
                         -1};
  for (const Case& given : cases) {
    // The first two slots, which hold the spheroid, stay as given. Each of the others is damaged
    // one at a time.
    for (Slot slot = 2; slot < 15; ++slot) {
      for (const double bad : wild) {
        Parameters p = given.parameters;
        p[slot] = bad;
        for (const Step step : {Step::forward, Step::inverse}) {
          const auto map =
              make_projection({.code = given.code, .zone = 62, .parameters = p, .step = step});
          // A refusal at setup is a valid outcome, provided it carries the status for a failed
          // setup. If a map is made, it has to answer the calls below.
          if (!map) {
            EXPECT_EQ(map.error(), TransformStatus::extended_setup_failed) << given.name;
            continue;
          }
          // Each iteration ends: a failure is the status of the extended set.
          for (const Geographic g : {Geographic{0.3, 0.2}, Geographic{-2, -1.2}}) {
            const auto place = (*map)->forward(g);
            EXPECT_TRUE(place || place.error() == TransformStatus::extended_unrepresentable);
          }
          const auto back = (*map)->inverse({1e5, -2e6});
          EXPECT_TRUE(back || back.error() == TransformStatus::extended_unrepresentable);
        }
      }
    }
  }
}

}  // namespace
}  // namespace zor::project
