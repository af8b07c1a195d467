// Hotine's oblique Mercator of the ellipsoid (Snyder, chapter 9), in the three editions that stored
// maps were drawn with, and the rectified skew orthomorphic grids. Along the central line runs u,
// from the natural origin where the line crosses the equator; across it runs v.
#include <optional>
#include <variant>

#include "platform/vkbase/messages.h"
#include "project/projections/families.h"

namespace zor::project {
namespace {

struct TwoPoints {
  Geographic first;
  Geographic second;
};

struct CentreAzimuth {
  double longitude;
  double azimuth;
};

struct CentralLine {
  double latitude;  ///< Of the centre.
  double scale;     ///< At the centre.
  Point shift;
  std::variant<TwoPoints, CentreAzimuth> course;
};

/// Where the editions differ.
struct HotineRules {
  /// A point whose sine U of the distance from the line is this near to 1 lies at infinity, or, on
  /// the way back, at a pole. With 0, infinity is drawn at v = 2^52.
  double singular_margin;
  /// Below this cosine of the longitude, u = A B longitude. The standard edition takes the arc
  /// tangent there too: that u lies tens of kilometres from the points around it.
  double quadrant_margin;
  double lowest_u;       ///< In radians; u runs through one turn from here.
  bool always_northern;  ///< A southern centre is not told apart, which only moves the origin.
  SineSeries (*latitude_series)(double es);  ///< Without one, the latitude is iterated.
};

constexpr HotineRules standard_rules{1e-10, 0, -half_pi, false, nullptr};
constexpr HotineRules additional_rules{0, 0x1p-52, -pi, false, ASKGEO};
constexpr HotineRules extended_rules{1e-7, 0, -pi, true, short_conformal_series};

/// sinh and cosh of the logarithm of `x`.
double half_difference(double x) { return (x - 1 / x) / 2; }
double half_sum(double x) { return (x + 1 / x) / 2; }

struct Rotation {
  double sine = 0;
  double cosine = 1;

  [[nodiscard]] static Rotation by(double angle) { return {std::sin(angle), std::cos(angle)}; }
  [[nodiscard]] Point clockwise(Point p) const {
    return {p.x * cosine + p.y * sine, p.y * cosine - p.x * sine};
  }
  [[nodiscard]] Point counterclockwise(Point p) const {
    return Rotation{-sine, cosine}.clockwise(p);
  }
};

class Hotine final : public Projection {
 public:
  Hotine(const Ellipsoid& ellipsoid, const CentralLine& line, const HotineRules& rules)
      : rules_(rules), eccentricity_(ellipsoid.e), origin_{.shift = line.shift} {
    const double es = ellipsoid.es;
    const double cosine = std::cos(line.latitude);
    const double w = CASWFN(es, line.latitude);
    b_ = std::sqrt(1 + es * square(square(cosine)) / (1 - es));
    a_ = ellipsoid.a * b_ * line.scale * std::sqrt(1 - es) / square(w);
    const double d = std::max(b_ * std::sqrt(1 - es) / (cosine * w), 1.0);
    const double root = std::sqrt(square(d) - 1);
    const double f = line.latitude < 0 && !rules.always_northern ? d - root : d + root;
    e_ = f * raised_t(line.latitude);
    if (const auto* points = std::get_if<TwoPoints>(&line.course)) {
      pass_through(*points, d);
    } else {
      head_along(std::get<CentreAzimuth>(line.course), d, f);
    }
    if (rules.latitude_series != nullptr) latitude_series_ = rules.latitude_series(es);
  }

 private:
  double raised_t(double latitude) const { return std::pow(TCONFN(eccentricity_, latitude), b_); }

  void pass_through(const TwoPoints& points, double d) {
    const double h = raised_t(points.first.latitude);
    const double l = raised_t(points.second.latitude);
    const double j = (square(e_) - l * h) / (square(e_) + l * h);
    const double p = (l - h) / (l + h);
    // The line takes the short way, across the 180th meridian if need be.
    const double half_span = LONWRP(points.first.longitude - points.second.longitude) / 2;
    origin_.longitude = LONWRP(points.first.longitude - half_span -
                               std::atan(j * std::tan(b_ * half_span) / p) / b_);
    const double to_first = LONWRP(points.first.longitude - origin_.longitude);
    crossing_ = Rotation::by(std::atan(std::sin(b_ * to_first) / half_difference(e_ / h)));
    grid_ = Rotation::by(ASINCL(d * crossing_.sine));
  }

  void head_along(const CentreAzimuth& course, double d, double f) {
    grid_ = Rotation::by(course.azimuth);
    const double crossing = ASINCL(grid_.sine / d);
    crossing_ = Rotation::by(crossing);
    origin_.longitude =
        LONWRP(course.longitude - ASINCL(half_difference(f) * std::tan(crossing)) / b_);
  }

  Outcome<Point> to_map(Geographic point) const override {
    if (std::abs(point.latitude) >= half_pi - rules_.singular_margin) {
      const double latitude = std::clamp(point.latitude, -half_pi, half_pi);
      return place(a_ / b_ * latitude, latitude < 0 ? -crossing_.sine : crossing_.sine);
    }
    const double turn = LONWRP(point.longitude - origin_.longitude);
    const double cos_turn = std::cos(b_ * turn);
    const double q = e_ / raised_t(point.latitude);
    const Point tilted = crossing_.counterclockwise({std::sin(b_ * turn), half_difference(q)});
    double along = std::atan2(tilted.y, cos_turn);
    if (along < rules_.lowest_u) along += two_pi;
    const double u = std::abs(cos_turn) < rules_.quadrant_margin ? a_ * b_ * turn : a_ / b_ * along;
    return place(u, -tilted.x / half_sum(q));
  }

  Outcome<Point> place(double u, double sin_across) const {
    double v = 0;
    if (1 - std::abs(sin_across) > rules_.singular_margin) {
      v = -a_ / b_ * std::atanh(sin_across);
    } else if (rules_.singular_margin == 0) {
      v = std::copysign(0x1p52, sin_across);
    } else {
      return off_map();
    }
    const Point offset = grid_.clockwise({v, u});
    return origin_.place(offset.x, offset.y);
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const auto [v, u] = grid_.counterclockwise(origin_.offset(place));
    const double q = std::exp(-b_ * v / a_);
    const double along = b_ * u / a_;
    const Point upright = crossing_.counterclockwise({half_difference(q), std::sin(along)});
    const double sine = upright.y / half_sum(q);
    if (1 - std::abs(sine) <= rules_.singular_margin) {
      return Geographic{origin_.longitude, std::copysign(half_pi, sine)};
    }
    const double longitude =
        LONWRP(origin_.longitude - std::atan2(upright.x, std::cos(along)) / b_);
    const double t = std::pow(e_ / std::sqrt((1 + sine) / (1 - sine)), 1 / b_);
    if (latitude_series_) return Geographic{longitude, TPHI(*latitude_series_, t)};
    const auto latitude = LATCNF(eccentricity_, t);
    if (!latitude) return latitude.error();
    return Geographic{longitude, *latitude};
  }

  HotineRules rules_;
  double eccentricity_;
  Origin origin_;
  double a_;
  double b_;
  double e_;
  Rotation crossing_;  ///< The azimuth of the line at the natural origin.
  Rotation grid_;      ///< Its azimuth at the centre, by which the map is turned upright.
  std::optional<SineSeries> latitude_series_;
};

/// The line of the standard slots, whose angles `angle` brings to radians.
template <class Angle>
CentralLine standard_line(const Setup& setup, Angle angle) {
  using namespace standard_slot;
  CentralLine line{angle(latitude), setup.parameters[scale], standard_shift(setup), {}};
  if (setup.parameters[by_azimuth] != 0) {
    // The azimuth is read first, so that it is the one reported when both are bad.
    const double heading = angle(azimuth);
    line.course = CentreAzimuth{angle(longitude), heading};
  } else {
    line.course = TwoPoints{{angle(first_longitude), angle(first_latitude)},
                            {angle(second_longitude), angle(second_latitude)}};
  }
  return line;
}

bool is_proper(const CentralLine& line) {
  if (at_pole(line.latitude)) return false;
  const auto* points = std::get_if<TwoPoints>(&line.course);
  if (points == nullptr) return std::abs(line.latitude) > negligible;
  const double first = points->first.latitude;
  return std::abs(first - points->second.latitude) > negligible && std::abs(first) > negligible &&
         !at_pole(first);
}

/// What is wrong with the line of the extended edition, if anything.
std::optional<std::string_view> objection_to(const CentralLine& line) {
  constexpr double margin = 1e-7;
  if (at_pole(line.latitude, margin)) return "Central point P0 at a pole.";
  if (const auto* points = std::get_if<TwoPoints>(&line.course)) {
    const double first = points->first.latitude;
    const double second = points->second.latitude;
    if (at_pole(first, margin) || std::abs(first) < margin) return "Base point P1 at a pole";
    if (second < 0 && at_pole(second, margin)) return "Base point P2 at a pole.";
    if (std::abs(first - second) < margin) return "Base point P1 and P2 on the same parallel.";
  } else if (std::abs(line.latitude) < margin) {
    return "Central point P0 at the equator.";
  }
  return std::nullopt;
}

struct SkewArea {
  double scale;  ///< Meters for each radian of the aposphere.
  Rotation skew;
  Origin origin;
};

constexpr SkewArea brunei{6355285.84759, {0.8, 0.6}, {PRJD2R(109.68552019444445)}};
constexpr SkewArea malaysia{6355282.96576, {-0.6, 0.8}, {PRJD2R(105.236442875), 0, {804670.24, 0}}};

class RectifiedSkew final : public Projection {
 public:
  explicit RectifiedSkew(const SkewArea& area) : area_(area) {}

 private:
  static constexpr double e = 0.08147298098266;
  static constexpr double b = 1.00330320918;
  static constexpr double c = 2.99133e-06;

  static double RSOATH(double x) { return std::atanh(x); }

  Outcome<Point> to_map(Geographic point) const override {
    const double turn = b * LONWRP(point.longitude - area_.origin.longitude);
    const double sine = std::sin(point.latitude);
    const double q = b * (RSOATH(sine) - e * RSOATH(e * sine)) + c;
    const Point tilted = area_.skew.counterclockwise({std::sin(turn), std::sinh(q)});
    const Point offset = area_.skew.clockwise(
        {RSOATH(tilted.x / std::cosh(q)), std::atan2(tilted.y, std::cos(turn))});
    return area_.origin.place(area_.scale * offset.x, area_.scale * offset.y);
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point skewed = area_.skew.counterclockwise(area_.origin.offset(place));
    const double v = skewed.x / area_.scale;
    const double u = skewed.y / area_.scale;
    const Point upright = area_.skew.clockwise({std::sinh(v), std::sin(u)});
    const double isometric = (RSOATH(upright.y / std::cosh(v)) - c) / b;
    const auto latitude = LATCNF(e, std::exp(-isometric));
    if (!latitude) return off_map();
    return Geographic{LONADJ(std::atan2(upright.x, std::cos(u)) / b + area_.origin.longitude),
                      *latitude};
  }

  SkewArea area_;
};

}  // namespace

ProjectionPtr hotine(const Setup& setup) {
  const CentralLine line =
      standard_line(setup, [&](Slot slot) { return packed_angle(setup, slot); });
  if (!is_proper(line)) {
    if (setup.step == Step::inverse) {
      name_routine(setup);
      NONFTL("Improper parameter.");
    }
    throw ImproperSetup{TransformStatus::improper_hotine_line};
  }
  return std::make_unique<Hotine>(spheroid_rule(setup.parameters), line, standard_rules);
}

ProjectionPtr PRJHOT(const Setup& setup) {
  const CentralLine line = standard_line(setup, [&](Slot slot) {
    const double angle = setup.parameters[slot];
    return slot == standard_slot::azimuth ? angle * half_pi / 90 : angle;
  });
  return std::make_unique<Hotine>(axis_rule(setup.parameters), line, additional_rules);
}

ProjectionPtr IOBLME(const Setup& setup) {
  using namespace extended_slot;
  const Parameters& p = setup.parameters;
  CentralLine line{p[centre_latitude], p[scale], extended_shift(setup),
                   CentreAzimuth{p[centre_longitude], p[azimuth]}};
  if (p[variant] > 0) {
    line.course = TwoPoints{{p[longitude], p[latitude]}, {p[second_longitude], p[second_latitude]}};
  }
  if (const auto objection = objection_to(line)) refuse_extended("IOBLME", *objection);
  return std::make_unique<Hotine>(extended_ellipsoid(setup), line, extended_rules);
}

ProjectionPtr PRJRSO(const Setup& setup) {
  const double area = setup.parameters[extended_slot::variant];
  if (area != 1 && area != 2) FATAL("Undefined Area PPARM(15) in PRJRSO");
  return std::make_unique<RectifiedSkew>(area == 1 ? brunei : malaysia);
}

}  // namespace zor::project
