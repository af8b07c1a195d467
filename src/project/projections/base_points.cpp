// Maps of the sphere that place a point by its distances from two or three base points.
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/terminal.h"
#include "project/projections/families.h"

namespace zor::project {
namespace {

double distance_between(Point p, Point q) { return std::hypot(q.x - p.x, q.y - p.y); }

/// Counterclockwise from the x axis.
double direction_to(Point from, Point to) { return std::atan2(to.y - from.y, to.x - from.x); }

Point advanced(Point from, double direction, double distance) {
  return {from.x + distance * std::cos(direction), from.y + distance * std::sin(direction)};
}

/// The origin is midway between the base points, and the second lies on the positive x axis.
class TwoPointEquidistant final : public Projection {
 public:
  TwoPointEquidistant(double radius, Geographic first, Geographic second)
      : radius_(radius),
        first_(first),
        second_(second),
        base_(ACOSC(first_.view(second).cos_distance)),
        base_azimuth_(first_.view(second).azimuth()) {}

 private:
  static constexpr double line_margin = 1e-6;
  /// Beside the base line, y grows with the root of the detour: 1e-6 would already be kilometers.
  static constexpr double rounding = 1e-14;

  Outcome<Point> to_map(Geographic point) const override {
    const Aspect::View view = first_.view(point);
    const double z1 = ACOSC(view.cos_distance);
    const double z2 = ACOSC(second_.view(point).cos_distance);
    const double x = (square(z1) - square(z2)) / (2 * base_);
    const double span = std::abs(x) > base_ / 2 ? std::abs(z1 - z2) : z1 + z2;
    if (std::abs(span - base_) < rounding) return Point{radius_ * x, 0};
    const double y = std::sqrt(std::max(square(z1) - square(x + base_ / 2), 0.0));
    // The far side of the great circle through the base points is the whole rim of the map.
    const bool on_rim = std::abs(base_ + z1 + z2 - two_pi) <= line_margin;
    const bool to_the_right = std::sin(view.azimuth() - base_azimuth_) > 0;
    return Point{radius_ * x, radius_ * (to_the_right && !on_rim ? -y : y)};
  }

  Outcome<Geographic> to_earth(Point place) const override {
    constexpr double base_point_margin = 1e-9;
    const Point unit{place.x / radius_, place.y / radius_};
    const double z1 = distance_between({-base_ / 2, 0}, unit);
    const double z2 = distance_between({base_ / 2, 0}, unit);
    if (z1 < base_point_margin) return first_.centre();
    if (z2 < base_point_margin) return second_.centre();
    if (base_ + z1 + z2 > two_pi + line_margin) return off_map();
    const auto angles = SPHANG({z2, z1, base_}, -line_margin);
    if (!angles) return off_map();
    return first_.travel(base_azimuth_ - std::copysign(angles->front(), place.y), z1);
  }

  double radius_;
  Aspect first_;
  Aspect second_;
  double base_;  ///< The arc between the base points.
  double base_azimuth_;
};

constexpr std::size_t next(std::size_t corner) { return (corner + 1) % 3; }
constexpr std::size_t previous(std::size_t corner) { return (corner + 2) % 3; }

using Corners = std::array<Geographic, 3>;
using Places = std::array<Point, 3>;

/// A triangle with the true `sides`, and so `first_angle`, that lies as a stereographic map has it.
Places construct_triangle(double radius, const Corners& corners, const Triangle& sides,
                          double first_angle) {
  const Aspect centre({(corners[0].longitude + corners[1].longitude + corners[2].longitude) / 3,
                       (corners[0].latitude + corners[1].latitude + corners[2].latitude) / 3});
  Places drawn{};
  std::ranges::transform(corners, drawn.begin(), [&](Geographic corner) {
    const auto [cos_distance, offset] = centre.view(corner);
    const double scale = 2 * radius / (1 + cos_distance);
    return Point{scale * offset.x, scale * offset.y};
  });
  const double direction = direction_to(drawn[0], drawn[1]);
  const Point left = advanced(drawn[0], direction + first_angle, sides[1]);
  const Point right = advanced(drawn[0], direction - first_angle, sides[1]);
  return {drawn[0], advanced(drawn[0], direction, sides[2]),
          distance_between(left, drawn[2]) < distance_between(right, drawn[2]) ? left : right};
}

bool is_counterclockwise(const Places& p) {
  return (p[1].x - p[0].x) * (p[2].y - p[0].y) > (p[1].y - p[0].y) * (p[2].x - p[0].x);
}

void report_discrepancies(const Places& places, const Triangle& true_sides) {
  TTWLIN(" .ICHAMB.Discrepancies between map and points on sphere in metres:");
  for (std::size_t i = 0; i < 3; ++i) {
    const double side = distance_between(places[next(i)], places[previous(i)]);
    TTWLIN(fmt::format(" Point #{} : {:10.1f}", i + 1, side - true_sides[i]));
  }
}

/// Each side of the base triangle places a point at its true distances from both ends; the map has
/// it at the mean of the three places.
class Chamberlin final : public Projection {
 public:
  /// The corners run clockwise.
  Chamberlin(double radius, const Corners& corners, const Places& places)
      : radius_(radius),
        sides_{side(corners, places, 0), side(corners, places, 1), side(corners, places, 2)} {}

 private:
  /// From one base point to the next.
  struct BaseSide {
    Aspect start;
    Point place;
    double length;
    double azimuth;    ///< On the earth.
    double direction;  ///< On the map.
  };

  BaseSide side(const Corners& corners, const Places& places, std::size_t i) const {
    const Aspect start(corners[i]);
    return {start, places[i], radius_ * GCARC(corners[i], corners[next(i)]),
            start.view(corners[next(i)]).azimuth(), direction_to(places[i], places[next(i)])};
  }

  static Point place_by(const BaseSide& side, Geographic point, double near, double far) {
    const auto angles = PLNANG({far, near, side.length});
    if (!angles) {
      const double along = (square(near) - square(far) + square(side.length)) / (2 * side.length);
      return advanced(side.place, side.direction, along);
    }
    const bool to_the_right = std::sin(side.start.view(point).azimuth() - side.azimuth) >= 0;
    return advanced(side.place, side.direction + (to_the_right ? -1 : 1) * angles->front(), near);
  }

  Point FCHAMB(Geographic point) const {
    constexpr double base_point_margin = 2e-7;
    Triangle distances{};
    for (std::size_t i = 0; i < 3; ++i) {
      const double arc = GCARC(point, sides_[i].start.centre());
      distances[i] = arc < base_point_margin ? 0 : radius_ * arc;
    }
    Point sum{0, 0};
    double count = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      if (distances[i] == 0 || distances[next(i)] == 0) continue;
      const Point place = place_by(sides_[i], point, distances[i], distances[next(i)]);
      sum = {sum.x + place.x, sum.y + place.y};
      ++count;
    }
    return {sum.x / count, sum.y / count};
  }

  /// One turn added to an angle below 0.
  static double within_turn(double angle) { return angle < 0 ? angle + two_pi : angle; }

  /// A point at the distance of `place` from the base point where `side` starts, whose azimuth
  /// differs from that of the next base point by the angle between them on the map: clockwise for
  /// a place on the near side of the base line and, as stored maps were worked out, clockwise too
  /// for one beyond it. The iteration starts from the mean of the three.
  Geographic seen_from(const BaseSide& side, Point place) const {
    const Geographic base = side.start.centre();
    const double arc = distance_between(side.place, place) / radius_;
    const double turn = direction_to(side.place, place) - within_turn(side.direction);
    const double from_next = std::sin(turn) > 0 ? turn : -turn;
    double azimuth = within_turn(side.azimuth) + from_next;
    if (azimuth > two_pi) {
      azimuth -= two_pi;
    } else if (azimuth < -two_pi) {
      azimuth += two_pi;
    }
    const double sin_latitude = std::cos(base.latitude) * std::cos(azimuth) * std::sin(arc) +
                                std::sin(base.latitude) * std::cos(arc);
    const double from_pole = ACOSC(sin_latitude);
    const double spread = std::abs(ACOSC((std::cos(arc) - std::sin(base.latitude) * sin_latitude) /
                                         (std::cos(base.latitude) * std::sin(from_pole))));
    const bool eastward = (azimuth > 0 && azimuth < pi) || azimuth < -pi;
    return {base.longitude + (eastward ? spread : -spread), half_pi - from_pole};
  }

  Geographic first_estimate(Point place) const {
    Geographic sum;
    for (const BaseSide& side : sides_) {
      const Geographic point = seen_from(side, place);
      sum = {sum.longitude + point.longitude, sum.latitude + point.latitude};
    }
    return {sum.longitude / 3, sum.latitude / 3};
  }

  Outcome<Geographic> RCHAMB(Point place) const {
    constexpr int most_corrections = 100;
    constexpr double tolerance = 3e-6;
    Geographic point = first_estimate(place);
    for (int corrections = 0; corrections <= most_corrections; ++corrections) {
      const Point reached = FCHAMB(point);
      const double east = (reached.x - place.x) / radius_;
      const double north = (reached.y - place.y) / radius_;
      if (std::abs(east) <= tolerance && std::abs(north) <= tolerance) return point;
      point = {point.longitude - east, point.latitude - north};
    }
    NONFTL("Too many iterations.");
    return off_map();
  }

  Outcome<Point> to_map(Geographic point) const override { return FCHAMB(point); }
  Outcome<Geographic> to_earth(Point place) const override { return RCHAMB(place); }

  double radius_;
  std::array<BaseSide, 3> sides_;
};

/// With longitudes that run on across the 180th meridian when all three lie around it.
Corners base_corners(const Parameters& p) {
  using namespace extended_slot;
  Corners corners{{{p[longitude], p[latitude]},
                   {p[second_longitude], p[second_latitude]},
                   {p[third_longitude], p[third_latitude]}}};
  if (std::ranges::all_of(corners, [](Geographic c) { return std::abs(c.longitude) >= half_pi; })) {
    for (Geographic& corner : corners) {
      if (corner.longitude < 0) corner.longitude += two_pi;
    }
  }
  return corners;
}

/// Nothing when they are all 0, as in the definition of an output side.
std::optional<Places> given_places(const Parameters& p) {
  const auto* first = p.begin() + extended_slot::map_points;
  if (std::all_of(first, p.end(), [](double value) { return value == 0; })) return std::nullopt;
  return Places{{{first[0], first[1]}, {first[2], first[3]}, {first[4], first[5]}}};
}

}  // namespace

ProjectionPtr I2POIN(const Setup& setup) {
  using namespace extended_slot;
  const Parameters& p = setup.parameters;
  if (p[second_longitude] <= p[longitude]) {
    refuse_extended("I2POIN", "Base point A must be west of basepoint B");
  }
  return std::make_unique<TwoPointEquidistant>(extended_ellipsoid(setup).a,
                                               Geographic{p[longitude], p[latitude]},
                                               Geographic{p[second_longitude], p[second_latitude]});
}

ProjectionPtr ICHAMB(const Setup& setup) {
  const double radius = extended_ellipsoid(setup).a;
  Corners corners = base_corners(setup.parameters);
  Triangle sides{};
  for (std::size_t i = 0; i < 3; ++i) {
    sides[i] = radius * GCARC(corners[next(i)], corners[previous(i)]);
  }
  const auto angles = PLNANG(sides);
  if (!angles) refuse_extended("ICHAMB", "Point configuration cannot be handled");

  const bool inverse = setup.step == Step::inverse;
  const auto given = inverse ? given_places(setup.parameters) : std::nullopt;
  Places places = given ? *given : construct_triangle(radius, corners, sides, angles->front());
  if (is_counterclockwise(places)) {
    std::swap(corners[1], corners[2]);
    std::swap(places[1], places[2]);
  }
  if (inverse) report_discrepancies(places, sides);
  return std::make_unique<Chamberlin>(radius, corners, places);
}

}  // namespace zor::project
