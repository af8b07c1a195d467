// Van der Grinten's map of the world in a circle. The formulas (Snyder, chapter 29) work on the
// north-east quarter of a circle of radius 1, and `reach` is the latitude over a right angle.
#include <optional>

#include "project/projections/families.h"

namespace zor::project {
namespace {

/// Where the parallel of `reach` cuts the central meridian.
double central_height(double reach) { return reach / (1 + std::sqrt(1 - square(reach))); }

/// Where a meridian and a parallel meet, neither of them a straight line or a point.
Point intersection(double turn, double reach) {
  const double cosine = std::sqrt(1 - square(reach));
  const double a = (pi / turn - turn / pi) / 2;
  const double g = cosine / (reach + cosine - 1);
  const double p = g * (2 / reach - 1);
  const double q = a * a + g;
  const double sum = p * p + a * a;
  const double lean = a * (g - p * p);
  // Both roots in the form that subtracts no nearly equal numbers.
  const double x_root = std::sqrt(square(lean) + sum * (p * p - g * g));
  const double y_root = a * std::sqrt(a * a * (p * p + 1 - 2 * g) + p * p - g * g);
  return {(p * p - g * g) / (x_root - lean), (a * a * (2 * g - 1) + g * g) / (p * q + y_root)};
}

double turn_at(Point place) {
  const double d = 1 - square(place.x) - square(place.y);
  return two_pi * place.x / (std::hypot(d, 2 * place.x) + d);
}

/// The root of the cubic; it loses half its digits near the equator.
double closed_form_latitude(Point place) {
  const double x2 = square(place.x);
  const double y2 = square(place.y);
  const double c1 = -place.y * (1 + x2 + y2);
  const double c2 = c1 - 2 * y2 + x2;
  const double c3 = -2 * c1 + 1 + 2 * y2 + square(x2 + y2);
  const double d = y2 / c3 + (2 * std::pow(c2 / c3, 3) - 9 * c1 * c2 / square(c3)) / 27;
  const double a1 = (c1 - square(c2) / (3 * c3)) / c3;
  const double m1 = 2 * std::sqrt(-a1 / 3);
  return pi * (-m1 * std::cos((ACOSC(3 * d / (a1 * m1)) + pi) / 3) - c2 / (3 * c3));
}

/// A Newton step toward the parallel, a circle, that passes through `place`.
double step_toward_parallel(Point place, double latitude) {
  const double s = latitude / half_pi;
  const double k = std::sqrt(1 - s * s);
  const double g = k / (k + s - 1);
  const double b = place.y / s - 1 / (k + 1);
  const double q = 2 - s;
  const double t = s / (1 + k);
  const double miss = square(place.x) + square(place.y) - 2 * b * q * g - t * t;
  const double slope = 4 * (((2 * k * k + 1) / k + (k - s) * q / (k + s - 1)) * b * g +
                            (place.y * k / (1 - k) + t) * q * g / (k + 1) - t * (1 + t * t));
  return -pi * miss * k / slope;
}

/// A step along the meridian of `place`, in proportion to the way that is left to the pole.
double step_toward_pole(Point place, double latitude) {
  const double height = intersection(turn_at(place), latitude / half_pi).y;
  return (place.y - height) / (1 - height) * (half_pi - latitude);
}

/// Nothing when the iteration leaves the quarter or does not settle, as happens around 80 degrees.
std::optional<double> iterated_latitude(Point place) {
  constexpr int most_steps = 35;
  constexpr double polar_height = 0.7;
  const auto step_from = place.y > polar_height ? step_toward_pole : step_toward_parallel;
  double latitude = 2 * std::atan(place.y);
  for (int i = 0; i < most_steps && latitude > 0 && latitude < half_pi; ++i) {
    const double step = step_from(place, latitude);
    latitude += step;
    if (std::abs(step) < negligible) return latitude;
  }
  return std::nullopt;
}

/// Where a latitude within the margin of a pole, off the central meridian, is drawn.
enum class NearPole {
  on_central_meridian,  ///< Where the central meridian has its parallel.
  at_pole,
};

class VanDerGrinten final : public Projection {
 public:
  /// Angles below `margin` count as 0; `outside` is the answer for a place beyond the circle.
  VanDerGrinten(double radius, const Origin& origin, double margin, NearPole near_pole,
                TransformStatus outside)
      : rim_(pi * radius),
        origin_(origin),
        margin_(margin),
        near_pole_(near_pole),
        outside_(outside) {}

 private:
  Point in_quarter(double turn, double latitude) const {
    const double reach = std::min(latitude / half_pi, 1.0);
    if (latitude <= margin_) return {turn / pi, 0};
    if (turn <= margin_) return {0, central_height(reach)};
    if (at_pole(latitude, margin_)) {
      return {0, near_pole_ == NearPole::at_pole ? 1 : central_height(reach)};
    }
    return intersection(turn, reach);
  }

  Outcome<Point> to_map(Geographic point) const override {
    const double turn = LONWRP(point.longitude - origin_.longitude);
    const Point place = in_quarter(std::abs(turn), std::abs(point.latitude));
    return origin_.place(std::copysign(rim_ * place.x, turn),
                         std::copysign(rim_ * place.y, point.latitude));
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point offset = origin_.offset(place);
    const Point quarter{std::abs(offset.x) / rim_, std::abs(offset.y) / rim_};
    if (std::abs(offset.x) <= margin_) {
      const double latitude = half_pi * std::sin(2 * std::atan(quarter.y));
      return Geographic{origin_.longitude, std::copysign(latitude, offset.y)};
    }
    if (std::abs(offset.y) <= margin_) {
      return Geographic{LONADJ(origin_.longitude + pi * offset.x / rim_), 0};
    }
    if (std::hypot(quarter.x, quarter.y) > 1 + negligible) return outside_;
    const auto iterated = iterated_latitude(quarter);
    return Geographic{
        LONADJ(origin_.longitude + std::copysign(std::min(turn_at(quarter), pi), offset.x)),
        std::copysign(iterated ? *iterated : closed_form_latitude(quarter), offset.y)};
  }

  double rim_;  ///< The radius of the map.
  Origin origin_;
  double margin_;
  NearPole near_pole_;
  TransformStatus outside_;
};

}  // namespace

ProjectionPtr old_grinten(const Setup& setup) {
  return std::make_unique<VanDerGrinten>(sphere_radius(setup.parameters), standard_meridian(setup),
                                         negligible, NearPole::on_central_meridian,
                                         TransformStatus::outside_grinten_circle);
}

ProjectionPtr PRJVG1(const Setup& setup) {
  const Origin origin{setup.parameters[standard_slot::longitude], 0, extended_shift(setup)};
  return std::make_unique<VanDerGrinten>(sphere_radius(setup.parameters), origin, 0x1p-26,
                                         NearPole::at_pole, TransformStatus::unrepresentable);
}

}  // namespace zor::project
