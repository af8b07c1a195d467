// The azimuthal projections of the sphere (Snyder, chapters 20 to 25), which differ only in how far
// from the centre they draw a point, and Hammer's, which is one of them stretched.
#include <optional>

#include "platform/vkbase/messages.h"
#include "project/projections/families.h"

namespace zor::project {
namespace {

// A spacing gives the scale across the line to the centre, from the cosine of the arc to it, or
// nothing for a point that is out of sight; and the arc for a distance on the map of a unit sphere.

struct Stereographic {
  // The offset it multiplies has the length sin(c) for an arc c, so the distance becomes 2 tan(c /
  // 2). The antipode would divide by 0. At a quarter turn the scale is 2, and `arc(2)` returns pi
  // / 2.
  std::optional<double> scale(double cosine) const {
    if (std::abs(1 + cosine) <= negligible) return std::nullopt;
    return 2 / (1 + cosine);
  }
  Outcome<double> arc(double distance) const { return 2 * std::atan(distance / 2); }
};

struct EqualArea {
  // Makes the distance 2 sin(c / 2), so the whole sphere fits in a circle of radius 2. Beyond that
  // radius `arc` is clamped to pi.
  std::optional<double> scale(double cosine) const {
    if (cosine <= -1) return std::nullopt;
    return std::sqrt(2 / (1 + cosine));
  }
  Outcome<double> arc(double distance) const { return 2 * ASINCL(distance / 2); }
};

struct Equidistant {
  std::optional<double> scale(double cosine) const {
    if (1 + cosine < negligible) return std::nullopt;
    // At the centre arc / sin(arc) would be 0 / 0; its limit is 1. Together the two tests also
    // keep `acos` within its domain when rounding pushes the cosine past 1 or -1.
    if (1 - cosine < negligible) return 1;
    const double arc = std::acos(cosine);
    return arc / std::sin(arc);
  }
  Outcome<double> arc(double distance) const { return std::min(distance, pi); }
};

struct Gnomonic {
  std::optional<double> scale(double cosine) const {
    // The distance is tan(c), which grows without bound towards a quarter turn, so the horizon
    // itself is refused along with the far side.
    if (cosine <= negligible) return std::nullopt;
    return 1 / cosine;
  }
  Outcome<double> arc(double distance) const { return std::atan(distance); }
};

struct Orthographic {
  std::optional<double> scale(double cosine) const {
    // The tolerance lies on the far side here, so that a point on the horizon survives rounding.
    if (cosine < -negligible) return std::nullopt;
    return 1;
  }
  Outcome<double> arc(double distance) const { return ASINCL(distance); }
};

struct Perspective {
  double eye;  ///< From the centre of the sphere, in radii.

  std::optional<double> scale(double cosine) const {
    // The line of sight touches the sphere where the cosine is 1 / eye; points past that are
    // hidden.
    if (cosine < 1 / eye) return std::nullopt;
    return (eye - 1) / (eye - cosine);
  }
  // Solves the scale formula for the sine of the arc. With eye 3 and an arc of 60 degrees the
  // distance is 0.8 * 0.8660 = 0.6928; going back, `inside_horizon` is 0.04 and the sine is 2.8 /
  // 3.2332 = 0.8660. A negative `inside_horizon` means that the distance exceeds that of the
  // horizon.
  Outcome<double> arc(double distance) const {
    const double height = eye - 1;
    const double inside_horizon = 1 - square(distance) * (eye + 1) / height;
    if (inside_horizon < 0) return TransformStatus::beyond_perspective_horizon;
    return ASINCL((eye - std::sqrt(inside_horizon)) / (height / distance + distance / height));
  }
};

template <class Spacing>
class Azimuthal final : public Projection {
 public:
  /// A place whose squared distance from the centre is below `centre_square` square meters is the
  /// centre.
  Azimuthal(double radius, const Origin& origin, Spacing spacing = {},
            double centre_square = square(negligible))
      : radius_(radius),
        origin_(origin),
        aspect_({origin.longitude, origin.latitude}),
        spacing_(spacing),
        centre_square_(centre_square) {}

 private:
  Outcome<Point> to_map(Geographic point) const override {
    const auto [cos_distance, offset] = aspect_.view(point);
    const auto scale = spacing_.scale(cos_distance);
    if (!scale) return off_map();
    return origin_.place(radius_ * *scale * offset.x, radius_ * *scale * offset.y);
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point offset = origin_.offset(place);
    // Has to precede the division by `distance` below, since the centre has no heading.
    if (square(offset.x) + square(offset.y) < centre_square_) return aspect_.centre();
    const double distance = std::hypot(offset.x, offset.y);
    const auto arc = spacing_.arc(distance / radius_);
    if (!arc) return arc.error();
    const Geographic point = aspect_.locate({offset.x / distance, offset.y / distance}, *arc);
    // `locate` adds its turn to the centre's longitude, so the sum can leave -pi..pi.
    return Geographic{LONADJ(point.longitude), point.latitude};
  }

  double radius_;
  Origin origin_;
  Aspect aspect_;
  Spacing spacing_;
  double centre_square_;
};

template <class Spacing>
ProjectionPtr standard_azimuthal(const Setup& setup, Spacing spacing = {}) {
  return std::make_unique<Azimuthal<Spacing>>(sphere_radius(setup.parameters),
                                              standard_origin(setup), spacing);
}

/// The equal-area hemisphere around a point of the equator, with longitudes halved and x doubled.
class Hammer final : public Projection {
 public:
  // What the inverse does with a place more than two radii out, after x is halved: `clamped` lets
  // the equal-area arc stop at pi, `refused` reports it off the map.
  enum class FarOutside { clamped, refused };

  Hammer(double radius, double meridian, FarOutside far_outside)
      : hemisphere_(radius, {}), radius_(radius), meridian_(meridian), far_outside_(far_outside) {}

 private:
  Outcome<Point> to_map(Geographic point) const override {
    // The difference must be wrapped before it is halved: 350 degrees has to become -5, not 175.
    // Half of a wrapped longitude stays within a quarter turn of the meridian, so the antipode is
    // never reached.
    const auto half =
        hemisphere_.forward({LONWRP(point.longitude - meridian_) / 2, point.latitude});
    if (!half) return half;
    return Point{2 * half->x, half->y};
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point half{place.x / 2, place.y};
    if (far_outside_ == FarOutside::refused && std::hypot(half.x, half.y) > 2 * radius_) {
      return off_map();
    }
    const auto point = hemisphere_.inverse(half);
    if (!point) return point;
    // The doubled longitude can pass pi for a place outside the map's ellipse, and adding the
    // meridian can carry it further, hence the wrap.
    return Geographic{LONWRP(meridian_ + 2 * point->longitude), point->latitude};
  }

  Azimuthal<EqualArea> hemisphere_;
  double radius_;
  double meridian_;
  FarOutside far_outside_;
};

}  // namespace

ProjectionPtr spherical_stereographic(const Setup& setup) {
  const Parameters& p = setup.parameters;
  return std::make_unique<Azimuthal<Stereographic>>(
      sphere_radius(p),
      Origin{p[standard_slot::longitude], p[standard_slot::latitude], standard_shift(setup)});
}

ProjectionPtr lambert_azimuthal(const Setup& setup) { return standard_azimuthal<EqualArea>(setup); }

ProjectionPtr azimuthal_equidistant(const Setup& setup) {
  return standard_azimuthal<Equidistant>(setup);
}

ProjectionPtr gnomonic(const Setup& setup) { return standard_azimuthal<Gnomonic>(setup); }

ProjectionPtr orthographic(const Setup& setup) { return standard_azimuthal<Orthographic>(setup); }

ProjectionPtr perspective(const Setup& setup) {
  const double height = setup.parameters[standard_slot::height];
  // At height 0 the eye would be 1, on the surface, and the inverse would divide by eye - 1 = 0.
  if (height <= 0) {
    name_routine(setup);
    NONFTL("Improper parameter.");
    throw ImproperSetup{TransformStatus::perspective_height};
  }
  // The height is turned into radii from the sphere's centre: a height of one radius gives eye 2,
  // which sees as far as 60 degrees from the centre.
  return standard_azimuthal(setup, Perspective{height / sphere_radius(setup.parameters) + 1});
}

// The last argument widens the centre to 10 square meters, so a place within about 3.16 meters of
// it gives the centre itself.
ProjectionPtr IGNOMO(const Setup& setup) {
  const Parameters& p = setup.parameters;
  return std::make_unique<Azimuthal<Gnomonic>>(
      extended_ellipsoid(setup).a, Origin{p[extended_slot::longitude], p[extended_slot::latitude]},
      Gnomonic{}, 10.0);
}

ProjectionPtr PRJHA(const Setup& setup) {
  return std::make_unique<Hammer>(sphere_radius(setup.parameters),
                                  setup.parameters[standard_slot::longitude],
                                  Hammer::FarOutside::clamped);
}

// Differs from `PRJHA` in where the radius and meridian are read, and in refusing far places
// instead of clamping them.
ProjectionPtr IHAMME(const Setup& setup) {
  return std::make_unique<Hammer>(extended_ellipsoid(setup).a,
                                  setup.parameters[extended_slot::longitude],
                                  Hammer::FarOutside::refused);
}

}  // namespace zor::project
