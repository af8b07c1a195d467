// Which code is which projection.
#include <algorithm>
#include <array>

#include "platform/vkbase/messages.h"
#include "project/projections/families.h"

namespace zor::project {
namespace {

using Code = ProjectionCode;

// Longitude and latitude pass through unchanged as x and y. CODCHK accepts no unit but radians for
// this code, so there is nothing to convert.
class Unprojected final : public Projection {
  Outcome<Point> to_map(Geographic point) const override {
    return Point{point.longitude, point.latitude};
  }
  Outcome<Geographic> to_earth(Point place) const override { return Geographic{place.x, place.y}; }
};

ProjectionPtr unprojected(const Setup& /*setup*/) { return std::make_unique<Unprojected>(); }

/// The extended projections have one status for every failure, and leave it to this wrapper to
/// reduce the longitudes they find.
class Extended final : public Projection {
 public:
  // Takes ownership of the projection that does the work. It must not be null, as both directions
  // dereference it without a test.
  explicit Extended(ProjectionPtr formulas) : formulas_(std::move(formulas)) {}

  TransformStatus off_map() const override { return TransformStatus::extended_unrepresentable; }

 private:
  // Whatever status the formulas fail with is replaced here, so callers see
  // extended_unrepresentable from both directions.
  Outcome<Point> to_map(Geographic point) const override {
    const auto place = formulas_->forward(point);
    if (!place) return off_map();
    return place;
  }

  // The reduction comes after the inverse because formulas may add an offset to a central
  // longitude and leave the sum outside the usual range. Latitude is passed on as found.
  Outcome<Geographic> to_earth(Point place) const override {
    const auto point = formulas_->inverse(place);
    if (!point) return off_map();
    return Geographic{REDANG(point->longitude), point->latitude};
  }

  ProjectionPtr formulas_;
};

// A plain function pointer keeps the table constexpr. The factory reads all it needs from the
// Setup and either returns a projection or throws ImproperSetup.
struct Entry {
  Code code;
  ProjectionPtr (*make)(const Setup&);
};

// The search is linear and takes the first match, so the order of entries is free but a second
// entry for a code would never be reached. Two codes may share a factory, as simple_conic and
// equidistant_conic do; PRJEQC then tells one parallel from two by a parameter, not by the code.
constexpr auto catalogue = std::to_array<Entry>({
    {Code::utm, utm},
    {Code::state_plane, state_plane},
    {Code::albers, albers},
    {Code::lambert, lambert},
    {Code::mercator, mercator},
    {Code::polar, polar_stereographic},
    {Code::polyconic, polyconic},
    {Code::old_equidistant, old_equidistant_conic},
    {Code::transverse, transverse_mercator},
    {Code::spherical_stereographic, spherical_stereographic},
    {Code::lambert_azimuthal, lambert_azimuthal},
    {Code::azimuthal, azimuthal_equidistant},
    {Code::gnomonic, gnomonic},
    {Code::orthographic, orthographic},
    {Code::perspective, perspective},
    {Code::sinusoidal, sinusoidal},
    {Code::equirectangular, equirectangular},
    {Code::miller, miller},
    {Code::old_grinten, old_grinten},
    {Code::hotine, hotine},
    {Code::extended_geographic, unprojected},
    {Code::old_oblique_mercator, IOBLME},
    {Code::chamberlin, ICHAMB},
    {Code::bipolar_oblique, IBIPOL},
    {Code::two_point_equidistant, I2POIN},
    {Code::eckert4, IECKIV},
    {Code::extended_gnomonic, IGNOMO},
    {Code::mollweide, IMOLLW},
    {Code::robinson, IROBIN},
    {Code::cylindrical, ICYLIN},
    {Code::eckert6, IECKVI},
    {Code::stereographic, ISTERO},
    {Code::craster_parabolic, ICRAST},
    {Code::old_hammer_aitoff, IHAMME},
    {Code::gall_stereographic, IGALLS},
    {Code::old_simple_conic, ISCONI},
    {Code::flat_polar_quartic, IFPQUA},
    {Code::space_oblique_mercator, PRJSOM},
    {Code::times, PRJTIM},
    {Code::bonne, PRJBON},
    {Code::new_zealand_grid, PRJNZG},
    {Code::alaska_grid, PRJASK},
    {Code::cassini, PRJCAS},
    {Code::rso, PRJRSO},
    {Code::alaska_e, PRJAKE},
    {Code::geocentric, PRJGCN},
    {Code::local, PRJLOC},
    {Code::grinten, PRJVG1},
    {Code::hammer_aitoff, PRJHA},
    {Code::oblique_mercator, PRJHOT},
    {Code::simple_conic, PRJEQC},
    {Code::equidistant_conic, PRJEQC},
});

// Turns both ways of failing into an Outcome: a code without an entry gives unrepresentable, and
// an ImproperSetup thrown by a factory, such as the one for mirrored parallels in the conics,
// gives the status it carries. Other exceptions pass through.
Outcome<ProjectionPtr> from_catalogue(const Setup& setup) {
  const auto* entry = std::ranges::find(catalogue, setup.code, &Entry::code);
  if (entry == catalogue.end()) return TransformStatus::unrepresentable;
  try {
    return entry->make(setup);
  } catch (const ImproperSetup& improper) {
    return improper.status;
  }
}

/// The routines of codes 2 to 20 mark their constants with the zone they were made for, so with
/// zone 0 they never have any. UTM finds its zone in its parameters instead.
Outcome<ProjectionPtr> standard(const Setup& setup) {
  // The projection is made before the zone is looked at, so bad parameters are reported with their
  // own status even when the zone is 0. A projection that was made is then discarded if the zone
  // test fails.
  auto made = from_catalogue(setup);
  if (!made || setup.zone != 0 || setup.code <= Code::utm) return made;
  struct Unstopped {
    Code code;
    Step step;
  };
  // These pairs of code and direction print the message without its full stop. The list affects
  // the text only; the status returned below is the same either way.
  constexpr auto unstopped =
      std::to_array<Unstopped>({{Code::albers, Step::forward},
                                {Code::albers, Step::inverse},
                                {Code::lambert, Step::forward},
                                {Code::polyconic, Step::inverse},
                                {Code::spherical_stereographic, Step::forward},
                                {Code::spherical_stereographic, Step::inverse},
                                {Code::old_grinten, Step::inverse}});
  const bool stopped = std::ranges::none_of(unstopped, [&](const Unstopped& routine) {
    return routine.code == setup.code && routine.step == setup.step;
  });
  name_routine(setup);
  NONFTL(stopped ? "Uninitialized transformation." : "Uninitialized transformation");
  // The status is derived from the code, so code 3 with zone 0 gives 300.
  return static_cast<TransformStatus>(100 * static_cast<std::int32_t>(setup.code));
}

// Takes codes that are neither standard nor extended. Those below universal_polar fall in the gap
// between the groups and are refused with a message before the catalogue is searched.
Outcome<ProjectionPtr> additional(const Setup& setup) {
  if (setup.code < Code::universal_polar) {
    NONFTL("Projection flag out ot range.");
    return TransformStatus::unrepresentable;
  }
  // UPS and the British grid are the polar stereographic and transverse Mercator routines, given
  // the caller's zone.
  if (setup.code == Code::universal_polar || setup.code == Code::great_britain_grid) {
    // Only the code is changed in the copy. The zone and step stay the caller's, so the zone test
    // in standard applies here too, and a zone of 0 is reported under the substituted code.
    Setup routine = setup;
    routine.code = setup.code == Code::universal_polar ? Code::polar : Code::transverse;
    return standard(routine);
  }
  return from_catalogue(setup);
}

// Geographic coordinates must be in radians and map coordinates in one of three linear units;
// every other pairing is refused.
bool unit_suits(Code code, UnitCode unit) {
  if (code == Code::extended_geographic) return unit == UnitCode::radians;
  return unit == UnitCode::feet || unit == UnitCode::meters || unit == UnitCode::user;
}

}  // namespace

// The first test that fails decides the status. With both units wrong, for instance, the target's
// is reported, so reordering the tests would change what callers get. The target code is tested
// only when the source is geographic.
TransformStatus CODCHK(Code source, UnitCode source_unit, Code target, UnitCode target_unit) {
  if (!is_extended(source)) return TransformStatus::illegal_source_code;
  if (source == Code::extended_geographic && !is_extended(target)) {
    return TransformStatus::illegal_target_code;
  }
  if (!unit_suits(target, target_unit)) return TransformStatus::illegal_target_unit;
  if (!unit_suits(source, source_unit)) return TransformStatus::illegal_source_unit;
  return TransformStatus::ok;
}

// One end of an extended transformation is geographic coordinates in radians, and the step tells
// which: the source for forward, the target for inverse. The check runs before any projection is
// made, so a wrong unit is reported ahead of wrong parameters.
Outcome<ProjectionPtr> EXTPRJ(const Setup& setup) {
  const TransformStatus ends =
      setup.step == Step::inverse
          ? CODCHK(setup.code, setup.unit, Code::extended_geographic, UnitCode::radians)
          : CODCHK(Code::extended_geographic, UnitCode::radians, setup.code, setup.unit);
  if (ends != TransformStatus::ok) return ends;
  auto formulas = from_catalogue(setup);
  if (!formulas) return formulas;
  return ProjectionPtr(std::make_unique<Extended>(std::move(*formulas)));
}

// The Setup is taken by value so that its step can be overwritten. Whatever step the caller left
// in it has no effect, here or in ADDPRF.
Outcome<ProjectionPtr> ADDPRI(Setup setup) {
  setup.step = Step::inverse;
  return additional(setup);
}

Outcome<ProjectionPtr> ADDPRF(Setup setup) {
  setup.step = Step::forward;
  return additional(setup);
}

// The standard range is tested first, then the extended codes, and the rest goes to the additional
// ones. Each route has its own checks and failure statuses, so moving a code between groups
// changes what its failures look like.
Outcome<ProjectionPtr> make_projection(const Setup& setup) {
  if (setup.code <= Code::hotine) return standard(setup);
  if (is_extended(setup.code)) return EXTPRJ(setup);
  return setup.step == Step::inverse ? ADDPRI(setup) : ADDPRF(setup);
}

}  // namespace zor::project
