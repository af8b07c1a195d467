// World maps of the sphere whose parallels are straight lines, evenly divided by the meridians. The
// short constants and loose tolerances are those that stored maps were drawn with.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "project/projections/families.h"

namespace zor::project {
namespace {

/// One parallel on the map of the unit sphere.
struct Parallel {
  double latitude;
  double height;   ///< Above the equator.
  double spacing;  ///< Length for each radian of longitude.
};

/// `Graticule` finds a parallel `at_latitude` and `at_height`.
template <class Graticule>
class Pseudocylinder final : public Projection {
 public:
  // The graticules describe a unit sphere; radius_ scales their heights and spacings to the map.
  Pseudocylinder(double radius, const Origin& origin) : radius_(radius), origin_(origin) {}

 private:
  Outcome<Point> to_map(Geographic point) const override {
    // Neither height nor spacing depends on longitude, so one lookup by latitude fixes the whole
    // parallel.
    const Outcome<Parallel> parallel = Graticule::at_latitude(point.latitude);
    if (!parallel) return parallel.error();
    return origin_.place(radius_ * parallel->spacing * LONWRP(point.longitude - origin_.longitude),
                         radius_ * parallel->height);
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point offset = origin_.offset(place);
    // The parallel has to be found first, because its spacing is what turns the easting into a
    // longitude.
    const Outcome<Parallel> parallel = Graticule::at_height(offset.y / radius_);
    if (!parallel) return parallel.error();
    // Where a parallel shrinks to a point, as at the sinusoidal pole, the easting carries no
    // longitude and the central meridian is returned.
    const double turn =
        parallel->spacing <= negligible ? 0 : offset.x / (radius_ * parallel->spacing);
    return Geographic{LONWRP(origin_.longitude + turn), parallel->latitude};
  }

  double radius_;
  Origin origin_;
};

// The graticules are plain structs without the Projection base, so they answer with this constant
// in place of its off_map().
constexpr TransformStatus off_map = TransformStatus::unrepresentable;

// Keeps the argument of an arcsine within its domain, or a latitude short of the pole.
double limited(double x, double limit) { return std::clamp(x, -limit, limit); }

/// Eckert's iterations cannot take a pole itself.
constexpr double highest_eckert_latitude = half_pi - 1e-7;

/// A tolerance that becomes `factor` times itself plus `increment` whenever an iteration drags on.
struct Tolerance {
  // The largest correction, in radians, that counts as settled.
  double value;
  // The defaults leave the tolerance as it is for the whole iteration.
  double factor = 1;
  double increment = 0;
};

/// Newton's iteration: the first angle whose `correction` is within the tolerance.
template <class Correction>
std::optional<double> settle(double angle, Tolerance tolerance, Correction correction) {
  constexpr int patience = 26;
  // That is 1040 passes, with the tolerance reconsidered after every 26.
  constexpr int most_passes = 40 * patience;
  for (int pass = 1; pass <= most_passes; ++pass) {
    const double step = correction(angle);
    // The step is tested before it is added, so the angle returned is the one the step was
    // measured at. A step that is not a number never passes the test, and the iteration ends
    // without an angle.
    if (std::abs(step) <= tolerance.value) return angle;
    angle += step;
    if (pass % patience == 0) {
      // For {6e-5, 1, 1e-5} the tolerance is 7e-5 after 26 passes and 8e-5 after 52; for {1e-6, 2,
      // 1e-6} it is 3e-6, then 7e-6.
      tolerance.value = tolerance.value * tolerance.factor + tolerance.increment;
    }
  }
  return std::nullopt;
}

struct Sinusoidal {
  static Outcome<Parallel> at_latitude(double latitude) {
    return Parallel{latitude, latitude, std::cos(latitude)};
  }
  // On this map height and latitude are the same number, so a height past half_pi would name no
  // parallel.
  static Outcome<Parallel> at_height(double height) {
    if (std::abs(height) > half_pi) return TransformStatus::beyond_sinusoidal_pole;
    return at_latitude(height);
  }
};

// A parallel is drawn from an auxiliary angle, tied to the latitude by area(angle) = polar_area *
// sin(latitude). Going to the map this needs iteration; coming back the angle follows from the
// height at once.
struct EckertIV {
  static constexpr double width = 0.4222382;
  static constexpr double top = 1.3265004;
  // This is area() at a right angle, (0 + 2) * 1 + pi / 2, so the pole gets an angle of pi / 2.
  static constexpr double polar_area = 3.5707963;

  static double area(double angle) { return (std::cos(angle) + 2) * std::sin(angle) + angle; }
  static Parallel parallel(double latitude, double angle) {
    return {latitude, top * std::sin(angle), width * (1 + std::cos(angle))};
  }

  static Outcome<Parallel> at_latitude(double latitude) {
    // At the pole the divisor of the Newton step, 2 * cos * (1 + cos), vanishes at the solution.
    latitude = limited(latitude, highest_eckert_latitude);
    const double wanted = polar_area * std::sin(latitude);
    const auto angle = settle(latitude / 2, {6e-5, 1, 1e-5}, [&](double trial) {
      return (wanted - area(trial)) / (2 * std::cos(trial) * (1 + std::cos(trial)));
    });
    if (!angle) return off_map;
    return parallel(latitude, *angle);
  }
  static Outcome<Parallel> at_height(double height) {
    constexpr double highest_sine = 0.9999999;
    // Heights beyond the pole line are drawn back to it rather than refused. The second limit, on
    // the sine of the latitude, keeps rounding in area() from leaving the domain of the arcsine.
    const double angle = std::asin(limited(height / top, highest_sine));
    return parallel(std::asin(limited(area(angle) / polar_area, highest_sine)), angle);
  }
};

// The auxiliary angle obeys 2 * angle + sin(2 * angle) = pi * sin(latitude). The iteration solves
// for the doubled angle, which is halved before the parallel is drawn.
struct Mollweide {
  static constexpr double width = 0.9003163;
  static constexpr double top = std::numbers::sqrt2;

  static Parallel parallel(double latitude, double angle) {
    return {latitude, top * std::sin(angle), width * std::cos(angle)};
  }

  static Outcome<Parallel> at_latitude(double latitude) {
    const double wanted = pi * std::sin(latitude);
    // At a pole the solution is pi, where the divisor 1 + cos is zero. Starting from the latitude,
    // pi / 2, avoids that point; near it a pass closes only about a third of the gap, until the
    // step falls within the tolerance.
    const auto twice = settle(latitude, {1e-5}, [&](double trial) {
      return (wanted - trial - std::sin(trial)) / (1 + std::cos(trial));
    });
    if (!twice) return off_map;
    return parallel(latitude, *twice / 2);
  }
  static Outcome<Parallel> at_height(double height) {
    constexpr double overshoot = 1e-5;
    // A height may pass the pole by a hundred-thousandth part, as rounding can make it, and is
    // then limited to the pole; more than that is off the map.
    if (std::abs(height / top) > 1 + overshoot) return off_map;
    const double angle = std::asin(short_of_one(limited(height / top, 1)));
    return parallel(std::asin(short_of_one((std::sin(2 * angle) + 2 * angle) / pi)), angle);
  }
};

// Height grows in proportion to the auxiliary angle, so the way back needs a division and no
// arcsine to find it. The angle obeys angle + sin(angle) = polar_area * sin(latitude).
struct EckertVI {
  static constexpr double width = 1 / 2.267508;
  // The value of angle + sin(angle) at a right angle, pi / 2 + 1.
  static constexpr double polar_area = 2.5707963;

  static Parallel parallel(double latitude, double angle) {
    return {latitude, 2 * width * angle, width * (1 + std::cos(angle))};
  }

  static Outcome<Parallel> at_latitude(double latitude) {
    latitude = limited(latitude, highest_eckert_latitude);
    const double wanted = polar_area * std::sin(latitude);
    const auto angle = settle(latitude, {1e-6, 2, 1e-6}, [&](double trial) {
      return (wanted - trial - std::sin(trial)) / (1 + std::cos(trial));
    });
    if (!angle) return off_map;
    return parallel(latitude, *angle);
  }
  static Outcome<Parallel> at_height(double height) {
    constexpr double overshoot = 1e-4;
    const double angle = height / (2 * width);
    const double sine = (angle + std::sin(angle)) / polar_area;
    // The bound is on the sine of the latitude, not on the height: 1.00005 is still taken as the
    // pole, 1.0002 is refused.
    if (std::abs(sine) > 1 + overshoot) return off_map;
    return parallel(ASINC(std::abs(sine) > 1 ? sine : short_of_one(sine)), angle);
  }
};

struct CrasterParabolic {
  static constexpr double width = 0.9772049;
  static constexpr double top = 3.06998;

  // No iteration is needed. At the pole a third of the latitude is 30 degrees, so the height is
  // top / 2 and the spacing width * (2 * 0.5 - 1) = 0; at the equator the spacing is width.
  static Outcome<Parallel> at_latitude(double latitude) {
    return Parallel{latitude, top * std::sin(latitude / 3),
                    width * (2 * std::cos(2 * latitude / 3) - 1)};
  }
  // Recovers the latitude from the height and goes through at_latitude again for the spacing. Half
  // of top gives 3 * 30 degrees, the pole.
  static Outcome<Parallel> at_height(double height) { return at_latitude(3 * ASINC(height / top)); }
};

// The pole is a line a third as long as the equator: the spacing is 3 * width at angle 0 and width
// at a right angle.
struct FlatPolarQuartic {
  static constexpr double width = 1 / 3.2004124;
  static constexpr double top = 1.8747583;
  // The value of area() at a right angle, sin(45 degrees) + 1.
  static constexpr double polar_area = 1.7071067;

  static double area(double angle) { return std::sin(angle / 2) + std::sin(angle); }
  static Parallel parallel(double latitude, double angle) {
    return {latitude, top * std::sin(angle / 2),
            width * (1 + 2 * std::cos(angle) / std::cos(angle / 2))};
  }

  static Outcome<Parallel> at_latitude(double latitude) {
    const double wanted = polar_area * std::sin(latitude);
    const auto angle = settle(latitude, {1e-6}, [&](double trial) {
      // The divisor is the derivative of area(), so the two must be changed together.
      return (wanted - area(trial)) / (0.5 * std::cos(trial / 2) + std::cos(trial));
    });
    if (!angle) return off_map;
    return parallel(latitude, *angle);
  }
  static Outcome<Parallel> at_height(double height) {
    constexpr double overshoot = 1e-4;
    // The pole line lies at a right angle, at height top * sin(45 degrees), about 1.3257, while
    // top itself belongs to an angle of pi. Heights between the two still have an arcsine and must
    // be refused by their angle.
    const double angle = 2 * ASINC(height / top);
    // Beyond the pole line the area shrinks again, and would name a parallel of the map.
    if (std::abs(angle) > half_pi + overshoot) return off_map;
    return parallel(ASINC(area(angle) / polar_area), angle);
  }
};

/// Tabulated for every five degrees from -5 to 90, and interpolated through three entries.
struct Robinson {
  using Table = std::array<double, 20>;
  // Entry 0 stands for -5 degrees, entry 1 for the equator and entry 19 for the pole. The southern
  // entry gives the first band a neighbour on its left.
  static constexpr Table lengths{0.9844, 0.9858, 0.9844, 0.9813, 0.9759, 0.9682, 0.9591,
                                 0.9463, 0.9293, 0.9085, 0.8835, 0.8556, 0.8231, 0.7872,
                                 0.7489, 0.7084, 0.6636, 0.6125, 0.5641, 0.5246};
  // Shares of the pole's height, which is half_pi on the unit sphere. Entry 0 is entry 2 with its
  // sign changed, so the curve passes evenly through the equator.
  static constexpr Table heights{-0.062, 0,      0.062,  0.124,  0.186,  0.248,  0.31,
                                 0.372,  0.434,  0.4958, 0.5571, 0.6176, 0.6769, 0.7346,
                                 0.7903, 0.8435, 0.8936, 0.9394, 0.9761, 1.0};
  static constexpr double step = pi / 36;
  // The band from 85 to 90 degrees. Its parabola reads entries 17, 18 and 19, so a higher band
  // would run past the table.
  static constexpr std::size_t last_band = 17;

  /// A table between the latitudes of `band` and `band` + 1 steps.
  struct Parabola {
    // The curve meets the three entries at fractions -1, 0 and 1. As bend is computed from start,
    // start must stay declared first.
    Parabola(const Table& table, std::size_t band)
        : start(table[band + 1]),
          slope((table[band + 2] - table[band]) / 2),
          bend((table[band + 2] - 2 * start + table[band]) / 2) {}

    double operator()(double fraction) const {
      return start + fraction * (slope + fraction * bend);
    }
    double fraction_at(double value) const {
      const double rise = value - start;
      // This form of the quadratic's root does not divide by bend, which is zero where the table
      // rises evenly. In the first band of heights slope is 0.062 and bend 0, so a value of 0.031
      // gives 0.062 / 0.124 = 0.5.
      return 2 * rise / (slope + std::sqrt(square(slope) + 4 * bend * rise));
    }

    double start;
    double slope;
    double bend;
  };

  static Outcome<Parallel> at_latitude(double latitude) {
    // A latitude that is no number has no band of the tables.
    if (std::isnan(latitude)) return off_map;
    const double steps = std::min(std::abs(latitude), half_pi) / step;
    // A pole is exactly 18 steps; the limit puts it in band 17 with fraction 1. A latitude of 52.5
    // degrees is 10.5 steps, band 10 and fraction 0.5.
    const std::size_t band = std::min(static_cast<std::size_t>(steps), last_band);
    const double fraction = steps - static_cast<double>(band);
    return Parallel{latitude, std::copysign(half_pi * Parabola(heights, band)(fraction), latitude),
                    Parabola(lengths, band)(fraction)};
  }
  static Outcome<Parallel> at_height(double height) {
    // Heights beyond the pole line are read as the pole. The limit also ensures that the search
    // below finds an entry.
    const double value = std::min(std::abs(height) / half_pi, heights.back());
    // Entry 2 is the upper edge of band 0, so the position of the first edge not below the value
    // is the band itself. A value of 0.1 lies above 0.062 and below 0.124, which gives band 1,
    // from 5 to 10 degrees.
    const auto* first_top = heights.begin() + 2;
    const auto band =
        static_cast<std::size_t>(std::lower_bound(first_top, heights.end(), value) - first_top);
    const double steps = static_cast<double>(band) + Parabola(heights, band).fraction_at(value);
    // The tables were searched without sign, so the hemisphere is restored here; at_latitude then
    // supplies the spacing.
    return at_latitude(std::copysign(steps * step, height));
  }
};

/// Times' modified Gall cylinder, reckoned with pi as 3.1415926535898 throughout. A longitude is
/// drawn as it comes, beyond the edge of the map if it lies beyond it; the way back brings the
/// longitude in by one turn at most.
class Times final : public Projection {
 public:
  Times(double radius, const Origin& origin)
      : radius_(radius), height_(radius * (1 + std::sin(short_pi / 4))), origin_(origin) {}

 private:
  static constexpr double short_pi = 3.1415926535898;

  /// tan(latitude / 2), and the length of the parallel over a half turn.
  static double tangent(double latitude) { return std::sin(latitude / 2) / std::cos(latitude / 2); }
  // The argument is the tangent of half the latitude, not the latitude. At the equator the half
  // width is 2.33246 radii; at a pole the tangent is 1, the squared sine 0.5, and 1.789071 radii
  // remain.
  double half_width(double tangent) const {
    return radius_ * (2.33246 - 1.086778 * square(std::sin(tangent * short_pi / 4)));
  }

  Outcome<Point> to_map(Geographic point) const override {
    const double t = tangent(point.latitude);
    return origin_.place((point.longitude - origin_.longitude) / short_pi * half_width(t),
                         height_ * t);
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point offset = origin_.offset(place);
    // The latitude comes first because the width of its parallel is needed to scale the easting.
    const double latitude = 2 * std::atan(offset.y / height_);
    double longitude = offset.x * short_pi / half_width(tangent(latitude)) + origin_.longitude;
    if (longitude > short_pi) {
      // With the origin at 3.0 and a turn of 0.5 the sum 3.5 becomes about -2.7832.
      longitude -= 2 * short_pi;
    } else if (longitude < -short_pi) {
      longitude += 2 * short_pi;
    }
    return Geographic{longitude, latitude};
  }

  double radius_;
  double height_;  ///< Of the parallel whose tangent of half the latitude is 1.
  Origin origin_;
};

template <class Graticule>
ProjectionPtr extended_world_map(const Setup& setup, Point shift = {}) {
  // The semi-major axis serves as the radius of the sphere. The origin's latitude is 0 because
  // heights count from the equator, and the shift stays zero unless the caller passes one, as the
  // Robinson does.
  return std::make_unique<Pseudocylinder<Graticule>>(
      extended_ellipsoid(setup).a, Origin{setup.parameters[extended_slot::longitude], 0, shift});
}

}  // namespace

ProjectionPtr sinusoidal(const Setup& setup) {
  return std::make_unique<Pseudocylinder<Sinusoidal>>(sphere_radius(setup.parameters),
                                                      standard_meridian(setup));
}

ProjectionPtr IECKIV(const Setup& setup) { return extended_world_map<EckertIV>(setup); }

ProjectionPtr IMOLLW(const Setup& setup) { return extended_world_map<Mollweide>(setup); }

ProjectionPtr IROBIN(const Setup& setup) {
  return extended_world_map<Robinson>(setup, extended_shift(setup));
}

ProjectionPtr IECKVI(const Setup& setup) { return extended_world_map<EckertVI>(setup); }

ProjectionPtr ICRAST(const Setup& setup) { return extended_world_map<CrasterParabolic>(setup); }

ProjectionPtr IFPQUA(const Setup& setup) { return extended_world_map<FlatPolarQuartic>(setup); }

ProjectionPtr PRJTIM(const Setup& setup) {
  return std::make_unique<Times>(sphere_radius(setup.parameters), extended_origin(setup));
}

}  // namespace zor::project
