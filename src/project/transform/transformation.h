// Taking a coordinate pair from one reference system to another: back to the earth, across to the
// other datum, and out onto the other map.
//
//   auto transformation = Transformation::between(source, target);
//   if (transformation) status = transformation->apply(point);
#pragma once

#include <optional>

#include "project/definition/plane_transformation.h"
#include "project/projections/projection.h"
#include "project/transform/datum_shift.h"

namespace zor::project {

struct ReferenceSystem {
  ProjectionCode code = ProjectionCode::geographic;
  /// A UTM zone (0: that of the parameters) or a state-plane zone. Any other projection has a
  /// number above 60 here: two systems with one code, zone and datum differ in their units at most.
  std::int32_t zone = 61;
  Parameters parameters{};
  CoordinateUnit unit{};
  Spheroid spheroid = Spheroid::clarke1866;
  GeodeticDatum datum{};

  bool operator==(const ReferenceSystem&) const = default;
};

/// Whether a longitude had to be taken across the seam of the target, or was held at it. A line is
/// broken where that changes.
struct CrossingFlags {
  bool current = false;   ///< Of the point last transformed.
  bool previous = false;  ///< Kept by whoever follows a line.
};

inline CrossingFlags crschk;

[[nodiscard]] inline bool CRSCHG() { return crschk.current != crschk.previous; }
inline void CRSCLR() { crschk = {}; }

/// What the sides of the projection state add around a transformation.
struct Framing {
  std::optional<PlaneTransformation> before;  ///< On the source's plane.
  std::optional<PlaneTransformation> after;   ///< On the target's plane.
  /// Whether a pair that comes out as no finite numbers is refused as unrepresentable.
  bool finite_only = false;
};

/// Everything that does not depend on the point is worked out when it is made.
class Transformation {
 public:
  /// Reports what is wrong with either system.
  [[nodiscard]] static Outcome<Transformation> between(ReferenceSystem source,
                                                       ReferenceSystem target,
                                                       Framing framing = {});

  /// Transforms `point`, which a failure leaves as it was, and sets the current crossing flag. The
  /// seam of a projected target lies opposite `PRJRLN`. A point within 1e-5 radians of the seam or
  /// of a pole is moved to that distance from it.
  [[nodiscard]] TransformStatus apply(Point& point) const { return course_(*this, point); }

 private:
  /// A change of unit for both numbers of a pair, or for the three of a geocentric one.
  struct Rescaling {
    UnitConversion conversion;
    bool is_geocentric = false;
    bool is_linear = true;  ///< Nothing but a multiplication of both numbers by one factor.

    [[nodiscard]] static Outcome<Rescaling> of(ProjectionCode code, CoordinateUnit from,
                                               CoordinateUnit to);
    /// The pair in the new unit, or why a number of it has none.
    [[nodiscard]] Outcome<Point> apply(Point point) const;
    /// The same, for a linear one.
    [[nodiscard]] Point scaled(Point point) const {
      return {point.x * conversion.factor(), point.y * conversion.factor()};
    }
    /// Kept out of line: the straight courses never come here, and their points stay in registers.
    [[gnu::noinline]] [[nodiscard]] Outcome<Point> apply_to_each(Point point) const;
  };

  /// The way of every point, chosen when the transformation is made. It reads the point once and
  /// writes it once, at the end, so that the work between stays in registers.
  using Course = TransformStatus (*)(const Transformation&, Point&);

  Transformation() = default;

  [[nodiscard]] TransformStatus make_steps(const ReferenceSystem& source,
                                           const ReferenceSystem& target);
  /// The straight course where a point needs no inverse projection, no datum shift and no
  /// rescaling but by a factor; otherwise every step.
  [[nodiscard]] Course straightest_course() const;
  /// What a straight course takes besides the formula.
  enum class Frame {
    /// Nothing: no plane step on either side, and a target in meters. The pair goes into the
    /// formula as it is given, and its place comes back as the formula gives it.
    none,
    /// The plane steps that there are, the target's unit and the framing's check.
    whole,
  };
  /// The straight course onto `target`: through the formula of whichever of `Kinds` it is, or
  /// through the projection's interface.
  template <Frame frame, class... Kinds>
  [[nodiscard]] static Course onto_map_of(const Projection& target);

  /// Any source, datum and target.
  static TransformStatus by_every_step(const Transformation& made, Point& point);
  /// From geographic coordinates in a unit of angle onto a map on the same datum in a unit of
  /// length, through a `Kind` of projection (or any, for `Projection`). It is compiled as one
  /// piece with the formula it sees, so that successive points overlap in the processor.
  template <class Kind, Frame frame>
  [[gnu::flatten]] static TransformStatus onto_map(const Transformation& made, Point& point);

  /// The first step of both: through the plane transformation of the source, if it has one.
  [[nodiscard]] Point on_source_plane(Point point) const;
  /// The place of a point of the earth on the target, in meters, through a `Kind` of projection.
  template <class Kind>
  [[nodiscard]] Outcome<Point> on_target_map(Geographic on_earth, double source_x) const;
  /// The point of the earth on a geographic target, in its unit.
  [[nodiscard]] Outcome<Point> on_geographic_target(Geographic on_earth, double source_x) const;
  /// The last step of both: through the plane transformation of the target, and then into `point`
  /// unless the framing refuses the pair.
  TransformStatus onto_target_plane(Point place, Point& point) const;

  Framing framing_;
  Rescaling from_source_unit_;
  ProjectionPtr source_;  ///< Null for geographic coordinates.
  DatumShift datum_shift_;
  ProjectionPtr target_;
  Rescaling to_target_unit_;
  bool units_only_ = false;  ///< Then `from_source_unit_` goes straight to the target's.
  Course course_ = &by_every_step;
};

/// Transforms one point. The constants are kept for as long as the two systems stay the same.
[[nodiscard]] Outcome<Point> GTRNZ0(Point point, const ReferenceSystem& source,
                                    const ReferenceSystem& target);

}  // namespace zor::project
