// The one interface of all map projections. A projection computes its constants when it is made,
// and then takes points between the earth (radians) and the map (meters).
//
//   const auto albers = make_projection({.code = ProjectionCode::albers, .parameters = ...});
//   if (albers) place = (*albers)->forward({longitude, latitude});
#pragma once

#include <memory>
#include <type_traits>

#include "project/definition/definition.h"
#include "project/definition/state.h"
#include "project/formulas/sphere.h"
#include "project/formulas/transform_status.h"
#include "project/formulas/units.h"

namespace zor::project {

class Projection {
 public:
  Projection(const Projection&) = delete;
  Projection& operator=(const Projection&) = delete;
  virtual ~Projection() = default;

  /// The place of `point` on the map: finite, or a failure. A caller that knows the projection to
  /// be of a final `Kind` names it, and then its formula is called directly, open to inlining.
  template <class Kind = Projection>
  [[nodiscard]] Outcome<Point> forward(Geographic point) const {
    static_assert(std::is_same_v<Kind, Projection> || std::is_final_v<Kind>);
    const Kind& formulas = static_cast<const Kind&>(*this);
    if (!std::isfinite(point.longitude + point.latitude)) return formulas.off_map();
    Outcome<Point> place = formulas.to_map(point);
    if (place && !std::isfinite(place->x + place->y)) return formulas.off_map();
    return place;
  }

  /// The point of the earth at `place`: finite and between the poles, or a failure.
  [[nodiscard]] Outcome<Geographic> inverse(Point place) const {
    constexpr double highest_latitude = half_pi + 1e-6;
    Outcome<Geographic> point =
        std::isfinite(place.x + place.y) ? to_earth(place) : Outcome<Geographic>(off_map());
    if (point &&
        !(std::isfinite(point->longitude) && std::abs(point->latitude) <= highest_latitude)) {
      point = off_map();
    }
    return point;
  }

  /// What this projection answers for a point that it cannot represent.
  [[nodiscard]] virtual TransformStatus off_map() const { return TransformStatus::unrepresentable; }

 protected:
  Projection() = default;

 private:
  // The formulas. They are given finite numbers and need not check what comes out.
  [[nodiscard]] virtual Outcome<Point> to_map(Geographic point) const = 0;
  [[nodiscard]] virtual Outcome<Geographic> to_earth(Point place) const = 0;
};

using ProjectionPtr = std::unique_ptr<const Projection>;

/// What a projection is made from.
struct Setup {
  ProjectionCode code = ProjectionCode::unknown;
  /// The UTM or state-plane zone; for any other code a number above 60 that names the parameter
  /// set. A projection of codes 2 to 20 with zone 0 answers its code times 100 ("Uninitialized").
  std::int32_t zone = 0;
  Parameters parameters{};           ///< With the spheroid in place, as `SPHDZ0` leaves them.
  UnitCode unit = UnitCode::meters;  ///< The extended projections check it.
  Spheroid spheroid = Spheroid::clarke1866;  ///< Extended projections.
  Datum datum = Datum::not_given;            ///< State plane.
  /// What it is wanted for. Every projection works both ways; messages name the step, and the
  /// Chamberlin takes the places of its base points from the parameters for the inverse one.
  Step step = Step::forward;
};

/// The projection of any code from 1 to 55 but 45. Parameters that define none are reported.
[[nodiscard]] Outcome<ProjectionPtr> make_projection(const Setup& setup);

/// The zone of a UTM system of `zone` (0: the zone of the point in `parameters`, packed DMS), or
/// the failure to read that point.
[[nodiscard]] Outcome<std::int32_t> utm_zone(std::int32_t zone, const Parameters& parameters);

/// The same for the extended projections, 21 to 37, only.
[[nodiscard]] Outcome<ProjectionPtr> EXTPRJ(const Setup& setup);

/// The same for the additional projections, 38 to 55, only: for the inverse and the forward step.
[[nodiscard]] Outcome<ProjectionPtr> ADDPRI(Setup setup);
[[nodiscard]] Outcome<ProjectionPtr> ADDPRF(Setup setup);

/// Checks the two ends of a step of an extended projection: geographic coordinates (code 21) go
/// with radians, a projection with a length.
[[nodiscard]] TransformStatus CODCHK(ProjectionCode source, UnitCode source_unit,
                                     ProjectionCode target, UnitCode target_unit);

/// A GEOCENTRIC "point" is three single-precision numbers, X, Y and Z, in the bytes of its two.
struct Geocentric;
[[nodiscard]] Point pack_geocentric(const Geocentric& point);
[[nodiscard]] Geocentric unpack_geocentric(Point packed);

}  // namespace zor::project
