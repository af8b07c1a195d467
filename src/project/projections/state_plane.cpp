/*
 * Turns a State Plane zone and datum into an ordinary projection. `state_plane` checks the datum,
 * has SPDATA look up the zone's constants, and passes them through `zone_setup` to
 * `make_projection`. SPDATA reports a failure and returns nothing; `state_plane` turns that, like
 * its other failures, into an ImproperSetup exception.
 */
#include "project/projections/state_plane.h"

#include <algorithm>

#include "platform/vkbase/messages.h"
#include "project/projections/families.h"

namespace zor::project {
namespace {

bool has_zones(Datum datum) {
  return datum == Datum::nad27 || datum == Datum::nad83 || datum == Datum::hpgn;
}

/// The zone's own projection, on the datum's ellipsoid where `setup` has none.
Setup zone_setup(const Setup& setup, const ZoneConstants& zone) {
  using namespace standard_slot;
  const Ellipsoid ellipsoid = setup.datum == Datum::nad27
                                  ? Ellipsoid(6378206.4, 0.006768657997291094)
                                  : Ellipsoid(6378137, 0.0066943800229);
  // Zero means not given, and each slot is judged by itself: an axis from the caller with a shape
  // of 0 is paired with the datum's eccentricity.
  const auto given_or = [&](Slot slot, double otherwise) {
    return setup.parameters[slot] != 0 ? setup.parameters[slot] : otherwise;
  };
  Setup own{.code = zone.projection, .zone = setup.zone, .step = setup.step};
  Parameters& p = own.parameters;
  p[axis_slot::semi_major] = given_or(axis_slot::semi_major, ellipsoid.a);
  p[axis_slot::shape] = given_or(axis_slot::shape, ellipsoid.es);
  static_assert(scale == first_parallel && azimuth == second_parallel);
  p[scale] = zone.scale_or_first_parallel;
  p[azimuth] = zone.azimuth_or_second_parallel;
  p[longitude] = zone.longitude;
  p[latitude] = zone.latitude;
  p[false_easting] = zone.false_easting;
  p[false_northing] = zone.false_northing;
  p[by_azimuth] = 1;
  return own;
}

}  // namespace

std::optional<ZoneConstants> SPDATA(std::int32_t zone, Datum datum) {
  // The member to search by; `std::ranges::find` compares it with the zone in each record.
  auto key = &ZoneRecord::zone_code;
  if (zone > fips_zone_offset) {
    zone -= fips_zone_offset;
    key = datum == Datum::nad27 ? &ZoneRecord::fips_1927 : &ZoneRecord::fips_1983;
  } else if (zone % 100 == 0) {
    // A multiple of 100 stands for the zone after it, so 600 looks up 601.
    ++zone;
  }
  const auto zones = stplane();
  const auto record = std::ranges::find(zones, zone, key);
  // A record without a code of the chosen kind holds `no_key`, so a search for -1 could match one
  // by accident.
  if (record != zones.end() && zone != ZoneRecord::no_key) {
    if (!has_zones(datum)) {
      NONFTL("Bad datum code.");
      return std::nullopt;
    }
    if (datum == Datum::nad27) return record->of_1927;
    // A zone without constants of 1983 falls through to the same report as an unknown one.
    if (record->of_1983) return record->of_1983;
  }
  NONFTL("Zone %1% was not found.", zone);
  return std::nullopt;
}

ProjectionPtr state_plane(const Setup& setup) {
  if (!has_zones(setup.datum)) {
    // The forward step sets up the output side of a transformation, hence the choice of message.
    NONFTL(setup.step == Step::forward ? "Output Datum not set" : "Input Datum not set");
    throw ImproperSetup{TransformStatus::no_state_plane_zone};
  }
  const auto zone = SPDATA(setup.zone, setup.datum);
  if (!zone) throw ImproperSetup{TransformStatus::no_state_plane_zone};
  auto projection = make_projection(zone_setup(setup, *zone));
  if (!projection) throw ImproperSetup{projection.error()};
  return std::move(*projection);
}

}  // namespace zor::project
