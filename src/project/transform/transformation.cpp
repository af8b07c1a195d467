/*
 * Takes a point from one reference system to another: unit to radians or meters, inverse
 * projection, datum shift, forward projection, target unit, with optional plane transformations at
 * both ends. Transformation::between checks the systems, prepares the steps and picks a course, a
 * function that apply then runs for each point. by_every_step handles every case, while the
 * onto_map courses leave out steps that straightest_course has ruled out. The courses clear
 * crschk.current at the start of a point, and the seam functions set it when the point is carried
 * across.
 */
#include "project/transform/transformation.h"

#include <optional>

#include "platform/vkbase/messages.h"
#include "project/projections/conics.h"
#include "project/projections/spheroid_setup.h"
#include "project/projections/transverse.h"

namespace zor::project {
namespace {

using Code = ProjectionCode;

/// How near a point may come to a seam or a pole, in radians; also, in the source's own unit, how
/// near to 0 an x is when its sign says nothing.
constexpr double clearance = 1e-5;

// Hands the status back, so that a check can report and return in one statement.
template <class Number>
TransformStatus refuse(TransformStatus status, std::string_view text, Number culprit) {
  MESRTN("GTRNZ0");
  NONFTL(text, static_cast<std::int32_t>(culprit));
  return status;
}

// The first fault found is the one reported, codes before units and source before target. The
// ranges matter because an enum value may be cast from any number, as reference_system does with
// units.
TransformStatus check_codes(const ReferenceSystem& source, const ReferenceSystem& target) {
  using enum TransformStatus;
  const auto is_code = [](Code code) { return code >= Code::geographic && code <= Code::reserved; };
  const auto is_unit = [](UnitCode c) { return c >= UnitCode::radians && c <= UnitCode::user; };
  if (!is_code(source.code)) {
    return refuse(illegal_source_code, "Illegal source reference code: %1%.", source.code);
  }
  if (!is_code(target.code)) {
    return refuse(illegal_target_code, "Illegal target reference system code: %1%.", target.code);
  }
  if (!is_unit(source.unit.code)) {
    return refuse(illegal_source_unit, "Illegal source unit code: %1%.", source.unit.code);
  }
  if (!is_unit(target.unit.code)) {
    return refuse(illegal_target_unit, "Illegal target unit code: %1%.", target.unit.code);
  }
  return ok;
}

CoordinateUnit internal_unit(Code code) {
  return {code == Code::geographic || code == Code::reserved ? UnitCode::radians
                                                             : UnitCode::meters};
}

// When this holds, no projection is built and the coordinates are merely rescaled. Equal datum
// codes are not enough for named or user-defined datums, since two of them can share a code and
// differ in axes or shifts.
bool differ_in_units_only(const ReferenceSystem& a, const ReferenceSystem& b) {
  const bool has_frame = a.datum.code == Datum::named || a.datum.code == Datum::user_defined;
  return a.code == b.code && a.code != Code::unknown && a.code != Code::reserved &&
         a.zone == b.zone && a.zone != 0 && a.datum.code == b.datum.code &&
         (!has_frame || same_frame(a.datum.parameters, b.datum.parameters));
}

Outcome<ProjectionPtr> projection_of(const ReferenceSystem& system, Step step) {
  constexpr std::int32_t last_utm_zone = 60;
  // A null projection stands for geographic coordinates; the courses test for it.
  if (system.code == Code::geographic) return ProjectionPtr();
  // Zones up to 60, with 0 and negative ones, pass for UTM alone: zone 17 with another projection
  // is refused, 62 goes on to make_projection.
  if (system.zone <= last_utm_zone && system.code != Code::utm) {
    return step == Step::inverse ? refuse(TransformStatus::illegal_source_zone,
                                          "Illegal source zone number: %1%.", system.zone)
                                 : refuse(TransformStatus::illegal_target_zone,
                                          "Illegal target zone number: %1%.", system.zone);
  }
  return make_projection({system.code, system.zone, system.parameters, system.unit.code,
                          system.spheroid, system.datum.code, step});
}

/// Which edge of the map a point on the seam belongs to, 1 east or -1 west: the side on which the
/// source had it, or else the nearer one.
double edge_for(double source_x, double turn) {
  // A source x of 3 gives 1 whatever the turn; a source x of 0 with a turn of -3.14 gives -1.
  return std::copysign(1.0, std::abs(source_x) > clearance ? source_x : turn);
}

/// Whether a point lies beyond a pole by more than the clearance, or so many turns round the earth
/// (ten million degrees) that no formula keeps the digits of its place in the turn, or is no number.
bool off_the_earth(Geographic point) {
  constexpr double widest_longitude = 1e7 * pi / 180;
  // Written as a negated "within range" because comparisons with NaN are false, so NaN counts as
  // off the earth.
  return !(std::abs(point.latitude) < half_pi + clearance &&
           std::abs(point.longitude) <= widest_longitude);
}

/// Onto geographic coordinates a point beyond the seam goes to the west edge, unless the source had
/// it clearly east.
double within_geographic_range(double longitude, double source_x) {
  if (std::abs(longitude) <= pi - clearance) return longitude;
  crschk.current = true;
  // A longitude of 3.2 whose source x was -5 becomes -(pi - 1e-5), about -3.14158.
  return source_x > clearance ? pi - clearance : -(pi - clearance);
}

// The window reaches half a turn to either side of the centre. Close to its seam a point is pulled
// to an edge and not counted as crossing; further out it is moved by one whole turn and counted.
// With centre -1.5, longitude 2.5 is a turn of 4 and becomes -3.783, which is 2.283 west of the
// centre.
double within_window(double longitude, double source_x) {
  const double centre = PRJRLN();
  const double turn = longitude - centre;
  if (std::abs(turn) <= pi - clearance) [[likely]]
    return longitude;
  if (std::abs(turn) < pi + clearance) return centre + edge_for(source_x, turn) * (pi - clearance);
  crschk.current = true;
  return longitude - std::copysign(two_pi, turn);
}

}  // namespace

Outcome<Transformation::Rescaling> Transformation::Rescaling::of(Code code, CoordinateUnit from,
                                                                 CoordinateUnit to) {
  const auto conversion = UnitConversion::between(from, to);
  if (!conversion) return conversion.error();
  const bool is_geocentric = code == Code::geocentric;
  // Geocentric points are never linear here, even with a constant factor, because three numbers
  // are packed into the pair and must be unpacked before they can be scaled.
  return Rescaling{*conversion, is_geocentric, !is_geocentric && conversion->is_linear()};
}

inline Outcome<Point> Transformation::Rescaling::apply(Point point) const {
  if (!is_linear) [[unlikely]]
    return apply_to_each(point);
  return scaled(point);
}

Outcome<Point> Transformation::Rescaling::apply_to_each(Point point) const {
  if (is_geocentric) {
    const auto [x, y, z] = unpack_geocentric(point);
    const double factor = conversion.factor();
    return pack_geocentric({x * factor, y * factor, z * factor});
  }
  // Works on the function's own copy, so a number that cannot be converted leaves the caller's
  // point whole.
  for (double* number : {&point.x, &point.y}) {
    const auto converted = conversion(*number);
    if (!converted) return converted.error();
    *number = *converted;
  }
  return point;
}

Outcome<Transformation> Transformation::between(ReferenceSystem source, ReferenceSystem target,
                                                Framing framing) {
  SPHDZ0(source.spheroid, source.parameters);
  SPHDZ0(target.spheroid, target.parameters);
  if (const auto codes = check_codes(source, target); codes != TransformStatus::ok) return codes;

  Transformation made;
  // Settled first, since it decides below whether steps are made at all.
  made.units_only_ = differ_in_units_only(source, target);
  auto in = Rescaling::of(source.code, source.unit, internal_unit(source.code));
  if (!in) return in.error();
  // Checked even when only the units differ, so a target unit that does not suit the system is
  // refused in that case too.
  const auto out = Rescaling::of(target.code, internal_unit(target.code), target.unit);
  if (!out) return out.error();
  if (made.units_only_) {
    in = Rescaling::of(source.code, source.unit, target.unit);
    // Here one conversion leads straight from source unit to target unit, and by_every_step then
    // leaves to_target_unit_ unused.
    if (!in) return in.error();
  } else if (const auto steps = made.make_steps(source, target); steps != TransformStatus::ok) {
    return steps;
  }
  made.framing_ = framing;
  made.from_source_unit_ = *in;
  made.to_target_unit_ = *out;
  // Comes last because it reads the steps, framing and conversions set above. The course is a
  // plain function that is handed the transformation at each call, so moving the object does not
  // upset it.
  made.course_ = made.straightest_course();
  return made;
}

// The source is made before the target, so if both are illegal the source's status is the one
// returned.
TransformStatus Transformation::make_steps(const ReferenceSystem& source,
                                           const ReferenceSystem& target) {
  auto inverse = projection_of(source, Step::inverse);
  if (!inverse) return inverse.error();
  source_ = std::move(*inverse);
  datum_shift_ = DatumShift(source.datum, target.datum);
  auto forward = projection_of(target, Step::forward);
  if (!forward) return forward.error();
  target_ = std::move(*forward);
  return TransformStatus::ok;
}

Transformation::Course Transformation::straightest_course() const {
  // source_ is also null when only the units differ, hence the test of units_only_.
  const bool from_geographic_angles = !units_only_ && !source_ && from_source_unit_.is_linear;
  if (!from_geographic_angles || datum_shift_.moves_points() || !target_ ||
      !to_target_unit_.is_linear) {
    return &by_every_step;
  }
  // With no plane step on either side, the place is finite as the formula gives it, and the meter
  // needs no rescaling.
  if (!framing_.before && !framing_.after && to_target_unit_.conversion.factor() == 1) {
    // The kinds listed get a course of their own, compiled for the concrete class; other
    // projections get the general one.
    return onto_map_of<Frame::none, TransverseMercator, Albers, Lambert>(*target_);
  }
  return onto_map_of<Frame::whole, TransverseMercator, Albers, Lambert>(*target_);
}

// Starts from the course for any Projection and replaces it if the target is one of Kinds. The
// dynamic_cast is thus paid once, when the transformation is made, and not at each point.
template <Transformation::Frame frame, class... Kinds>
Transformation::Course Transformation::onto_map_of(const Projection& target) {
  Course course = &onto_map<Projection, frame>;
  ((course = dynamic_cast<const Kinds*>(&target) ? &onto_map<Kinds, frame> : course), ...);
  return course;
}

inline Point Transformation::on_source_plane(Point point) const {
  return framing_.before ? (*framing_.before)(point) : point;
}

template <class Kind>
Outcome<Point> Transformation::on_target_map(Geographic on_earth, double source_x) const {
  // Keeps latitudes 1e-5 radians, about 64 m, away from the poles, where formulas such as the
  // tangent in TransverseMercator::to_map grow without bound.
  constexpr double highest_latitude = half_pi - clearance;
  // Must precede the clamp, which would quietly turn a latitude of 2 radians into a place near the
  // pole.
  if (off_the_earth(on_earth)) return TransformStatus::unrepresentable;
  return target_->template forward<Kind>(
      {within_window(on_earth.longitude, source_x),
       std::clamp(on_earth.latitude, -highest_latitude, highest_latitude)});
}

Outcome<Point> Transformation::on_geographic_target(Geographic on_earth, double source_x) const {
  if (off_the_earth(on_earth)) return TransformStatus::unrepresentable;
  // The range is checked in radians, so it comes before the change to the target unit.
  return to_target_unit_.apply(
      {within_geographic_range(on_earth.longitude, source_x), on_earth.latitude});
}

// The last step of a course: the plane transformation works in the target unit, after rescaling.
// point is written only on success, which is how a failed PRJPNT leaves its point unchanged.
inline TransformStatus Transformation::onto_target_plane(Point place, Point& point) const {
  if (framing_.after) place = (*framing_.after)(place);
  if (framing_.finite_only && !std::isfinite(place.x + place.y)) {
    return TransformStatus::unrepresentable;
  }
  point = place;
  return TransformStatus::ok;
}

TransformStatus Transformation::by_every_step(const Transformation& made, Point& point) {
  // Cleared for each point, so that the flag speaks of this point alone.
  crschk.current = false;
  const Point planed = made.on_source_plane(point);
  // One test serves for both numbers: infinity or NaN in either makes the sum non-finite, and
  // opposite infinities add to NaN.
  if (!std::isfinite(planed.x + planed.y)) return TransformStatus::unrepresentable;
  const Outcome<Point> rescaled = made.from_source_unit_.apply(planed);
  if (!rescaled) return rescaled.error();
  if (made.units_only_) return made.onto_target_plane(*rescaled, point);

  // Right as it stands for a geographic source, whose pair is now in radians; for a map it is
  // replaced by what the inverse projection finds.
  Geographic on_earth{rescaled->x, rescaled->y};
  if (made.source_) {
    const auto found = made.source_->inverse(*rescaled);
    if (!found) return found.error();
    on_earth = *found;
  }
  // A grid that cannot be read has said so; the point goes on unshifted.
  if (made.datum_shift_.moves_points()) static_cast<void>(made.datum_shift_(on_earth));
  if (!made.target_) {
    // The x from before the inverse projection goes along, because its sign tells on which side of
    // the seam the source had the point.
    const Outcome<Point> placed = made.on_geographic_target(on_earth, rescaled->x);
    if (!placed) return placed.error();
    return made.onto_target_plane(*placed, point);
  }
  const Outcome<Point> placed = made.on_target_map<Projection>(on_earth, rescaled->x);
  if (!placed) return placed.error();
  const Outcome<Point> rescaled_place = made.to_target_unit_.apply(*placed);
  if (!rescaled_place) return rescaled_place.error();
  return made.onto_target_plane(*rescaled_place, point);
}

// Must give what by_every_step gives for the same point. It may skip the inverse projection, the
// datum shift and the checks of conversions because straightest_course has made sure that none is
// needed.
template <class Kind, Transformation::Frame frame>
TransformStatus Transformation::onto_map(const Transformation& made, Point& point) {
  crschk.current = false;
  const Point planed = frame == Frame::none ? point : made.on_source_plane(point);
  if (!std::isfinite(planed.x + planed.y)) return TransformStatus::unrepresentable;
  const Point in_radians = made.from_source_unit_.scaled(planed);
  const Geographic on_earth{in_radians.x, in_radians.y};
  // With a geographic source the longitude itself is the source x.
  const Outcome<Point> placed = made.on_target_map<Kind>(on_earth, on_earth.longitude);
  if (!placed) return placed.error();
  // Neither plane step, scaling nor finite check remains: the factor is 1 and there is no framing
  // transformation.
  if constexpr (frame == Frame::none) {
    point = *placed;
    return TransformStatus::ok;
  } else {
    return made.onto_target_plane(made.to_target_unit_.scaled(*placed), point);
  }
}

Outcome<Point> GTRNZ0(Point point, const ReferenceSystem& source, const ReferenceSystem& target) {
  struct Kept {
    ReferenceSystem source;
    ReferenceSystem target;
    Transformation transformation;
  };
  // Holds the last pair of systems, so a run of points between the same two builds the
  // transformation once. Alternating between pairs rebuilds it at each change.
  static std::optional<Kept> kept;

  if (!kept || kept->source != source || kept->target != target) {
    // If between fails, no course runs to clear the flag, and the caller would see that of an
    // earlier point.
    crschk.current = false;
    auto made = Transformation::between(source, target);
    if (!made) return made.error();
    // Replaced only after success; a refused pair leaves the previous one in use.
    kept = Kept{source, target, std::move(*made)};
  }
  const TransformStatus status = kept->transformation.apply(point);
  if (status != TransformStatus::ok) return status;
  return point;
}

}  // namespace zor::project
