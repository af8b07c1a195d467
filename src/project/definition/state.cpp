/*
 * Holds the one projection state of the process and changes it side by side. Loading a definition
 * fills the side's record with the zone, the units and the plane transformations derived from it,
 * so these must be derived again whenever the definition changes. Storing, clearing or restoring a
 * side zeroes its switch word, which makes the constants of that step be computed anew; a change
 * of direction zeroes both. Since loading with PRJINI also sets the direction, PRJDIR belongs
 * after both sides are loaded.
 */
#include "project/definition/state.h"

#include <cmath>
#include <utility>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/projection_settings.h"
#include "project/definition/parameter_slots.h"
#include "support/text.h"

namespace zor::project {

ProjectionState detail::state;

namespace {

// Compared exactly, case included; PRJSET trims trailing blanks, so a padded "OFF" still counts.
constexpr std::string_view switched_off = "OFF";
constexpr double seconds_per_minute = 60;

// A `Side` may be cast from any number, as PRJGC1 does, so the enumeration alone does not
// guarantee 1 or 2.
bool is_side(Side side) { return side == Side::input || side == Side::output; }

std::size_t index_of(Side side) {
  if (!is_side(side)) FATAL("Bad IOPT code. Must be 1 OR 2.");
  return side == Side::input ? 0 : 1;
}

void mark_changed(Side side) { prjcmn().switch_words[index_of(side)] = 0; }

/// A projection without zones gets a number above those of UTM, a different one on each side, so
/// that two sets of parameters are never taken for one.
std::int32_t loaded_zone(const Definition& definition, Side side) {
  constexpr std::int32_t last_utm_zone = 60;
  const ProjectionCode code = definition.projection;
  if (definition.zone != 0 || code == ProjectionCode::utm || code == ProjectionCode::state_plane) {
    return definition.zone;
  }
  // Geographic gets 61 on either side; another projection gets 60 + 1 = 61 as input and 60 + 2 =
  // 62 as output.
  return last_utm_zone + (code == ProjectionCode::geographic ? 1 : static_cast<int>(side));
}

// Shifts are added before scaling, in the units of the incoming point. For input in decimal
// minutes with x_shift 10, x = 5 becomes 60 * 5 + 600 = 900 seconds, or -900 in the nw quadrant.
// Output goes the other way, so 120 seconds become 2 minutes.
PlaneTransformation plane_transformation(const Definition& definition, Side side) {
  double scale = 1;
  if (definition.units == Units::decimal_minutes) {
    scale = side == Side::input ? seconds_per_minute : 1 / seconds_per_minute;
  }
  const Quadrant quadrant = definition.quadrant;
  const double x = quadrant == Quadrant::sw || quadrant == Quadrant::nw ? -scale : scale;
  const double y = quadrant == Quadrant::se || quadrant == Quadrant::sw ? -scale : scale;
  const double c = x * definition.x_shift;
  const double f = y * definition.y_shift;
  // The axes are swapped first: x' comes from the point's y but keeps the sign and shift of x, and
  // y' likewise.
  if (definition.flip == Flip::yes) return {.d = y, .b = x, .c = c, .f = f};
  return {.a = x, .e = y, .c = c, .f = f};
}

bool is_active(const SideRecord& side) {
  const ProjectionCode code = side.definition.projection;
  return code != ProjectionCode::none && code != ProjectionCode::unknown &&
         side.name != switched_off;
}

}  // namespace

SideRecord& ProjectionState::side(Side which) { return sides[index_of(which)]; }

DatumParameters& ProjectionState::datum(Side which) { return datums[index_of(which)]; }

void PRJINI(const Definition& definition, Side side) {
  if (!is_side(side)) MESRTN("PRJINI");
  SideRecord& record = prjcmn().side(side);
  prjcmn().direction = side;
  mark_changed(side);
  record.definition = definition;
  record.zone = loaded_zone(definition, side);
  // The plane transformation does the step between minutes and seconds, so the rest of the
  // computation must see seconds or the factor of 60 would count twice.
  record.units =
      definition.units == Units::decimal_minutes ? Units::decimal_seconds : definition.units;
  record.forward = plane_transformation(definition, side);
  if (prjcmn().edition == Edition::definitions_only) return;
  if (const auto inverse = TRNINV(record.forward)) {
    record.inverse = *inverse;
  } else {
    INFORM("No Reverse project");
  }
}

void PRJLD1(const Definition& definition) {
  SideRecord& record = prjcmn().side(Side::input);
  // Saved before the whole definition is overwritten on the next line.
  const Datum datum = record.definition.datum;
  record.definition = definition;
  record.definition.datum = datum;
  record.zone = definition.zone;
  record.units = definition.units;
  prjcmn().direction = definition.flip == Flip::yes ? Side::input : Side::output;
  mark_changed(Side::input);
}

void PRJCLR(Side side) {
  ProjectionState& state = prjcmn();
  SideRecord& record = state.side(side);
  // Everything but the inverse transformation goes back to its default, so `forward` becomes all
  // zeros and the projection none.
  record = {.name = std::string(switched_off), .inverse = record.inverse};
  // `record.units` has just been reset to radians, and the definition is made to agree.
  record.definition.units = record.units;
  record.definition.quadrant = {};
  record.definition.parameters[standard_slot::scale] = 1;
  state.direction = Side::input;
  state.reload = false;
  state.reference_longitude = 0;
  mark_changed(side);
}

void PRJUNS() {
  constexpr double margin = 0.01;
  SideRecord& output = prjcmn().side(Side::output);
  if (output.definition.projection == ProjectionCode::geographic) return;
  // The scale is 1/60 in the forward transformation and 60 in its inverse, so both values are
  // looked for in both.
  for (PlaneTransformation* t : {&output.forward, &output.inverse}) {
    for (double* coefficient : {&t->a, &t->d, &t->b, &t->e, &t->c, &t->f}) {
      // With the margin of 0.01, values from about 59.99 to 60.01 and from about 0.0067 to 0.0267
      // become 1; a plain 0 or 1 is left alone.
      if (std::abs(*coefficient - seconds_per_minute) <= margin ||
          std::abs(*coefficient - 1 / seconds_per_minute) <= margin) {
        *coefficient = 1;
      }
    }
  }
  mark_changed(Side::output);
}

void PRJDIR(Side source) {
  // Naming the current source again keeps the computed constants. A real change swaps the sides of
  // both steps, so neither set can be kept.
  if (std::exchange(prjcmn().direction, source) != source) prjcmn().switch_words = {};
}

// Kept with the projection settings and not in `ProjectionState`, so a `SavedState` does not put
// it back.
void PRJSC1(Side side) { PRJ_SET_CMD1(static_cast<std::int32_t>(side)); }

Side PRJGC1() { return static_cast<Side>(PRJ_GET_CMD1()); }

void PRJSET(std::string_view name, Side side) {
  if (!is_side(side)) FATAL("Must be 1 or 2 (PRJSET)");
  prjcmn().side(side).name = trim_right(name);
}

std::string PRJNAM(Side side) {
  if (!is_side(side)) FATAL("Must be 1 or 2 (PRJNAM)");
  return prjcmn().side(side).name;
}

SideRecord PRJSAV(Side side) { return prjcmn().side(side); }

// Puts back only the side; its datum values and the direction are separate.
void PRJRST(Side side, const SideRecord& record) {
  prjcmn().side(side) = record;
  mark_changed(side);
}

std::int32_t VALPRJ(Side side, SideItem item) {
  if (!is_side(side)) FATAL("BAD IDIR (VALPRJ)");
  const SideRecord& record = prjcmn().side(side);
  const auto number = [](auto code) { return static_cast<std::int32_t>(code); };
  switch (item) {
    case SideItem::active_projection:
      return number(is_active(record) && is_active(prjcmn().side(opposite(side)))
                        ? record.definition.projection
                        : ProjectionCode::none);
    case SideItem::zone: return record.zone;
    case SideItem::units: return number(record.units);
    case SideItem::spheroid: return number(record.definition.spheroid);
    case SideItem::projection: return number(record.definition.projection);
  }
  // Reached only for an item number outside `SideItem`.
  FATAL("BAD KINFO (VALPRJ)");
}

SavedState::~SavedState() {
  if (!saved_) return;
  prjcmn() = *std::move(saved_);
  // The words are zeroed, not restored, because the constants may have been computed for other
  // definitions since the state was saved.
  prjcmn().switch_words = {};
}

}  // namespace zor::project
