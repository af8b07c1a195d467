// The prompts, misprints included, are also the comments in stored projection files.
#include "project/files/parameter_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/vkbase/messages.h"
#include "project/definition/angles.h"
#include "project/definition/state.h"
#include "project/definition/words.h"
#include "project/files/parameter_form.h"
#include "zorlib/commands/token_readers.h"

namespace zor::project {
namespace {

using namespace field;
using Code = ProjectionCode;
using Form = ParameterForm;

constexpr std::string_view two_types = "Projection type < 1 | 2 >";
constexpr std::string_view parallel_count = "Number of standard parallels < 1 | 2 >";

// Succeeds without touching the form. This keeps a projection that has no lines apart from a code
// that routine_of() does not know, which gets nullptr and fails.
bool no_lines(Form& /*form*/) { return true; }

namespace standard {

using namespace standard_slot;

// The fields that several routines below share. Each routine fixes the order of its lines, and as
// the same fill() serves reading and writing, changing that order makes files already written
// unreadable in the new one.
constexpr Field easting = number("false easting (meters)", false_easting);
constexpr Field northing = number("false northing (meters)", false_northing);
// A radius of 0 becomes 6370997, and a negative one is refused unless the values are only being
// shown.
constexpr Field sphere = radius("radius of the sphere of reference");
constexpr Field central_meridian = meridian("longitude of central meridian", longitude);
constexpr Field origin = angle("latitude of projection's origin", latitude);
// The same slot as central_meridian under another prompt; reading either of them also sets the
// reference longitude.
constexpr Field centre_longitude = meridian("longitude of center of projection", longitude);
// A centre may be a pole itself, so this limit lets 90 degrees through, where short_of_poles would
// refuse it.
constexpr Field centre_latitude =
    angle("latitude of center of projection", latitude, Field::Limit::within_poles);

// A zone above 0 settles the matter without a line. Otherwise a point is asked for, whose
// longitude is a plain angle, so the reference longitude is not set here.
bool PRPUTM(Form& form) {
  return form.definition().zone > 0 ||
         form.fill({angle("longitude", zone_longitude),
                    angle("latitude", zone_latitude, Field::Limit::within_poles)});
}

// PRPEQD() also ends in these lines when it has two parallels, so a change here alters that
// projection, too.
bool PRPALB(Form& form) {
  return form.fill({angle("1st standard parallel", first_parallel),
                    angle("2nd standard parallel", second_parallel),
                    meridian("central meridian", longitude), origin, easting, northing});
}

bool PRPMER(Form& form) {
  // A polar view may have its true scale at the pole; a cylinder has none there.
  const auto limit = form.definition().projection == Code::mercator ? Field::Limit::short_of_poles
                                                                    : Field::Limit::none;
  return form.fill(
      {central_meridian, angle("latitude of true scale", latitude, limit), easting, northing});
}

bool PRPPLY(Form& form) { return form.fill({central_meridian, origin, easting, northing}); }

// The slot holds 0 for one parallel and 1 for two. With one, the second parallel keeps whatever it
// held. A refused answer makes choose() return 0, which matches neither branch and so fails.
bool PRPEQD(Form& form) {
  const int parallels = form.choose({"Number of standard Parallels (1 | 2)",
                                     two_parallels,
                                     {0, 1},
                                     "Illegal number of parallels"});
  if (parallels == 2) return PRPALB(form);
  return parallels == 1 &&
         form.fill({angle("Latitude of standard parallel", first_parallel),
                    meridian("Central meridian", longitude),
                    angle("Latitude of projection's origin", latitude), easting, northing});
}

// The preset has to stand before the factor: on reading it replaces an old scale with 1, which the
// prompt then offers. Listing and writing pass over it and give the stored scale, and a scale of 0
// or less is refused except when it is only shown.
bool PRPTRM(Form& form) {
  return form.fill({preset(scale, 1),
                    factor("scale factor at central meridian", scale, Field::Limit::above_zero),
                    central_meridian, angle("latitude of origin", latitude), easting, northing});
}

// Reached through extended::PRPSTE() and not from routine_of(). The longitude borrows only the
// prompt of centre_longitude; as a standing meridian it sets the reference longitude when listed
// or written, too.
bool spherical_stereographic(Form& form) {
  return form.fill({sphere, standing_meridian(centre_longitude.prompt, longitude), centre_latitude,
                    easting, northing});
}

bool PRPLAZ(Form& form) {
  return form.fill({sphere, centre_longitude, centre_latitude, easting, northing});
}

bool PRPPSP(Form& form) {
  return form.fill({sphere, number("height of perspective point above sphere", height),
                    centre_longitude, centre_latitude, easting, northing});
}

bool PRPSIN(Form& form) { return form.fill({sphere, central_meridian, easting, northing}); }

// The length of the parallel scales the longitudes, and at a pole it shrinks to nothing, hence the
// strict limit.
bool PRPEQR(Form& form) {
  return form.fill({sphere, central_meridian,
                    angle("latitude of standard parallel", latitude, Field::Limit::short_of_poles),
                    easting, northing});
}

bool PRPHOM(Form& form) {
  constexpr Field centre_scale = factor("Scale factor at center of projection", scale);
  // Type 1, two points on the central line, is stored as 0, and type 2, one point and an azimuth,
  // as 1. Neither has a meridian field, so the reference longitude is left alone.
  const int type = form.choose({two_types, by_azimuth, {0, 1}, "Illegal projection type."});
  if (type == 1) {
    return form.fill(
        {centre_scale, angle("Latitude of origin of projection", latitude),
         angle("Longitude of 1st point of central line ofprojection", first_longitude),
         angle("Latitude of 1st point of central line ofprojection", first_latitude),
         angle("Longitude of 2nd point of central line ofprojection", second_longitude),
         angle("Latitude of 2nd point of central line ofprojection", second_latitude), easting,
         northing});
  }
  return type == 2 &&
         form.fill({centre_scale,
                    angle("Angle of azimuth east of north for centralline of projection", azimuth),
                    angle("Longitude of point along central line ofprojection at which angle of "
                          "azimuthis measured",
                          longitude),
                    angle("Latitude of projection's origin", latitude), easting,
                    number("False northing (meters)", false_northing)});
}

// The pole is the only line. The four other parameters follow from it in every mode, so even
// listing sets them in the definition.
bool PRPUPS(Form& form) {
  constexpr double true_scale_latitude = 810652.3;
  constexpr double false_origin = 2'000'000;
  // The sign of the latitude is the only record of the pole, which is why the fixed latitude below
  // is signed. A latitude still at 0 counts as the south pole.
  const bool north = form[latitude] > 0;
  const auto pole =
      form.keyword("Pole < NORTHPOLE | SOUTHPOLE > ", north ? word::north_pole : word::south_pole,
                   north ? "NORTHPOLE" : "SOUTHPOLE");
  if (!pole) return false;
  if (pole != word::north_pole && pole != word::south_pole) {
    NONFTL("Illegal Pole.");
    return false;
  }
  return form.fill(
      {fixed(latitude, pole == word::north_pole ? true_scale_latitude : -true_scale_latitude),
       fixed(longitude, 0), fixed(false_easting, false_origin),
       fixed(false_northing, false_origin)});
}

/// A line with a number from 1 to `highest`.
bool ordinal(Form& form, std::string_view prompt, Slot slot, int highest,
             std::string_view complaint) {
  // Converting a double that int cannot hold is undefined behaviour, so the stored value is first
  // brought into a range that fits and still lies outside what the callers accept.
  constexpr double far_out_of_range = 999'999;
  form.default_to_one(slot);
  // For a NaN, fmin() and fmax() return their other operand, so it turns into 999999 and is
  // refused below; std::clamp() would pass it on to the cast. A stored 3.7 is cut to 3.
  const double stored = std::fmax(-far_out_of_range, std::fmin(form[slot], far_out_of_range));
  const auto answer = form.integer(prompt, static_cast<int>(stored));
  if (!answer) return false;
  // Checked in every mode, so a stored number out of range stops a listing as well.
  if (*answer < 1 || *answer > highest) {
    NONFTL(complaint, *answer);
    return false;
  }
  form[slot] = *answer;
  return true;
}

bool PRPSOM(Form& form) {
  // ordinal() would do the same, but only once the vehicle is accepted; done here, an unset path
  // is 1 even if the vehicle is refused.
  form.default_to_one(path);
  if (!ordinal(form, "LANDSAT vehicle ID (1,2,3,4,5)", vehicle, 5,
               "%1% is an illegal vehicle ID.")) {
    return false;
  }
  // The vehicle has to be settled first, as it decides the highest path: 251 for vehicles 1 to 3
  // and 233 for 4 and 5. Path 240 is therefore taken for vehicle 3 and refused for vehicle 4.
  const int paths = form[vehicle] < 4 ? 251 : 233;
  return ordinal(form, MESSUB("Orbital path number (1-%1%)", paths), path, paths,
                 "Path %1% is out of range.");
}

// Takes no line and fills no slot. The reference longitude is set in every mode here, while
// PRPGBG() and PRPAKE() set it only on reading.
bool PRPNZG(Form& /*form*/) {
  PRJSTM(DMSRAD(1730000));
  return true;
}

bool PRPGBG(Form& form) {
  // Packed as degrees, minutes and seconds, two digits each for the last two. The slot takes it as
  // it stands, but PRJSTM() needs it in radians.
  constexpr double two_degrees_west = -20000;
  // A fixed field does not set the reference longitude as a meridian does, so reading has to do it
  // separately.
  if (form.is_reading()) PRJSTM(DMSRAD(two_degrees_west));
  return form.fill({fixed(scale, 0.9996012449264526), fixed(longitude, two_degrees_west),
                    fixed(latitude, 490000), fixed(false_easting, 400'000),
                    fixed(false_northing, -100'000)});
}

bool PRPAKE(Form& form) {
  // PRJD2R() takes plain degrees, not the packed form that DMSRAD() takes.
  if (form.is_reading()) PRJSTM(PRJD2R(-150));
  return true;
}

// Also the middle step of PRPGRN(), so both projections share this prompt.
bool PRPHAM(Form& form) {
  return form.fill({meridian("Longitude of Central Meridian (D M S)", longitude)});
}

// Filled in three steps to put the line of PRPHAM() between the radius and the false origin. The
// radius falls back on 6370997.2 and not on the 6370997.0 of the other spheres, and the false
// origin goes to the slots named in extended_slot.
bool PRPGRN(Form& form) {
  return form.fill({radius("Radius of the Reference Sphere (Meters)", 6370997.2)}) &&
         PRPHAM(form) &&
         form.fill({number("False Easting  (Meters)", extended_slot::false_easting),
                    number("False Northing (Meters)", extended_slot::false_northing)});
}

// Fills the same slots as easting and northing and differs only in the prompts. conic::PRPEDC()
// ends with these lines, too.
bool wide_false_origin(Form& form) {
  return form.fill({number("False easting  (meters)", false_easting),
                    number("False northing (meters)", false_northing)});
}

bool PRPOBM(Form& form) {
  constexpr std::string_view centre_scale = "Scale factor at the projection's center";
  constexpr Field centre = angle("Latitude  of the projection's center (DMS)", latitude);
  // Done ahead of the choice, so that both types offer 1 on reading; the scale is then 1 even if
  // the choice fails.
  if (!form.fill({preset(scale, 1)})) return false;
  // The last argument makes an illegal type an INFORM, where PRPHOM() issues a NONFTL. The form
  // fails either way.
  const int type = form.choose({two_types, by_azimuth, {0, 1}, "Illegal projection type.", false});
  if (type == 1) {
    return form.fill(
               {factor(centre_scale, scale), centre,
                angle("Longitude of 1st point on the central line (DMS)", first_longitude),
                angle("Latitude  of 1st point on the central line (DMS)", first_latitude),
                angle("Longitude of 2nd point on the central line (DMS)", second_longitude),
                angle("Latitude  of 2nd point on the central line (DMS)", second_latitude)}) &&
           wide_false_origin(form);
  }
  // The scale is a plain number here but a factor in type 1, so it goes through PRPVAL() in one
  // and PRPSCL() in the other.
  return type == 2 &&
         form.fill({number(centre_scale, scale),
                    angle("Longitude of the projection's center (DMS)", longitude), centre,
                    number("Azimuth at the projection's center", azimuth)}) &&
         wide_false_origin(form);
}

}  // namespace standard

namespace extended {

using namespace extended_slot;

constexpr Field easting = number("False easting (meters)", false_easting);
constexpr Field northing = number("False northing (meters)", false_northing);
// Being a standing meridian, this sets the reference longitude in every mode, so merely listing a
// definition changes that shared state.
constexpr Field central_meridian = standing_meridian("Longitude of central meridian", longitude);
constexpr Field centre_meridian = standing_meridian("Longitude of projection center", longitude);
constexpr Field standard_parallel = angle("Latitude of standard parallel", latitude);
constexpr Field scale_factor = factor("Scale factor", scale);

bool stereographic(Form& form) {
  struct View {
    TokenCode code;
    std::string_view text;
    double stored;
  };
  // The order matters: the index worked out below counts on south, equatorial and north standing
  // at 0, 1 and 2.
  constexpr std::array<View, 3> views{{{word::south_pole, "SOUTHPOLE", -1},
                                       {word::equatorial, "EQUATORIAL", 0},
                                       {word::north_pole, "NORTHPOLE", 1}}};
  if (!form.fill({central_meridian, angle("Latitude of projection's center", latitude)})) {
    return false;
  }
  // Only the sign of the stored view counts: -1 gives index 0, 0 gives 1 and 1 gives 2. Any other
  // value also lands inside the array.
  const View& now = views[form[view] == 0 ? 1 : form[view] < 0 ? 0 : 2];
  const auto answer = form.keyword("View <EQUATORIAL | NORTHPOLE | SOUTHPOLE>", now.code, now.text);
  if (!answer) return false;
  const auto* chosen = std::ranges::find(views, *answer, &View::code);
  if (chosen != views.end()) form[view] = chosen->stored;
  // The scale is given in one way only. An equatorial view takes its centre latitude as that of
  // true scale and asks for a factor, offering 1 on reading; a polar view asks for the latitude of
  // true scale and has its factor fixed at 1.
  if (answer == word::equatorial) {
    return form.fill({fixed(true_scale_latitude, form[latitude]), preset(scale, 1), scale_factor});
  }
  return form.fill({angle(standard_parallel.prompt, true_scale_latitude), fixed(scale, 1)});
}

bool PRPSTE(Form& form) {
  // A reference into the definition, so the answer changes the projection itself and not just a
  // parameter.
  Code& code = form.definition().projection;
  const auto type = form.integer(two_types, code == Code::spherical_stereographic ? 1 : 2);
  if (!type) return false;
  if (type != 1 && type != 2) {
    NONFTL("Bad projection type.");
    return false;
  }
  // Set before any further line, because exchange() looks at the projection for each angle to tell
  // how it is stored.
  code = type == 1 ? Code::spherical_stereographic : Code::stereographic;
  return type == 1 ? standard::spherical_stereographic(form) : stereographic(form);
}

bool PRPOOM(Form& form) {
  constexpr Field centre_scale = factor("Scale factor at center of projection", scale);
  // The choice knows only 1 and -1, so an unset 0 would be refused when listed or written. Turned
  // into 1, it stands for type 1, two points.
  form.default_to_one(variant);
  const int type = form.choose({two_types, variant, {1, -1}, "Illegal projection type."});
  if (type == 1) {
    return form.fill(
        {centre_scale, angle("Latitude of origin of projection", centre_latitude),
         angle("Longitude of 1st point of central line of projection", longitude),
         angle("Latitude of 1st point of central line of projection", latitude),
         angle("Longitude of 2nd point of central line of projection", second_longitude),
         angle("Latitude of 2nd point of central line of projection", second_latitude), easting,
         northing});
  }
  return type == 2 &&
         form.fill({centre_scale, angle("Longitude of projection's origin", centre_longitude),
                    angle("Latitude of projection's origin", centre_latitude),
                    number("Azimuth at center of projection", azimuth), easting, northing});
}

// Also the opening lines of PRPCHA(), which adds a third point.
bool PRPTPE(Form& form) {
  return form.fill({angle("Longitude of point A", longitude),
                    angle("Latitude of point A", latitude),
                    angle("Longitude of point B", second_longitude),
                    angle("Latitude of point B", second_latitude)});
}

bool PRPCHA(Form& form) {
  if (!PRPTPE(form) || !form.fill({angle("Longitude of point C", third_longitude),
                                   angle("Latitude of point C", third_latitude)})) {
    return false;
  }
  // Map coordinates are asked for only while PRJGC1() gives the input side; otherwise the form is
  // complete after the three points. They fill six slots in a row, X before Y, so the Y of point B
  // is at map_points + 3.
  return PRJGC1() != Side::input || form.fill({number("X coordinate of point A", map_points),
                                               number("Y coordiante of point A", map_points + 1),
                                               number("X coordinate of point B", map_points + 2),
                                               number("Y coordinate of point B", map_points + 3),
                                               number("X coordinate of point C", map_points + 4),
                                               number("Y coordinate of point C", map_points + 5)});
}

// One line serves all the projections that routine_of() sends here, so a new line would appear in
// each of them.
bool PRPGAL(Form& form) { return form.fill({centre_meridian}); }

bool PRPROB(Form& form) {
  return form.fill({central_meridian, number("false easting (meters)", false_easting),
                    number("false northing (meters)", false_northing)});
}

bool PRPCYL(Form& form) {
  constexpr std::string_view complaint = "Bad projection type.";
  form.default_to_one(scale);
  // Type 1 has no line for the scale and fixes it at 1, so a different scale would be lost without
  // a word; it is refused instead. An unset scale has just become 1 and passes, while 0.5 with
  // variant 0 does not.
  if (!form.is_reading() && form[variant] == 0 && form[scale] != 1) {
    NONFTL(complaint);
    return false;
  }
  // Here 0 is a real answer, type 1, so the variant gets no default as it does in PRPOOM(). Type 2
  // is stored as 1 and type 3 as -1.
  switch (form.choose({"Projection type < 1 | 2 | 3 >", variant, {0, 1, -1}, complaint})) {
    case 1: return form.fill({central_meridian, standard_parallel, fixed(scale, 1)});
    case 2:
      return form.fill({angle("Longitude of 1st point", longitude),
                        angle("Latitude of 1st point", latitude),
                        angle("Longitude of 2nd point", second_longitude),
                        angle("Latitude of 2nd point", second_latitude), scale_factor});
    case 3:
      return form.fill(
          {standing_meridian("Longitude of the center of projection", centre_longitude),
           angle("Latitude of the center of projection", centre_latitude),
           number("Azimuth", azimuth), scale_factor});
    default: return false;
  }
}

bool PRPOSC(Form& form) {
  // One parallel is stored as 1 and two as -1, so an unset 0 is taken for one parallel.
  form.default_to_one(variant);
  const int parallels =
      form.choose({parallel_count, variant, {1, -1}, "Illegal number of parallels."});
  if (parallels == 1) return form.fill({centre_meridian, standard_parallel});
  // The first of two parallels uses the same slot as a single one.
  return parallels == 2 &&
         form.fill({centre_meridian, angle("Latitude of 1st standard parallel", latitude),
                    angle("Latitude of 2nd standard parallel", second_latitude)});
}

bool PRPTIM(Form& form) {
  return form.fill(
      {radius("Radius of the sphere of reference in meters"), centre_meridian, easting, northing});
}

// Serves two projections, and the latitude has no limit for either.
bool PRPBON(Form& form) {
  return form.fill(
      {centre_meridian, angle("Latitude of projection center", latitude), easting, northing});
}

bool PRPRSO(Form& form) {
  const int area = form.choose(
      {"Enter: Brunei (1) or Malaysia (2) > ", variant, {1, 2}, "Illegal option, must be 1 or 2"});
  // After a success this repeats what choose() has stored. After a failure it puts 0 in the slot,
  // which is neither area, so no earlier choice survives.
  form[variant] = area;
  return area != 0;
}

// The origin is a pair of plain angles, so the reference longitude is not set from it.
bool PRPLOC(Form& form) {
  return form.fill({angle("Longitude of the Origin (D M S)", centre_longitude),
                    angle("Latitude  of the Origin (D M S)", centre_latitude)});
}

}  // namespace extended

namespace conic {

using namespace conic_slot;

// Stores 0 for one parallel and 1 for two. It has to run before parallels() and check_parallels(),
// which both go by that slot.
bool count_parallels(Form& form) {
  return form.choose({parallel_count,
                      two_parallels,
                      {0, 1},
                      "Invalid number of standard parallels.",
                      false}) != 0;
}

bool origin(Form& form) {
  return form.fill({standing_meridian("Longitude of the central meridian (DMS)", longitude),
                    angle("Latitude  of the origin (DMS)", latitude)});
}

// With one parallel the second slot is neither asked for nor cleared, so it may hold an old value.
bool parallels(Form& form) {
  if (form[two_parallels] == 0) {
    return form.fill({angle("Latitude  of the standard parallel (DMS)", first_parallel)});
  }
  return form.fill({angle("Latitude  of the 1st standard parallel (DMS)", first_parallel),
                    angle("Latitude  of the 2nd standard parallel (DMS)", second_parallel)});
}

/// A cone needs parallels short of the poles that are not equally far from the equator.
bool check_parallels(Form& form) {
  // The slots are compared with pi / 2 as they stand, so the conics that use this check must keep
  // their parallels in radians.
  const double first = std::abs(form[first_parallel]);
  // A single parallel is paired with the equator, and a leftover second value is ignored. The test
  // below then comes down to the parallel not being the equator itself.
  const double second = form[two_parallels] == 0 ? 0 : std::abs(form[second_parallel]);
  // Parallels at 0.5 and 0.8 pass. 0.5 and -0.5 are refused, since their distances from the
  // equator are equal, and so is a single parallel at 0.
  if (std::max(first, second) < std::numbers::pi / 2 &&
      std::abs(first - second) > std::numeric_limits<double>::epsilon()) {
    return true;
  }
  INFORM("Invalid standard parallel(s).");
  return false;
}

// The parallels are checked last and in every mode, so a bad pair makes a listing fail after its
// lines have gone through.
bool PRPSCN(Form& form) {
  return count_parallels(form) && origin(form) && parallels(form) && check_parallels(form);
}

bool PRPEDC(Form& form) {
  // wide_false_origin() fills the slots of standard_slot, which is right for a conic only while
  // the two layouts agree.
  static_assert(false_easting == standard_slot::false_easting);
  // The check directly follows the parallels, so a bad pair stops the form before the origin is
  // asked for. When values are only shown it is skipped, and the remaining lines still appear.
  return count_parallels(form) && parallels(form) &&
         (!form.is_checking() || check_parallels(form)) && origin(form) &&
         standard::wide_false_origin(form);
}

}  // namespace conic

using Routine = bool (*)(Form&);

// Maps a projection to the routine that fills its lines; PRJPAR() calls it once, before anything
// is read. A new projection needs a case here, or it fails without a message.
Routine routine_of(Code code) {
  switch (code) {
    case Code::geographic:
    case Code::state_plane:
    case Code::bipolar_oblique:
    case Code::extended_gnomonic:
    case Code::alaska_grid:
    case Code::unknown:
    case Code::geocentric: return no_lines;
    case Code::utm: return standard::PRPUTM;
    case Code::albers:
    case Code::lambert: return standard::PRPALB;
    case Code::mercator:
    case Code::polar: return standard::PRPMER;
    case Code::polyconic: return standard::PRPPLY;
    case Code::old_equidistant: return standard::PRPEQD;
    case Code::transverse: return standard::PRPTRM;
    // Both codes share a routine because its first line decides between them and may replace one
    // with the other.
    case Code::spherical_stereographic:
    case Code::stereographic: return extended::PRPSTE;
    case Code::lambert_azimuthal:
    case Code::azimuthal:
    case Code::gnomonic:
    case Code::orthographic: return standard::PRPLAZ;
    case Code::perspective: return standard::PRPPSP;
    case Code::sinusoidal:
    case Code::miller:
    case Code::old_grinten: return standard::PRPSIN;
    case Code::equirectangular: return standard::PRPEQR;
    case Code::hotine: return standard::PRPHOM;
    case Code::old_oblique_mercator: return extended::PRPOOM;
    case Code::chamberlin: return extended::PRPCHA;
    case Code::two_point_equidistant: return extended::PRPTPE;
    case Code::eckert4:
    case Code::mollweide:
    case Code::eckert6:
    case Code::craster_parabolic:
    case Code::old_hammer_aitoff:
    case Code::gall_stereographic:
    case Code::flat_polar_quartic: return extended::PRPGAL;
    case Code::robinson: return extended::PRPROB;
    case Code::cylindrical: return extended::PRPCYL;
    case Code::old_simple_conic: return extended::PRPOSC;
    case Code::universal_polar: return standard::PRPUPS;
    case Code::space_oblique_mercator: return standard::PRPSOM;
    case Code::times: return extended::PRPTIM;
    case Code::bonne:
    case Code::cassini: return extended::PRPBON;
    case Code::new_zealand_grid: return standard::PRPNZG;
    case Code::great_britain_grid: return standard::PRPGBG;
    case Code::rso: return extended::PRPRSO;
    case Code::alaska_e: return standard::PRPAKE;
    case Code::local: return extended::PRPLOC;
    case Code::grinten: return standard::PRPGRN;
    case Code::hammer_aitoff: return standard::PRPHAM;
    case Code::oblique_mercator: return standard::PRPOBM;
    case Code::simple_conic: return conic::PRPSCN;
    case Code::equidistant_conic: return conic::PRPEDC;
    default: return nullptr;
  }
}

/// After the others, what is left of the last line is a comment and is dropped.
constexpr std::array leave_line_alone{
    Code::geographic,  Code::utm,     Code::state_plane, Code::new_zealand_grid,
    Code::alaska_grid, Code::unknown, Code::alaska_e,    Code::great_britain_grid,
    Code::geocentric};

}  // namespace

// Finds the routine for the projection and runs it on a form over the caller's definition, which
// is changed in place and keeps what was filled before a failure.
Status PRJPAR(Definition& definition, ParameterChannel channel) {
  const Routine routine = routine_of(definition.projection);
  if (routine == nullptr) return Status::failed;
  Form form(definition, channel);
  const bool filled = routine(form);
  // Looks at the projection again after the routine, which may have changed it in PRPSTE(). The
  // rest of the line is dropped whether or not the form was filled, so a failure does not leave it
  // for the next reader.
  if ((form.is_reading() || prjcmn().edition == Edition::definitions_only) &&
      std::ranges::count(leave_line_alone, definition.projection) == 0) {
    PRSCLK();
    LINPTE(LINGET());
  }
  return status_of(filled);
}

}  // namespace zor::project
