// The bipolar oblique conic conformal projection of the Americas (Snyder, chapter 17): two cones
// around oblique poles, bent a little where they meet. Lengths are in radii of the sphere.
#include "project/projections/families.h"

namespace zor::project {
namespace {

constexpr double cone_constant = 0.63056;
constexpr double radius_factor = 1.89725;
constexpr double pole_distance = 1.8151424;  // 104 degrees
constexpr double pole_to_centre = 1.20709;
constexpr double seam_length = 1.27247;
constexpr double map_rotation = 0.7997093;

/// The radius of the circle at `arc` from a pole, over `radius_factor`.
double reduced_radius(double arc) { return std::pow(std::tan(arc / 2), cone_constant); }

/// The angle from the seam within which that circle is bent to meet the other cone's. Not a number
/// beyond the other pole, where the map ends.
double bend_angle(double arc) {
  return std::acos((reduced_radius(arc) + reduced_radius(pole_distance - arc)) / seam_length);
}

struct ObliqueCone {
  Aspect pole;
  double seam_azimuth;  ///< Toward the other pole.
  double hand;          ///< 1 for the cone that counts azimuths westward, -1 for the other.

  /// The southern cone's half of the earth reaches past due south of its pole. Due south of the
  /// northern pole, where the map is cut, the azimuth is a half turn westward: that meridian is
  /// the southern cone's edge.
  [[nodiscard]] double azimuth(const Aspect::View& view) const {
    const double eastward = view.azimuth();
    if (hand > 0) return eastward == pi ? pi : -eastward;
    return eastward < 0 ? eastward + two_pi : eastward;
  }

  /// On the map before its rotation, which has the seam on the y axis.
  [[nodiscard]] Point place(const Aspect::View& view) const {
    const double arc = ACOSC(view.cos_distance);
    const double bend = bend_angle(arc);
    const double angle = cone_constant * (seam_azimuth - azimuth(view));
    double radius = radius_factor * reduced_radius(arc);
    if (!(std::abs(angle) >= bend)) radius /= std::cos(bend - hand * angle);
    return {radius * std::sin(angle), hand * (radius * std::cos(angle) - pole_to_centre)};
  }

  [[nodiscard]] Outcome<Geographic> locate(Point place, double tolerance) const {
    constexpr int most_passes = 100;
    const double toward_seam = pole_to_centre + hand * place.y;
    const double bent_radius = std::hypot(place.x, toward_seam);
    const double angle = std::atan2(place.x, toward_seam);
    double radius = bent_radius;
    for (int pass = 0; pass < most_passes; ++pass) {
      const double arc = 2 * std::atan(std::pow(radius / radius_factor, 1 / cone_constant));
      const double bend = bend_angle(arc);
      const double unbent = bent_radius * std::cos(bend - std::abs(angle));
      if (std::abs(angle) >= bend || std::abs(unbent - radius) <= tolerance) {
        return pole.travel(-hand * (seam_azimuth - angle / cone_constant), arc);
      }
      radius = unbent;
    }
    return TransformStatus::unrepresentable;
  }
};

class BipolarOblique final : public Projection {
 public:
  explicit BipolarOblique(double radius) : radius_(radius) {}

 private:
  Outcome<Point> to_map(Geographic point) const override {
    constexpr double polar_margin = 1e-7;
    if (at_pole(point.latitude, polar_margin)) return off_map();
    const Aspect::View view = northern_.pole.view(point);
    const Point place = northern_.azimuth(view) <= northern_.seam_azimuth
                            ? northern_.place(view)
                            : southern_.place(southern_.pole.view(point));
    return Point{radius_ * (-cosine_ * place.x - sine_ * place.y),
                 radius_ * (sine_ * place.x - cosine_ * place.y)};
  }

  Outcome<Geographic> to_earth(Point place) const override {
    constexpr double tolerance_in_meters = 10;
    const Point unrotated{(sine_ * place.y - cosine_ * place.x) / radius_,
                          (-sine_ * place.x - cosine_ * place.y) / radius_};
    const ObliqueCone& cone = unrotated.x >= 0 ? northern_ : southern_;
    return cone.locate(unrotated, tolerance_in_meters / radius_);
  }

  double radius_;
  double sine_ = std::sin(map_rotation);
  double cosine_ = std::cos(map_rotation);
  ObliqueCone northern_{Aspect({-0.3489494, quarter_pi}), 1.8226183, 1};
  ObliqueCone southern_{Aspect({-1.9198621, -0.3490658}), 0.8165004, -1};
};

}  // namespace

ProjectionPtr IBIPOL(const Setup& setup) {
  return std::make_unique<BipolarOblique>(extended_ellipsoid(setup).a);
}

}  // namespace zor::project
