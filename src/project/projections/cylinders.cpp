// Upright cylinders: evenly spaced straight meridians, and a rule for the heights of the parallels.
#include "project/projections/families.h"

namespace zor::project {
namespace {

// Both directions are final here and handle the false origin, the wrap of longitude and the
// scaling, so a derived class supplies only `rise` and its inverse `latitude_at`. An error from
// either goes to the caller unchanged.
class Cylinder : public Projection {
 protected:
  /// `width` and `height` are the meters for each radian of longitude and each unit of `rise`.
  Cylinder(const Origin& origin, double width, double height)
      : origin_(origin), width_(width), height_(height) {}

 private:
  virtual Outcome<double> rise(double latitude) const = 0;
  virtual Outcome<double> latitude_at(double rise) const = 0;

  Outcome<Point> to_map(Geographic point) const final {
    const auto north = rise(point.latitude);
    if (!north) return north.error();
    // The latitude of the origin is not subtracted: each rule here has a rise of 0 at the equator,
    // so the false northing belongs there. Without the wrap, a point at 170 W seen from a meridian
    // at 170 E would be drawn 340 degrees west, not 20 east.
    return origin_.place(width_ * LONADJ(point.longitude - origin_.longitude), height_ * *north);
  }

  Outcome<Geographic> to_earth(Point place) const final {
    const Point offset = origin_.offset(place);
    const auto latitude = latitude_at(offset.y / height_);
    if (!latitude) return latitude.error();
    return Geographic{LONADJ(origin_.longitude + offset.x / width_), *latitude};
  }

  Origin origin_;
  double width_;
  double height_;
};

class Mercator final : public Cylinder {
 public:
  Mercator(double e, const Origin& origin, double radius)
      : Cylinder(origin, radius, radius), e_(e) {}

 private:
  Outcome<double> rise(double latitude) const override {
    // The logarithm below runs to infinity at a pole.
    if (at_pole(latitude)) return off_map();
    return -std::log(TCONFN(e_, latitude));
  }
  Outcome<double> latitude_at(double rise) const override { return LATCNF(e_, std::exp(-rise)); }

  double e_;
};

class Equirectangular final : public Cylinder {
 public:
  // The cosine makes the scale true along the origin's parallel: at 60 degrees, a degree of
  // longitude is drawn half as wide as a degree of latitude is high.
  Equirectangular(double radius, const Origin& origin)
      : Cylinder(origin, radius * std::cos(origin.latitude), radius) {}

 private:
  Outcome<double> rise(double latitude) const override { return latitude; }
  Outcome<double> latitude_at(double rise) const override {
    if (std::abs(rise) > half_pi) return TransformStatus::beyond_equirectangular_pole;
    return rise;
  }
};

class Miller final : public Cylinder {
 public:
  Miller(double radius, const Origin& origin) : Cylinder(origin, radius, 1.25 * radius) {}

 private:
  Outcome<double> rise(double latitude) const override {
    // At the pole the angle is 45 + 36 = 81 degrees, so the rise is ln 6.314 = 1.843 and the
    // height 1.25 * 1.843 = 2.30 radii: finite, unlike Mercator's.
    return std::log(std::tan(quarter_pi + latitude / 2.5));
  }
  Outcome<double> latitude_at(double rise) const override {
    return 2.5 * (std::atan(std::exp(rise)) - quarter_pi);
  }
};

class GallStereographic final : public Cylinder {
 public:
  GallStereographic(double radius, const Origin& origin)
      : Cylinder(origin, radius / std::numbers::sqrt2, radius * (1 + std::numbers::sqrt2 / 2)) {}

 private:
  Outcome<double> rise(double latitude) const override { return std::tan(latitude / 2); }
  Outcome<double> latitude_at(double rise) const override { return 2 * std::atan(rise); }
};

}  // namespace

ProjectionPtr mercator(const Setup& setup) {
  const Ellipsoid ellipsoid = spheroid_rule(setup.parameters);
  const Origin origin = standard_origin(setup);
  return std::make_unique<Mercator>(ellipsoid.e, origin,
                                    ellipsoid.a * MCONFN(ellipsoid.e, origin.latitude));
}

ProjectionPtr equirectangular(const Setup& setup) {
  return std::make_unique<Equirectangular>(sphere_radius(setup.parameters), standard_origin(setup));
}

ProjectionPtr miller(const Setup& setup) {
  // Reads no latitude, so a malformed one in its slot cannot refuse the map.
  return std::make_unique<Miller>(sphere_radius(setup.parameters), standard_meridian(setup));
}

ProjectionPtr IGALLS(const Setup& setup) {
  return std::make_unique<GallStereographic>(extended_ellipsoid(setup).a,
                                             Origin{setup.parameters[extended_slot::longitude]});
}

}  // namespace zor::project
