/*
 * Measures arcs, solves triangles from their three sides, and turns earth coordinates into
 * directions from a centre and back. Both triangle solvers use half-angle formulas and step
 * through the sides cyclically, so each angle lands at the index of its opposite side. `Aspect`
 * keeps the sine and cosine of its centre's latitude, which `view` and its inverse `locate` share.
 */
#include "project/formulas/sphere.h"

namespace zor::project {

double GCARC(Geographic from, Geographic to) {
  const double cosine =
      std::cos(to.longitude - from.longitude) * std::cos(to.latitude) * std::cos(from.latitude) +
      std::sin(to.latitude) * std::sin(from.latitude);
  const double sine_squared = 1 - square(cosine);
  // Rounding can carry the cosine past 1, which would put a negative number under the root.
  return sine_squared <= 0 ? 0 : std::atan2(std::sqrt(sine_squared), cosine);
}

std::optional<Triangle> PLNANG(const Triangle& sides) {
  const double half = (sides[0] + sides[1] + sides[2]) / 2;
  Triangle angles{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double slack = half - sides[i];
    const double tangent_squared =
        (half - sides[(i + 1) % 3]) * (half - sides[(i + 2) % 3]) / (slack * half);
    // Negated so that NaN is refused too. Sides 3, 4, 5 have half 6; side 3 gives 2 * 1 / (3 * 6)
    // = 1/9, an angle of 2 atan(1/3), about 0.6435.
    if (!(slack > 0 && tangent_squared > 0)) return std::nullopt;
    angles[i] = 2 * std::atan(std::sqrt(tangent_squared));
  }
  return angles;
}

std::optional<Triangle> SPHANG(const Triangle& arcs, double tolerance) {
  const double half = (arcs[0] + arcs[1] + arcs[2]) / 2;
  Triangle angles{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double next = arcs[(i + 1) % 3];
    const double last = arcs[(i + 2) % 3];
    const double sine_squared =
        std::sin(half - next) * std::sin(half - last) / (std::sin(next) * std::sin(last));
    if (!(sine_squared >= tolerance && 1 - sine_squared >= tolerance)) return std::nullopt;
    // The clamp matters under a negative tolerance, which lets the square stray outside 0..1.
    angles[i] = 2 * std::asin(std::sqrt(std::clamp(sine_squared, 0.0, 1.0)));
  }
  return angles;
}

Aspect::Aspect(Geographic centre)
    : centre_(centre),
      sin_latitude_(std::sin(centre.latitude)),
      cos_latitude_(std::cos(centre.latitude)) {}

Aspect::View Aspect::view(Geographic point) const {
  const double turn = point.longitude - centre_.longitude;
  const double sine = std::sin(point.latitude);
  const double cosine = std::cos(point.latitude);
  const double toward = cosine * std::cos(turn);
  return {sin_latitude_ * sine + cos_latitude_ * toward,
          {cosine * std::sin(turn), cos_latitude_ * sine - sin_latitude_ * toward}};
}

Geographic Aspect::locate(Point heading, double distance) const {
  const double sine = std::sin(distance);
  const double cosine = std::cos(distance);
  const double east = heading.x * sine;
  const double toward = cos_latitude_ * cosine - sin_latitude_ * heading.y * sine;
  const double up = sin_latitude_ * cosine + cos_latitude_ * heading.y * sine;
  const double from_axis = std::hypot(east, toward);
  // On the polar axis the direction of turn is undefined, so the centre's longitude stands.
  const double turn = from_axis <= negligible ? 0 : std::atan2(east, toward);
  return {centre_.longitude + turn, std::atan2(up, from_axis)};
}

}  // namespace zor::project
