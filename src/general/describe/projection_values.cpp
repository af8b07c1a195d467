/*
 * Keeps the projection definition of the dataset last described and answers questions about it as
 * short texts. General items, such as the units or the datum, come straight from the definition.
 * Parameter items are worked out anew for each question, first from a table that says which
 * numbered parameter fills which item for a projection code, then from a switch for projections
 * whose items depend on parameter values. The definition can also be sent to another process and
 * read back, for which the send and receive functions must agree item by item.
 */
#include "general/describe/projection_values.h"

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/message_text.h"
#include "platform/vkbase/streams.h"
#include "project/definition/angles.h"
#include "project/definition/codes.h"
#include "project/definition/state.h"
#include "support/text.h"

namespace zor::describe {
namespace {

using project::Definition;
using project::ProjectionCode;

struct Kept {
  Definition definition{};
  bool is_set = false;
};

// One definition for the process, replaced as a whole by `keep_projection`. The text getters do
// not look at `is_set`; a caller asks `RPPSET` for that.
Kept kept;

constexpr std::size_t item_width = 15;
// Travels in place of the projection code when nothing has been kept, so the set flag needs no
// word of its own.
constexpr std::int32_t no_projection = -1;

// How the parameter is stored, and so how it is turned into text: an angle packed as degrees,
// minutes and seconds, an angle in radians, or a plain number.
enum class Form { dms, rad, num };

/// An item filled from parameter `parameter` (from 1) in a form.
struct Fill {
  ProjectionItem item;
  Form form;
  int parameter;
};

using enum ProjectionItem;
using enum Form;

// The false origin sits in parameters 7 and 8 for some projections and in 10 and 11 for others,
// hence two pairs.
constexpr std::array false_origin{Fill{false_easting, num, 7}, Fill{false_northing, num, 8}};
constexpr std::array false_origin_far{Fill{false_easting, num, 10}, Fill{false_northing, num, 11}};

// A projection code stands in at most one group. A code in no group gets only what `fill_special`
// adds, and blanks if that adds nothing.
struct Layout {
  std::vector<int> projections;
  std::vector<Fill> fills;
};

/// The parameters shown for each group of projection codes.
const std::vector<Layout> layouts = {
    {{3, 4},
     {{standard_parallel_1, dms, 3},
      {standard_parallel_2, dms, 4},
      {central_meridian, dms, 5},
      {latitude_of_origin, dms, 6},
      false_origin[0],
      false_origin[1]}},
    {{5, 6},
     {{central_meridian, dms, 5}, {true_latitude, dms, 6}, false_origin[0], false_origin[1]}},
    {{7},
     {{central_meridian, dms, 5}, {latitude_of_origin, dms, 6}, false_origin[0], false_origin[1]}},
    {{8},
     {{standard_parallel_1, dms, 3},
      {central_meridian, dms, 5},
      {latitude_of_origin, dms, 6},
      false_origin[0],
      false_origin[1]}},
    {{9},
     {{scale, num, 3},
      {central_meridian, dms, 5},
      {latitude_of_origin, dms, 6},
      false_origin[0],
      false_origin[1]}},
    {{10},
     {{radius, num, 1},
      {longitude_of_origin, rad, 5},
      {latitude_of_origin, rad, 6},
      false_origin[0],
      false_origin[1]}},
    {{11, 12, 13, 14},
     {{radius, num, 1},
      {longitude_of_origin, dms, 5},
      {latitude_of_origin, dms, 6},
      false_origin[0],
      false_origin[1]}},
    {{15},
     {{radius, num, 1},
      {height, num, 3},
      {longitude_of_origin, dms, 5},
      {latitude_of_origin, dms, 6},
      false_origin[0],
      false_origin[1]}},
    {{16, 18}, {{radius, num, 1}, {central_meridian, dms, 5}, false_origin[0], false_origin[1]}},
    {{17},
     {{radius, num, 1},
      {central_meridian, dms, 5},
      {standard_parallel_1, dms, 6},
      false_origin[0],
      false_origin[1]}},
    {{23},
     {{longitude_1, rad, 3},
      {latitude_1, rad, 4},
      {longitude_2, rad, 5},
      {latitude_2, rad, 6},
      {longitude_3, rad, 8},
      {latitude_3, rad, 9}}},
    {{25},
     {{longitude_1, rad, 3}, {latitude_1, rad, 4}, {longitude_2, rad, 5}, {latitude_2, rad, 6}}},
    {{26, 28, 31, 33, 35, 37}, {{longitude_of_origin, rad, 3}}},
    {{29}, {{central_meridian, rad, 3}, false_origin_far[0], false_origin_far[1]}},
    {{39}, {{vehicle, num, 3}, {path, num, 4}}},
    {{40},
     {{radius, num, 1}, {longitude_of_origin, rad, 3}, false_origin_far[0], false_origin_far[1]}},
    {{41, 46},
     {{longitude_of_origin, rad, 3},
      {latitude_of_origin, rad, 4},
      false_origin_far[0],
      false_origin_far[1]}},
    {{50}, {{longitude_of_origin, rad, 8}, {latitude_of_origin, rad, 9}}},
    {{51},
     {{radius, num, 1}, {central_meridian, rad, 5}, false_origin_far[0], false_origin_far[1]}},
    {{52}, {{central_meridian, rad, 5}}},
    {{54, 55},
     {{central_meridian, rad, 3}, {latitude_of_origin, rad, 4}, {standard_parallel_1, rad, 5}}},
};

using Items = std::map<int, std::string>;

double parameter(int number) {
  // Parameters are counted from 1 here and from 0 in the array, so parameter 7 is element 6; `at`
  // throws for a number outside the array.
  return kept.definition.parameters.at(static_cast<std::size_t>(number) - 1);
}

void fill(Items& items, const Fill& how) {
  const double value = parameter(how.parameter);
  // Assigning through the key lets a later fill replace an earlier one for the same item.
  items[static_cast<int>(how.item)] = how.form == dms   ? RPPDMS(value)
                                      : how.form == rad ? RPPRAD(value)
                                                        : RPPNUM(value);
}

void fill(Items& items, std::initializer_list<Fill> fills) {
  for (const Fill& how : fills)
    fill(items, how);
}

void set_type(Items& items, int type) {
  items[static_cast<int>(ProjectionItem::type)] = std::to_string(type);
}

/// The projections whose items depend on their parameters.
void fill_special(Items& items, int code) {
  switch (code) {
    case 8:
      // The table already gives the first parallel from parameter 3; the second is shown only when
      // parameter 9 is not zero.
      if (parameter(9) != 0) fill(items, {{standard_parallel_2, dms, 4}});
      break;
    case 10: set_type(items, 1); break;
    case 30:
      // Parameter 15 picks the variant: 0 gives type 1 with a meridian and a parallel, 1 gives
      // type 2 with two points and a scale, and any other value gives type 3 with one point, an
      // azimuth and a scale.
      if (parameter(15) == 0) {
        set_type(items, 1);
        fill(items, {{central_meridian, rad, 3}, {standard_parallel_1, rad, 4}});
      } else if (parameter(15) == 1) {
        set_type(items, 2);
        fill(items, {{longitude_1, rad, 3},
                     {latitude_1, rad, 4},
                     {longitude_2, rad, 5},
                     {latitude_2, rad, 6},
                     {scale, num, 7}});
      } else {
        set_type(items, 3);
        fill(items, {{longitude_of_origin, rad, 8},
                     {latitude_of_origin, rad, 9},
                     {azimuth, num, 12},
                     {scale, num, 7}});
      }
      break;
    case 32:
      set_type(items, 2);
      fill(items, {{central_meridian, rad, 3}, {latitude_of_origin, rad, 4}});
      // Parameter 5 decides which of two items exists: the parallel from parameter 6, or the scale
      // from parameter 7. The other one stays blank.
      fill(items, parameter(5) != 0 ? Fill{standard_parallel_1, rad, 6} : Fill{scale, num, 7});
      break;
    case 53:
      // Parameter 13 chooses between a line through two points and a point with an azimuth. The
      // items after the branch are common to both.
      if (parameter(13) == 0) {
        set_type(items, 1);
        fill(items, {{longitude_1, rad, 9},
                     {latitude_1, rad, 10},
                     {longitude_2, rad, 11},
                     {latitude_2, rad, 12}});
      } else {
        set_type(items, 2);
        fill(items, {{longitude_of_origin, rad, 5}, {azimuth, rad, 4}});
      }
      fill(items,
           {{scale, num, 3}, {latitude_of_origin, rad, 6}, false_origin[0], false_origin[1]});
      break;
    case 54:
    case 55:
      if (parameter(15) != 0) fill(items, {{standard_parallel_2, rad, 6}});
      // Codes 54 and 55 share their table entry, but only 55 has a false origin, so it is added
      // here.
      if (code == 55) fill(items, {false_origin[0], false_origin[1]});
      break;
    default: break;
  }
}

Items parameter_items() {
  Items items;
  const int code = static_cast<int>(kept.definition.projection);
  for (const Layout& layout : layouts) {
    if (std::ranges::find(layout.projections, code) == layout.projections.end()) continue;
    for (const Fill& how : layout.fills)
      fill(items, how);
  }
  // This runs after the table because it completes the entries of codes 8, 10, 54 and 55; codes
  // 30, 32 and 53 have no table entry and get all their items here.
  fill_special(items, code);
  return items;
}

std::string word(project::KeywordText text) { return std::string(text.text); }

std::string datum_text(const Definition& definition) {
  using project::Datum;
  switch (definition.datum) {
    case Datum::not_given: return "";
    // This name and the shift values below are read from the project state at the time of the
    // question, not from the kept definition.
    case Datum::named: return project::prjcmn().datum_name;
    case Datum::user_defined: {
      const auto& shift = project::prjcmn().datum(project::Side::input).shift;
      // As messages show reals, with the places of &FORMAT.
      return MESSUB("USER_DEFINED %1% %2% %3% %4% %5% %6% %7%", shift[0], shift[1], shift[2],
                    shift[3], shift[4], shift[5], shift[6]);
    }
    case Datum::nad27_cnt: return "NAD27 CNT";
    case Datum::nad83_cnt: return "NAD83 CNT";
    default: return word(project::PRJTXT(definition.datum));
  }
}

/// The items that stay blank while the projection is unknown.
std::string known_projection_item(const Definition& d, ProjectionItem item) {
  switch (item) {
    case ProjectionItem::name: return word(project::PRJTXT(d.projection));
    case ProjectionItem::datum: return datum_text(d);
    case ProjectionItem::units: return word(project::PRJTXT(d.units));
    // A distance is told only when its switch is on, even if the definition holds one.
    case ProjectionItem::densify: return d.densify ? RPPNUM(d.densify_distance) : "";
    case ProjectionItem::generalize: return d.generalize ? RPPNUM(d.generalize_distance) : "";
    case ProjectionItem::spheroid: return word(project::PRJTXT(d.spheroid));
    case ProjectionItem::x_shift: return RPPNUM(d.x_shift);
    case ProjectionItem::y_shift: return RPPNUM(d.y_shift);
    case ProjectionItem::z_units: return word(project::PRJTXT(d.z_units));
    default: return "";  // The flip and the format are never told.
  }
}

std::string general_item(int code) {
  const Definition& d = kept.definition;
  const int projection = static_cast<int>(d.projection);
  switch (const auto item = static_cast<ProjectionItem>(code)) {
    case ProjectionItem::fips_zone:
      // The stored zone carries an offset when it is a FIPS zone; the offset is taken off again
      // for the answer. A zone at or below the offset is no FIPS zone and leaves this item blank.
      return projection == 2 && d.zone > project::fips_zone_offset
                 ? std::to_string(d.zone - project::fips_zone_offset)
                 : "";
    case ProjectionItem::quadrant: return projection == 0 ? word(project::PRJTXT(d.quadrant)) : "";
    case ProjectionItem::zone:
      // Zones above 9999 are left blank here.
      return (projection == 1 || projection == 2) && d.zone <= 9999 ? std::to_string(d.zone) : "";
    // The three items above test the projection code themselves; the rest are blank as long as the
    // projection is unknown.
    default: return d.projection == ProjectionCode::unknown ? "" : known_projection_item(d, item);
  }
}

}  // namespace

// If the definition cannot be read, a fresh one replaces whatever the failed call may have filled
// in. It is kept as set all the same, so `RPPSET` answers true after this call either way.
void RPTPRJ(std::string_view name, project::DatasetKind kind) {
  Definition definition;
  if (project::PRJGET(name, kind, definition) != Status::ok) {
    definition = Definition{};
  }
  keep_projection(definition, true);
}

bool RPPSET() { return kept.is_set; }

std::string RPPCHR(int code) {
  // A code outside both ranges leaves this empty and is no error, unlike the getters of the
  // dataset blocks, which end the program.
  std::string text;
  if (code >= 1 && code <= 14) {
    text = general_item(code);
  } else if (code >= 101 && code <= 121) {
    const Items items = parameter_items();
    if (const auto found = items.find(code); found != items.end()) text = found->second;
  }
  // Only the parameter items are cut to 15 characters; general items, such as a user-defined datum
  // with its seven numbers, keep their full length.
  return text.substr(0, std::min(text.size(), code > 100 ? item_width : text.size()));
}

// Splits an angle packed as degrees * 10000 + minutes * 100 + seconds. For 453015.5 the steps give
// 45 degrees, 30 minutes and 15.5 seconds, and the text "45 30 15.5000".
std::string RPPDMS(double packed) {
  const double a = std::fabs(packed);
  auto degrees = static_cast<long long>(a / 10000);
  auto minutes = static_cast<long long>((a - static_cast<double>(degrees) * 10000) / 100);
  double seconds = a - static_cast<double>(degrees) * 10000 - static_cast<double>(minutes) * 100;
  // A fraction that would round up to a full second is carried before formatting. For 295959.99995
  // the seconds become 60, the minutes then 60 and the degrees 30, so the text is "30 00 00.0000"
  // and not one with 60 in it.
  if (seconds - std::trunc(seconds) > 0.9999) seconds = std::trunc(seconds) + 1;
  // The exact comparison works because the line above yields a whole number.
  if (seconds == 60) {
    seconds = 0;
    ++minutes;
  }
  if (minutes == 60) {
    minutes = 0;
    ++degrees;
  }
  const auto whole = static_cast<long long>(seconds);
  const auto fraction =
      static_cast<long long>(std::round((seconds - static_cast<double>(whole)) * 10000));
  // The sign is kept apart from the degrees, as it would be lost when they are 0: -3000 gives "-0
  // 30 00.0000".
  const std::string sign = packed < 0 ? "-" : "";
  return fmt::format("{}{} {:02} {:02}.{:04}", sign, degrees, minutes, whole,
                     std::min(fraction, 9999LL));
}

// Goes by way of the packed form, so both kinds of angle get the same carrying and layout.
std::string RPPRAD(double radians) { return RPPDMS(project::RADDMS(radians)); }

std::string RPPNUM(double value) {
  // Numbers are cut as text at 15 characters, not rounded to fit.
  return MESSUB("%1%", MessageValue(value)).substr(0, item_width);
}

// The reference is to the kept definition itself, so what it shows changes with the next one that
// is kept.
const Definition& kept_projection() { return kept.definition; }

void send_projection() {
  const Definition& d = kept.definition;
  for (const double real : {d.x_shift, d.y_shift, d.units_factor, d.z_units_factor})
    SWRITE(real);
  for (const double parameter : d.parameters)
    SWRITE(parameter);
  SWRITE(d.densify_distance);
  SWRITE(d.generalize_distance);
  // The other fields are sent even when nothing is set, so the stream has the same layout in both
  // cases and the receiver need not branch.
  const auto code = kept.is_set ? static_cast<std::int32_t>(d.projection) : no_projection;
  // `receive_projection` picks these up by position, the projection code as element 1; a new word
  // has to go into both functions and into the size of the array there.
  const std::array words{static_cast<std::int32_t>(d.quadrant),
                         code,
                         d.zone,
                         static_cast<std::int32_t>(d.units),
                         static_cast<std::int32_t>(d.z_units),
                         static_cast<std::int32_t>(d.spheroid),
                         d.densify ? 1 : 0,
                         d.generalize ? 1 : 0,
                         static_cast<std::int32_t>(d.datum),
                         static_cast<std::int32_t>(d.flip)};
  SWRITE(words);
  stream_write_bytes(padded(d.z_units_name, project::z_units_name_width));
  stream_write_bytes(padded(d.format, project::format_width));
}

void receive_projection() {
  // Everything is read into a local definition first, and the kept one is replaced only at the
  // end.
  Definition d;
  for (double* real : {&d.x_shift, &d.y_shift, &d.units_factor, &d.z_units_factor})
    *real = SREAD<double>().value_or(0);
  for (double& parameter : d.parameters)
    parameter = SREAD<double>().value_or(0);
  d.densify_distance = SREAD<double>().value_or(0);
  d.generalize_distance = SREAD<double>().value_or(0);
  std::array<std::int32_t, 10> words{};
  static_cast<void>(SREAD(words));
  d.quadrant = static_cast<project::Quadrant>(words[0]);
  d.projection = static_cast<ProjectionCode>(words[1]);
  d.zone = words[2];
  d.units = static_cast<project::Units>(words[3]);
  d.z_units = static_cast<project::ZUnits>(words[4]);
  d.spheroid = static_cast<project::Spheroid>(words[5]);
  d.densify = words[6] == 1;
  d.generalize = words[7] == 1;
  d.datum = static_cast<project::Datum>(words[8]);
  d.flip = static_cast<project::Flip>(words[9]);
  // The two texts were written one after the other in fixed widths, so they can be read in one
  // piece and split at the first width.
  const auto texts = stream_read_bytes(project::z_units_name_width + project::format_width);
  // Missing texts are tolerated here: the unit name and the format keep their defaults.
  if (texts) {
    d.z_units_name = trim_right(texts->substr(0, project::z_units_name_width));
    d.format = trim_right(texts->substr(project::z_units_name_width));
  }
  keep_projection(d, words[1] != no_projection);
}

// The one place that changes the kept projection, so the definition and its flag change together.
void keep_projection(const Definition& definition, bool is_set) {
  kept.definition = definition;
  kept.is_set = is_set;
}

}  // namespace zor::describe
