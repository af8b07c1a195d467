/*
 * Holds the accepted forms of the parser's keywords in one constant table and prints those of a
 * single keyword on request. The lookup goes by token code and the printing line by line, so a new
 * form needs only a new table row.
 */
#include "project/files/usage.h"

#include <array>
#include <string_view>

#include "platform/vkbase/messages.h"
#include "project/definition/words.h"
#include "support/text.h"

namespace zor::project {
namespace {

// `command` is the name shown to the user, and `lines` holds the values it takes, with a newline
// wherever the message has to be broken.
struct Usage {
  TokenCode keyword;
  std::string_view command;
  std::string_view lines;
};

// A keyword with several forms has a row for each, as DATUM has, and they are reported in table
// order. Continuation lines begin with blanks so that their words stand under the first word after
// the bracket.
constexpr auto usages = std::to_array<Usage>({
    {word::flip, "FLIP", "<NO | YES>"},
    {word::x_shift, "XSHIFT", "<distance>"},
    {word::y_shift, "YSHIFT", "<distance>"},
    {word::quadrant, "QUADRANT", "<NE | SE | SW | NW>"},
    {word::projection, "PROJECTION",
     "< UNKNOWN | ALASKA_E | ALASKA_GRID | ALBERS |\n"
     "  AZIMUTHAL | BIPOLAR_OBLIQUE | BONNE | CASSINI |\n"
     "  CHAMBERLIN | CRASTER_PARABOLIC | CYLINDRICAL |\n"
     "  ECKERT4 | ECKERT6 | EQUIDISTANT |\n"
     "  EQUIRECTANGULAR | FLAT_POLAR_QUARTIC |\n"
     "  GALL_STEREOGRAPHIC | GEOCENTRIC | GEOGRAPHIC |\n"
     "  GNOMONIC | GREATBRITAIN_GRID | GRINTEN |\n"
     "  HAMMER-AITOFF | LAMBERT | LAMBERT_AZIMUTH |\n"
     "  LOCAL | MERCATOR | MILLER | MOLLWEIDE |\n"
     "  NEWZEALAND_GRID | OBLIQUE_MERCATOR |\n"
     "  ORTHOGRAPHIC | PERSPECTIVE | POLAR |\n"
     "  POLYCONIC | ROBINSON | RSO | SIMPLE_CONIC |\n"
     "  SINUSOIDAL | SPACE_OBLIQUE_MERCATOR |\n"
     "  STATEPLANE | STEREOGRAPHIC | TIMES |\n"
     "  TRANSVERSE | TWO_POINT_EQUIDISTANT |\n"
     "  UNIVERSAL_POLAR_STEREOGRAPHIC | UTM >"},
    {word::densify, "DENSIFY", "<NO | distance>"},
    {word::generalize, "GENERALIZE", "<NO | distance>"},
    {word::zone, "ZONE", "<zone number>"},
    {word::fips_zone, "FIPSZONE", "<zone_number>"},
    {word::units, "UNITS",
     "<DD | RADIANS | FEET | METERS | DS | DM |\n"
     " DMS | Units_per_meter >"},
    {word::z_units, "ZUNITS", "< NO | METERS | FEET | Units_per_meter | Other >"},
    {word::spheroid, "SPHEROID",
     "< AIRY | AUSTRALIAN | BESSEL | CLARKE1866 |\n"
     "  CLARKE1880 | EVEREST | EVEREST1956 | EVEREST1969 |\n"
     "  EVEREST_SS | FISCHER1960 | FISCHER1968 | GRS80 |\n"
     "  HAYFORD | HAYFORD1909 | HELMERT1906 | HOUGH |\n"
     "  INT1909 | INT1924 | INT1967 | KRASOVSKY |\n"
     "  MERCURY1960 | MERCURY1968 | MODAIRY | MODEVEREST |\n"
     "  MODIFIEDFISCHER1960 | NAD83 | SEASIA | SPHERE |\n"
     "  SOUTHAMERICAN1969 | WALBECK | WGS66 | WGS72 |\n"
     "  WGS84 >"},
    {word::datum, "DATUM", "<name> {method}"},
    {word::datum, "DATUM", "USER_DEFINED <dx dy dz> {rx ry rz ds}"},
    {word::format, "FORMAT", "<format descriptor>"},
    {word::show, "SHOW",
     "<PROJECTION | UNITS | SPHEROID | ZONE | FIPSZONE |\n"
     " XSHIFT | YSHIFT | DATUM | QUADRANT | FORMAT |\n"
     " PARAMETERS | DENSIFY | GENERALIZE | FLIP | ZUNITS >"},
    {word::parameters, "PARAMETERS", "{semi-major axis} {semi-minor axis}"},
});

}  // namespace

// A code without a row reports nothing.
void report_usage(TokenCode keyword) {
  for (const Usage& usage : usages) {
    // The search goes on after a match, since a later row may hold another form of the same
    // keyword.
    if (usage.keyword != keyword) continue;
    MESCMD(usage.command);
    // Starts again with `USAGE` for each row; lines after the first go to `USAGEC`. For UNITS,
    // `USAGE` gets the line from DD to DM and `USAGEC` the one with DMS.
    auto report = USAGE;
    for (const std::string_view line : split(usage.lines, '\n')) {
      report(line);
      report = USAGEC;
    }
  }
}

}  // namespace zor::project
