// Projections on a cone: the parallels are arcs around its apex and the meridians its rays.
#include "project/projections/conics.h"

#include "platform/vkbase/messages.h"

namespace zor::project {
namespace {

// The longitude follows from the ray alone, while solving for the latitude can fail. Its error is
// handed on unchanged.
Outcome<Geographic> on_ray(const Ray& ray, const Outcome<double>& latitude) {
  if (!latitude) return latitude.error();
  return Geographic{ray.longitude, *latitude};
}

// Distances along meridians are true: a parallel's radius is the meridian distance from it to the
// apex. Three factories share the class and differ in ellipsoid, reach and the function that
// reduces longitudes.
class EquidistantConic final : public Projection {
 public:
  enum class Reach { whole_earth, own_hemisphere };

  EquidistantConic(const Ellipsoid& ellipsoid, Parallels parallels, const Origin& origin,
                   Reach reach = Reach::whole_earth, double (*reduce)(double) = LONADJ)
      : a_(ellipsoid.a),
        meridian_(MERDST(ellipsoid.es)),
        cone_{origin},
        reach_(reach),
        reduce_(reduce) {
    // The cone constant makes both parallels true to scale, that is n * (apex - distance) = m on
    // each. On a sphere with parallels at 30 and 60 degrees, n = (0.8660 - 0.5) / 0.5236 = 0.699,
    // and the apex lies at 0.5236 + 0.8660 / 0.699 = 1.762 radii from the equator. Coinciding
    // parallels would give 0 / 0, so the limit, the sine of the latitude, is used.
    const double m1 = MCONFN(ellipsoid.e, parallels.first);
    const double first_distance = meridian_(parallels.first);
    cone_.n = parallels.coincide() ? std::sin(parallels.first)
                                   : (m1 - MCONFN(ellipsoid.e, parallels.second)) /
                                         (meridian_(parallels.second) - first_distance);
    apex_distance_ = first_distance + m1 / cone_.n;
    // Must come last, because radius() reads apex_distance_.
    cone_.origin_radius = radius(origin.latitude);
  }

 private:
  double radius(double latitude) const { return a_ * (apex_distance_ - meridian_(latitude)); }

  Outcome<Point> to_map(Geographic point) const override {
    // The sign of n tells which hemisphere the cone opens over. The product is 0 on the equator,
    // which therefore still belongs to the map.
    if (reach_ == Reach::own_hemisphere && point.latitude * cone_.n < 0) return off_map();
    return cone_.place(radius(point.latitude), point.longitude, reduce_);
  }

  // Undoes radius(): the meridian distance is the apex distance less the ray's length in
  // semi-major axes, and LATMER turns it into a latitude.
  Outcome<Geographic> to_earth(Point place) const override {
    const Ray ray = cone_.ray(place, reduce_);
    return on_ray(ray, LATMER(meridian_, apex_distance_ - ray.radius / a_));
  }

  double a_;
  SineSeries meridian_;
  Cone cone_;
  Reach reach_;
  // Used by both directions, so that longitudes differences are wrapped the same way going out and
  // coming back.
  double (*reduce_)(double);
  double apex_distance_;  ///< From the equator, in units of the semi-major axis.
};

/// The conic of the Alaska "E" map, fitted with fixed constants in degrees and map units.
class AlaskaE final : public Projection {
  static constexpr double meters_per_unit = 2500000;
  static constexpr double equator_radius = 4.1320402;
  static constexpr double units_per_degree = 0.04441727;
  static constexpr double ripple = 0.0064816;
  static constexpr Cone cone{{PRJD2R(-150)}, 0.8625111, 1.561664 * meters_per_unit};

  Outcome<Point> to_map(Geographic point) const override {
    // The linear term takes degrees but the sine takes radians. At 60 degrees the radius is
    // 4.1320402 - 2.6650362 + 0.0056132 = 1.4726172 units, about 3681543 m.
    const double radius = equator_radius - units_per_degree * PRJR2D(point.latitude) +
                          ripple * std::sin(2 * point.latitude);
    return cone.place(meters_per_unit * radius, point.longitude);
  }

  Outcome<Geographic> to_earth(Point place) const override {
    constexpr int most_iterations = 50;
    constexpr double tolerance = 180 * 0x1p-52;
    const Ray ray = cone.ray(place);
    const double north = equator_radius - ray.radius / meters_per_unit;
    double degrees = 60;
    for (int i = 0; i < most_iterations; ++i) {
      // Solves the forward formula for the linear term and feeds the result back into the small
      // sine. That term changes by at most about 0.0051 degrees per degree, so each pass cuts the
      // error some 200 times and the start at 60 matters little. The last value is returned even
      // if the limit of passes is reached.
      const double next = (north + ripple * std::sin(2 * PRJD2R(degrees))) / units_per_degree;
      if (std::abs(next - degrees) < tolerance) break;
      degrees = next;
    }
    return Geographic{ray.longitude, PRJD2R(degrees)};
  }
};

/// Parallels that mirror each other in the equator make a cylinder, and fail with `status`.
Parallels standard_parallels(const Setup& setup, TransformStatus status) {
  const Parallels parallels{packed_angle(setup, standard_slot::first_parallel),
                            packed_angle(setup, standard_slot::second_parallel)};
  // Latitudes of 30 and -30 degrees would give n = 0, by which the constructors divide. Two
  // parallels on the equator are caught as well.
  if (std::abs(parallels.first + parallels.second) < negligible) {
    name_routine(setup);
    NONFTL("Equal latitudes for standard parallels on oppositesides of the equator");
    // from_catalogue catches this and returns the status as an ordinary failure.
    throw ImproperSetup{status};
  }
  return parallels;
}

}  // namespace

// The cone starts with the origin alone; n has to be set before c_ and scale_, which use it. For
// 30 and 60 degrees on a sphere, where q is twice the sine, n = (0.75 - 0.25) / (1.732 - 1) =
// 0.683 and c_ = 0.75 + 0.683 = 1.433.
Albers::Albers(const Ellipsoid& ellipsoid, Parallels parallels, const Origin& origin)
    : ellipsoid_(ellipsoid), polar_q_(QAUTFN(ellipsoid.e, 1)), cone_{origin} {
  const double e = ellipsoid.e;
  const double m1 = MCONFN(e, parallels.first);
  const double q1 = QFUNC(e, parallels.first);
  cone_.n = parallels.coincide() ? std::sin(parallels.first)
                                 : (square(m1) - square(MCONFN(e, parallels.second))) /
                                       (QFUNC(e, parallels.second) - q1);
  c_ = square(m1) + cone_.n * q1;
  scale_ = ellipsoid.a / cone_.n;
  cone_.origin_radius = radius(origin.latitude);
}

Outcome<Geographic> Albers::to_earth(Point place) const {
  constexpr double polar_margin = 1e-7;
  const Ray ray = cone_.ray(place);
  const double q = (c_ - square(ray.radius / scale_)) / cone_.n;
  // Near a pole q hardly changes with latitude, so solving for the latitude is ill-conditioned. A
  // margin of 1e-7 in q covers about 3.2e-4 radians, or 2 km on the earth. The difference is
  // negative when q lies past its polar value, so such places also become the pole, north or south
  // by the sign of q.
  if (ellipsoid_.e >= authalic_sphere_limit && polar_q_ - std::abs(q) <= polar_margin) {
    return Geographic{ray.longitude, std::copysign(half_pi, q)};
  }
  return on_ray(ray, LATALB(ellipsoid_.e, q));
}

Lambert::Lambert(const Ellipsoid& ellipsoid, Parallels parallels, const Origin& origin)
    : e_(ellipsoid.e), cone_{origin} {
  const double m1 = MCONFN(e_, parallels.first);
  const double t1 = TCONFN(e_, parallels.first);
  // With 30 and 60 degrees on a sphere, n = ln(0.8660 / 0.5) / ln(0.5774 / 0.2679) = 0.716. Equal
  // parallels would make both logarithms 0, hence the separate case.
  cone_.n = parallels.coincide() ? std::sin(parallels.first)
                                 : std::log(m1 / MCONFN(e_, parallels.second)) /
                                       std::log(t1 / TCONFN(e_, parallels.second));
  // A parallel's radius is this value times t to the power n. As t is 1 on the equator, this is
  // the equator's own radius, and it takes the sign of n.
  equator_radius_ = ellipsoid.a * m1 / (cone_.n * std::pow(t1, cone_.n));
  cone_.origin_radius = at_apex(origin.latitude) ? 0 : radius(origin.latitude);
}

Outcome<Geographic> Lambert::to_earth(Point place) const {
  const Ray ray = cone_.ray(place);
  // The apex is the pole on the cone's own side. Without this case a southern cone would raise 0
  // to a negative power.
  if (ray.radius == 0) return Geographic{ray.longitude, std::copysign(half_pi, cone_.n)};
  return on_ray(ray, LATCNF(e_, std::pow(ray.radius / equator_radius_, 1 / cone_.n)));
}

ProjectionPtr albers(const Setup& setup) {
  const Parallels parallels = standard_parallels(setup, TransformStatus::albers_parallels);
  return std::make_unique<Albers>(spheroid_rule(setup.parameters), parallels,
                                  standard_origin(setup));
}

ProjectionPtr lambert(const Setup& setup) {
  const Parallels parallels = standard_parallels(setup, TransformStatus::lambert_parallels);
  return std::make_unique<Lambert>(spheroid_rule(setup.parameters), parallels,
                                   standard_origin(setup));
}

ProjectionPtr old_equidistant_conic(const Setup& setup) {
  Parallels parallels = standard_parallels(setup, TransformStatus::equidistant_parallels);
  // Copying the first parallel over the second makes coincide() true, so the constructor takes n
  // from the sine and whatever the second slot held is ignored.
  if (setup.parameters[standard_slot::two_parallels] == 0) parallels.second = parallels.first;
  return std::make_unique<EquidistantConic>(spheroid_rule(setup.parameters), parallels,
                                            standard_origin(setup));
}

ProjectionPtr PRJEQC(const Setup& setup) {
  using namespace conic_slot;
  const Parameters& p = setup.parameters;
  // A flag of 0 reads the first slot twice, which gives a cone with one standard parallel. The
  // angles are used as they stand, without packed_angle.
  const Parallels parallels{p[first_parallel],
                            p[p[two_parallels] != 0 ? second_parallel : first_parallel]};
  const Origin origin{p[longitude], p[latitude], {p[false_easting], p[false_northing]}};
  return std::make_unique<EquidistantConic>(axis_rule(p), parallels, origin,
                                            EquidistantConic::Reach::whole_earth, LONWRP);
}

ProjectionPtr ISCONI(const Setup& setup) {
  using namespace extended_slot;
  const Parameters& p = setup.parameters;
  const double first = p[latitude];
  // The second parallel takes the sign of the first, so -30 with 45 becomes -30 and -45. The two
  // can then never mirror each other across the equator. A first latitude of 0 counts as southern.
  const double hemisphere = first > 0 ? 1 : -1;
  const Parallels parallels{first,
                            p[variant] > 0 ? first : std::copysign(p[second_latitude], hemisphere)};
  // True within about 1e-6 radians of the equator, where n, the sine of the latitude, would be
  // practically 0 and the apex infinitely far away.
  if (parallels.coincide() && std::abs(std::cos(first)) > 1e6 * std::abs(std::sin(first))) {
    refuse_extended("ISCONI", "A standard parallel is on the equator.");
  }
  // The 0 makes the ellipsoid a sphere. The first parallel also serves as the latitude of origin,
  // so y is 0 where it crosses the central meridian.
  return std::make_unique<EquidistantConic>(Ellipsoid(extended_ellipsoid(setup).a, 0), parallels,
                                            Origin{p[longitude], first},
                                            EquidistantConic::Reach::own_hemisphere);
}

// The Setup is ignored because the cone, its origin and its scale are all constants of the class.
ProjectionPtr PRJAKE(const Setup& /*setup*/) { return std::make_unique<AlaskaE>(); }

}  // namespace zor::project
