// The ellipsoidal transverse Mercator, whose formula is seen here by those who call it for many
// points: UTM, the British grid and most state-plane zones are this projection.
#pragma once

#include "project/projections/families.h"

namespace zor::project {

class TransverseMercator final : public Projection {
 public:
  TransverseMercator(const Ellipsoid& ellipsoid, double scale, const Origin& origin)
      : radius_(ellipsoid.a * scale),
        es_(ellipsoid.es),
        second_es_(es_ / (1 - es_)),
        origin_(origin),
        meridian_(MERDST(es_)),
        origin_distance_(meridian_(origin.latitude)) {}

  /// Seen through by a caller that knows the kind.
  friend class Projection;

 private:
  Outcome<Point> to_map(Geographic point) const override {
    const double sine = std::sin(point.latitude);
    const double cosine = std::cos(point.latitude);
    const double tangent = sine / cosine;
    const double turn = LONADJ(point.longitude - origin_.longitude);
    // The series hold near the central meridian; a quarter turn away they give nothing like the
    // place.
    if (!(std::abs(turn) <= half_pi)) return off_map();
    const double a = cosine * turn;
    const double a2 = a * a;
    const double c = second_es_ * cosine * cosine;
    const double t = tangent * tangent;
    const double n = 1 / std::sqrt(1 - es_ * sine * sine);

    const double east5 = 5 - 18 * t + t * t + 72 * c - 58 * second_es_;
    const double east = n * a * (1 + a2 / 6 * (1 - t + c + a2 / 20 * east5));
    const double north6 = 61 - 58 * t + t * t + 600 * c - 330 * second_es_;
    const double north4 = 5 - t + 9 * c + 4 * c * c + a2 / 30 * north6;
    const double north = meridian_(point.latitude, sine, cosine) - origin_distance_ +
                         n * tangent * a2 * (0.5 + a2 / 24 * north4);
    return origin_.place(radius_ * east, radius_ * north);
  }

  Outcome<Geographic> to_earth(Point place) const override;

  double radius_;  ///< The semi-major axis times the scale factor.
  double es_;
  double second_es_;
  Origin origin_;
  SineSeries meridian_;
  double origin_distance_;
};

}  // namespace zor::project
