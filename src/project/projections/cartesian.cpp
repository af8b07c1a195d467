// Not maps but Cartesian frames: around the centre of the earth, and tangent to it at an origin.
#include <array>
#include <bit>

#include "project/projections/families.h"

namespace zor::project {
namespace {

using PackedFloats = std::array<float, 4>;

// A Point holds only two numbers, so the three coordinates cross the Projection interface as a
// packed bit pattern. The x and y that to_map returns mean nothing until unpack_geocentric has
// read them, and arithmetic on them would destroy the coordinates.
class EarthCentred final : public Projection {
 public:
  explicit EarthCentred(const Ellipsoid& ellipsoid) : ellipsoid_(ellipsoid) {}

 private:
  /// With what is only rounding, as off the axis at a pole, made 0.
  Geocentric cleaned(Geocentric point) const {
    // With a semi-major axis of 6378137 m the limit is about 1.4e-9 m. At a pole, cos(pi / 2)
    // comes out near 6.1e-17 and leaves some 3.9e-10 m off the axis, which becomes 0.
    const auto clean = [&](double x) { return std::abs(x) < ellipsoid_.a * 0x1p-52 ? 0 : x; };
    return {clean(point.x), clean(point.y), clean(point.z)};
  }

  Outcome<Point> to_map(Geographic point) const override {
    return pack_geocentric(cleaned(GEOCEN(ellipsoid_, point)));
  }

  Outcome<Geographic> to_earth(Point place) const override {
    return GEOCEN(ellipsoid_, cleaned(unpack_geocentric(place)));
  }

  Ellipsoid ellipsoid_;
};

class TangentPlane final : public Projection {
 public:
  // The axes are unit vectors in the geocentric frame. north_ is computed from east_, so east_
  // must stay declared before it, as members are initialized in order of declaration.
  TangentPlane(const Ellipsoid& ellipsoid, Geographic origin)
      : ellipsoid_(ellipsoid),
        origin_(GEOCEN(ellipsoid, origin)),
        east_{-std::sin(origin.longitude), std::cos(origin.longitude), 0},
        north_{-std::sin(origin.latitude) * east_.y, std::sin(origin.latitude) * east_.x,
               std::cos(origin.latitude)} {}

 private:
  // The offset along the vertical at the origin is dropped, since a Point has no room for it.
  Outcome<Point> to_map(Geographic point) const override {
    const Geocentric at = GEOCEN(ellipsoid_, point);
    const auto along = [&](const Geocentric& axis) {
      return axis.x * (at.x - origin_.x) + axis.y * (at.y - origin_.y) +
             axis.z * (at.z - origin_.z);
    };
    return Point{along(east_), along(north_)};
  }

  // The place is taken as lying in the plane itself, at no height above it. East has no z
  // component, so only north contributes to z.
  Outcome<Geographic> to_earth(Point place) const override {
    return GEOCEN(ellipsoid_, Geocentric{origin_.x + place.x * east_.x + place.y * north_.x,
                                         origin_.y + place.x * east_.y + place.y * north_.y,
                                         origin_.z + place.y * north_.z});
  }

  Ellipsoid ellipsoid_;
  Geocentric origin_;
  Geocentric east_;
  Geocentric north_;
};

}  // namespace

Point pack_geocentric(const Geocentric& point) {
  // A float keeps 24 significant bits, so coordinates near 6.4 million meters come out in steps of
  // 0.5 m. The fourth float only fills the Point, because bit_cast needs both types to have the
  // same size.
  return std::bit_cast<Point>(PackedFloats{static_cast<float>(point.x), static_cast<float>(point.y),
                                           static_cast<float>(point.z), 0});
}

Geocentric unpack_geocentric(Point packed) {
  const auto floats = std::bit_cast<PackedFloats>(packed);
  return {floats[0], floats[1], floats[2]};
}

ProjectionPtr PRJGCN(const Setup& setup) {
  return std::make_unique<EarthCentred>(axis_rule(setup.parameters));
}

ProjectionPtr PRJLOC(const Setup& setup) {
  const Parameters& p = setup.parameters;
  return std::make_unique<TangentPlane>(
      axis_rule(p),
      Geographic{p[extended_slot::centre_longitude], p[extended_slot::centre_latitude]});
}

}  // namespace zor::project
