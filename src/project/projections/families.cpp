/*
 * Reads the values that makers take from a setup, and reports the setups they refuse. Angles in
 * the standard slots are unpacked by `packed_angle`, which throws when the conversion fails, while
 * those in the extended slots are taken as they stand. `standard_origin` starts from
 * `standard_meridian`, so a bad longitude is reported ahead of a bad latitude.
 */
#include "project/projections/families.h"

#include <fmt/format.h>

#include "platform/vkbase/messages.h"

namespace zor::project {

void name_routine(const Setup& setup) {
  MESRTN(fmt::format("P{}{:02}Z0", setup.step == Step::forward ? 'F' : 'I',
                     static_cast<int>(setup.code)));
}

void refuse_extended(std::string_view routine, std::string_view text) {
  // The routine is named first because that name applies to the message that follows.
  MESRTN(routine);
  NONFTL(text);
  throw ImproperSetup{TransformStatus::extended_setup_failed};
}

double packed_angle(const Setup& setup, Slot slot) {
  const auto radians = UNTCNV(setup.parameters[slot], {UnitCode::packed_dms}, {UnitCode::radians});
  if (!radians) throw ImproperSetup{radians.error()};
  return *radians;
}

Point standard_shift(const Setup& setup) {
  return {setup.parameters[standard_slot::false_easting],
          setup.parameters[standard_slot::false_northing]};
}

Point extended_shift(const Setup& setup) {
  return {setup.parameters[extended_slot::false_easting],
          setup.parameters[extended_slot::false_northing]};
}

Origin standard_meridian(const Setup& setup) {
  return {packed_angle(setup, standard_slot::longitude), 0, standard_shift(setup)};
}

Origin standard_origin(const Setup& setup) {
  Origin origin = standard_meridian(setup);
  origin.latitude = packed_angle(setup, standard_slot::latitude);
  return origin;
}

Origin extended_origin(const Setup& setup) {
  return {setup.parameters[extended_slot::longitude], setup.parameters[extended_slot::latitude],
          extended_shift(setup)};
}

}  // namespace zor::project
