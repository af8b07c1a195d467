/*
 * Finds the keyword for a numeric code of a projection definition. Each typed PRJTXT overload
 * passes its code through keyword_of to the general PRJTXT, which picks the table for the kind and
 * lets look_up search it. The tables are constant and the texts are literals, so a returned view
 * stays valid for the whole run. A code without a row is a miss, even if its enumeration names it.
 */
#include "project/definition/codes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

namespace zor::project {
namespace {

struct Entry {
  std::int64_t code;
  std::string_view keyword;
};

// clang-format off
constexpr auto projections = std::to_array<Entry>({
    {0, "GEOGRAPHIC"}, {1, "UTM"}, {2, "STATEPLANE"}, {3, "ALBERS"}, {4, "LAMBERT"},
    {5, "MERCATOR"}, {6, "POLAR"}, {7, "POLYCONIC"}, {8, "EQUIDISTANT"}, {9, "TRANSVERSE"},
    {10, "STEREOGRAPHIC"}, {11, "LAMBERT_AZIMUTHAL"}, {12, "AZIMUTHAL"}, {13, "GNOMONIC"},
    {14, "ORTHOGRAPHIC"}, {15, "PERSPECTIVE"}, {16, "SINUSOIDAL"}, {17, "EQUIRECTANGULAR"},
    {18, "MILLER"}, {19, "OLD___GRINTEN"}, {22, "OLD___OBLIQUE_MERCA"}, {23, "CHAMBERLIN"},
    {24, "BIPOLAR_OBLIQUE"}, {25, "TWO_POINT_EQUIDIST"}, {26, "ECKERT4"}, {28, "MOLLWEIDE"},
    {29, "ROBINSON"}, {30, "CYLINDRICAL"}, {31, "ECKERT6"}, {32, "STEREOGRAPHIC"},
    {33, "CRASTER_PARABOLIC"}, {34, "OLD___HAMMER-AITOFF"}, {35, "GALL_STEREOGRAPHIC"},
    {36, "OLD___SIMPLE_CONIC"}, {37, "FLAT_POLAR_QUARTIC"}, {38, "UNIVERSAL_POLAR"},
    {39, "SPACE_OBLIQUE_MERCA"}, {40, "TIMES"}, {41, "BONNE"}, {42, "NEWZEALAND_GRID"},
    {43, "GREATBRITAIN_GRID"}, {44, "ALASKA_GRID"}, {45, "UNKNOWN"}, {46, "CASSINI"}, {47, "RSO"},
    {48, "ALASKA_E"}, {49, "GEOCENTRIC"}, {50, "LOCAL"}, {51, "GRINTEN"}, {52, "HAMMER-AITOFF"},
    {53, "OBLIQUE_MERCATOR"}, {54, "SIMPLE_CONIC"}, {55, "EQUIDISTANT_CONIC"},
});

// The numbering has holes: 28, 34 and 35 are spheroid codes without a keyword here, so they come
// back as not found with an empty text.
constexpr auto spheroids = std::to_array<Entry>({
    {0, "CLARKE1866"}, {1, "CLARKE1880"}, {2, "BESSEL"}, {3, "INTERNATIONAL1967"},
    {4, "INTERNATIONAL1909"}, {5, "WGS1972"}, {6, "EVEREST"}, {7, "WGS1966"}, {8, "GRS1980"},
    {9, "AIRY"}, {10, "MODIFIEDEVEREST"}, {11, "MODAIRY"}, {12, "WALBECK"}, {13, "SOUTHEASTASIA"},
    {14, "AUSTRALIANNATIONAL"}, {15, "KRASOVSKY"}, {16, "HOUGH"}, {17, "MERCURY1960"},
    {18, "MERCURY1968"}, {19, "SPHERE"}, {20, "SPHERE=VOLUME"}, {21, "SPHERE=RADIUS"},
    {22, "FISCHER1960"}, {23, "FISCHER1968"}, {24, "HELMERT1906"}, {25, "MODIFIEDFISCHER1960"},
    {26, "SOUTHAMERICAN1969"}, {27, "WGS84"}, {36, "EVEREST1956"}, {37, "EVEREST1969"},
    {38, "EVEREST_SS"},
});
// clang-format on

constexpr auto units = std::to_array<Entry>(
    {{0, "RADIANS"}, {1, "FEET"}, {2, "METERS"}, {3, "DS"}, {4, "DD"}, {5, "DM"}, {6, "DMS"}});
constexpr auto quadrants = std::to_array<Entry>({{1, "NE"}, {2, "SE"}, {3, "SW"}, {4, "NW"}});
// The empty row for 7 makes a factor count as found; without it the lookup would answer "BAD
// Z-UNITS". The units table has no such row, so user units there are a miss.
constexpr auto z_units =
    std::to_array<Entry>({{0, "NO"}, {1, "FEET"}, {2, "METERS"}, {7, ""}, {9, "UNKNOWN"}});
// Datum::none is -10 and reaches the row for 10 because look_up drops the sign. Codes such as 0,
// 7200 or -9999 have no row and give "BAD DATUM".
constexpr auto datums =
    std::to_array<Entry>({{1, "NAD27"}, {2, "NAD83"}, {3, "HPGN"}, {10, "NONE"}});
constexpr auto flips = std::to_array<Entry>({{1, "YES"}, {2, "NO"}});

// Dropping the sign lets an imposed spheroid, say -8, still find "GRS1980". The 64-bit code
// matters: the lowest 32-bit value has no positive counterpart in 32 bits, so its absolute value
// would overflow.
KeywordText look_up(std::span<const Entry> table, std::int64_t code, std::string_view miss = {}) {
  const auto entry = std::ranges::find(table, std::abs(code), &Entry::code);
  return entry == table.end() ? KeywordText{miss} : KeywordText{entry->keyword, true};
}

// The cast keeps the sign, leaving look_up as the one place that drops it.
template <class Code>
KeywordText keyword_of(Code code, KeywordKind kind) {
  return PRJTXT(static_cast<std::int32_t>(code), kind);
}

}  // namespace

KeywordText PRJTXT(std::int32_t code, KeywordKind kind) {
  switch (kind) {
    case KeywordKind::projection: return look_up(projections, code);
    case KeywordKind::units: return look_up(units, code);
    case KeywordKind::spheroid: return look_up(spheroids, code);
    // From this kind on, a miss carries a text that can be shown, so callers have to test `found`
    // rather than look for an empty text.
    case KeywordKind::quadrant: return look_up(quadrants, code, "BAD QUAD");
    case KeywordKind::z_units: return look_up(z_units, code, "BAD Z-UNITS");
    case KeywordKind::datum: return look_up(datums, code, "BAD DATUM");
    case KeywordKind::flip: return look_up(flips, code, "BAD FLIP");
  }
  // Reached only when `kind` holds a number that is none of the enumerators; the result is an
  // empty miss.
  return {};
}

// Codes 20, 21, 27 and 56 have no row and give an empty miss. 10 and 32 share "STEREOGRAPHIC", so
// a keyword does not always lead back to one code.
KeywordText PRJTXT(ProjectionCode code) { return keyword_of(code, KeywordKind::projection); }
KeywordText PRJTXT(Units code) { return keyword_of(code, KeywordKind::units); }
KeywordText PRJTXT(Spheroid code) { return keyword_of(code, KeywordKind::spheroid); }
KeywordText PRJTXT(Quadrant code) { return keyword_of(code, KeywordKind::quadrant); }
KeywordText PRJTXT(ZUnits code) { return keyword_of(code, KeywordKind::z_units); }
KeywordText PRJTXT(Datum code) { return keyword_of(code, KeywordKind::datum); }
KeywordText PRJTXT(Flip code) { return keyword_of(code, KeywordKind::flip); }

}  // namespace zor::project
