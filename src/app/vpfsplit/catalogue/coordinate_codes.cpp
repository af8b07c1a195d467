/*
 * Translates units, ellipsoids, datums and projections between VPF codes, their names and the
 * projection library's numbers. Constant tables hold one row per code, and small search helpers
 * return a copy of the first row that fits. The `_from_text` functions look up a text and fall
 * back on an unknown row, while the `prj_` functions look up a number and add a status.
 * `set_grt_value` uses the same tables to decide whether a value may be stored in a row.
 */
#include "app/vpfsplit/catalogue/coordinate_codes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/new_rows.h"
#include "support/text.h"

namespace zor::vpf {
namespace {

using project::Datum;
using project::ProjectionCode;
using project::Spheroid;
using project::Units;

// Marks a code for which the projection library has no number. Such a row can be found by its
// text, but `by_code` passes over it.
constexpr std::nullopt_t no_number = std::nullopt;

// The order of the rows matters: every search takes the first that fits.

constexpr auto units_table = std::to_array<CodeRow<Units>>({
    {no_number, "CM", "Centimeters"},
    {Units::decimal_degrees, "DEG", "Degrees of Arc"},
    {no_number, "DM", "Decimeters"},
    {no_number, "FF", "Fathoms and Feet"},
    {no_number, "FM", "Fathoms"},
    {Units::feet, "FT", "Feet"},
    {no_number, "IN", "Inches"},
    {no_number, "KM", "Kilometers"},
    {Units::meters, "M", "Meters"},
    {Units::decimal_minutes, "MA", "Minutes of Arc"},
    {no_number, "MI", "Statute Miles"},
    {no_number, "ML", "Mils"},
    {no_number, "MM", "Millimeters"},
    {no_number, "NM", "Nautical Miles"},
    {no_number, "SEC", "Seconds of Arc"},
    {no_number, "UM", "Micrometers"},
    {no_number, "YD", "Yards"},
    {Units::meters, "001", "Meters"},
    {Units::decimal_seconds, "003", "Seconds"},
    {Units::feet, "014", "Feet"},
    {Units::decimal_degrees, "019", "Decimal Degrees"},
    {no_number, "021", "Inches"},
    {no_number, "022", "Kilometers"},
    {no_number, "999", "Other"},
    {no_number, "000", "Unknown"},
});

// Clarke 1858 and World Geodetic System 1960 are recognised as texts yet carry no number, so
// `prj_isph` cannot return them.
constexpr auto ellipsoid_table = std::to_array<CodeRow<Spheroid>>({
    {Spheroid::airy, "AAY", "Airy"},
    {Spheroid::australian_national, "AUN", "Australian National"},
    {Spheroid::bessel, "BES", "Bessel"},
    {no_number, "CLE", "Clarke 1858"},
    {Spheroid::clarke1866, "CLK", "Clarke 1866"},
    {Spheroid::clarke1880, "CLJ", "Clarke 1880"},
    {Spheroid::everest, "EVE", "Everest"},
    {Spheroid::fischer1968, "FIS", "Fischer"},
    {Spheroid::grs1980, "GRS", "Geodetic Reference System 1980"},
    {Spheroid::international1967, "INT", "International"},
    {Spheroid::krasovsky, "KRA", "Krasovsky"},
    {Spheroid::modified_airy, "AAM", "Modified Airy"},
    {Spheroid::modified_everest, "EVM", "Modified Everest"},
    {Spheroid::walbeck, "WAL", "Walbeck"},
    {no_number, "WGA", "World Geodetic System 1960"},
    {Spheroid::wgs1966, "WGB", "World Geodetic System 1966"},
    {Spheroid::wgs1972, "WGC", "World Geodetic System 1972"},
    {Spheroid::wgs84, "WGE", "World Geodetic System 1984"},
    {no_number, "999", "Other"},
    {no_number, "000", "Unknown"},
});

// All abbreviations here are two characters long, and `projection_from_text` relies on that to
// tell them from names. The one for geographic coordinates is two blanks, so blanks must not be
// trimmed from a text before the search.
constexpr auto projection_table = std::to_array<CodeRow<ProjectionCode>>({
    {ProjectionCode::albers, "AC", "Albers Equal Area"},
    {ProjectionCode::lambert_azimuthal, "AK", "Azimuthal Equal Area"},
    {ProjectionCode::azimuthal, "AL", "Azimuthal Equal Distance"},
    {ProjectionCode::geographic, "  ", "Decimal Degrees"},
    {ProjectionCode::gnomonic, "GN", "Gnomonic"},
    {ProjectionCode::lambert, "LE", "Lambert Conformal Conic"},
    // The number that the table has always given LJ, though the library has another meaning for it.
    {ProjectionCode::extended_geographic, "LJ", "Lambert Equal Area"},
    {ProjectionCode::mercator, "MC", "Mercator"},
    {ProjectionCode::hotine, "OC", "Oblique Mercator"},
    {ProjectionCode::orthographic, "OD", "Orthographic"},
    {ProjectionCode::polar, "PG", "Polar Stereographic"},
    {ProjectionCode::transverse, "TC", "Transverse Mercator"},
    {no_number, "99", "Other"},
    {no_number, "00", "Unknown"},
    {no_number, "RB", "Hotine Oblique Mercator"},
    {no_number, "PH", "Polyconic"},
    {no_number, "tb", "Oblique Stereographic"},
    {no_number, "RC", "Relative Coordinates"},
});

// The "Unknown" row must stay last, because `datum_from_text` falls back on `back()`. Unlike the
// other tables' unknown rows it has a number, `Datum::not_given`.
constexpr auto horizontal_datum_table = std::to_array<CodeRow<Datum>>({
    {no_number, "ADI", "Adindan"},
    {no_number, "ARF", "Arc 1950"},
    {no_number, "AUA", "Australian Geodetic"},
    {no_number, "BAT", "Djakarta"},
    {no_number, "BUR", "Bukit Rimpah"},
    {no_number, "CAI", "Campo Inchauspe"},
    {no_number, "CAZ", "Camp Area Astro"},
    {no_number, "CHU", "Chua Astro"},
    {no_number, "COA", "Corrego Alegre"},
    {no_number, "ENB", "European 79"},
    {no_number, "EUR", "European 50"},
    {no_number, "ENC", "European 87"},
    {no_number, "GDA", "German"},
    {no_number, "GEO", "Geodetic 1949"},
    {no_number, "GHA", "Ghana"},
    {no_number, "GSE", "G. Segara"},
    {no_number, "GSF", "G. Serindung"},
    {no_number, "GUA", "Guam 1963"},
    {no_number, "HEN", "Herat North"},
    {no_number, "HER", "Hermannskogel"},
    {no_number, "HJO", "Hjorsey"},
    {no_number, "HTN", "Hu-tzu-shan"},
    {no_number, "IDA", "Italian"},
    {no_number, "IND", "Indian"},
    {no_number, "IRE", "Ireland 1965"},
    {no_number, "KEA", "Kertau"},
    {no_number, "LIB", "Liberia"},
    {no_number, "LOC", "Local Astro"},
    {no_number, "LUZ", "Luzon"},
    {no_number, "MER", "Merchich"},
    {no_number, "MOL", "Montjong Lowe"},
    {Datum::nad27, "NAS", "North American 1927"},
    {Datum::nad83, "NAX", "North American 1983"},
    {no_number, "NIG", "Nigeria"},
    {no_number, "OGB", "Ordnance Survey of Great Britain"},
    {no_number, "OHA", "Old Hawaiin"},
    {no_number, "PRP", "Provisional South American 1956"},
    {no_number, "QUO", "Qornoq"},
    {no_number, "SIB", "Sierra Leone 1960"},
    {no_number, "TAN", "Tananarive Obsv. 1925"},
    {no_number, "TIL", "Timbalai"},
    {no_number, "TOK", "Tokyo"},
    {no_number, "VOI", "Voirol"},
    {no_number, "WGA", "World Geodetic System 1960"},
    {no_number, "WGB", "World Geodetic System 1966"},
    {no_number, "WGC", "World Geodetic System 1972"},
    {no_number, "WGE", "World Geodetic System 1984"},
    {no_number, "YAC", "Yacare"},
    {no_number, "999", "Other"},
    {Datum::not_given, "000", "Unknown"},
});

// These rows have no numbers at all; the table serves to check the values of VERT_DATUM_CODE.
constexpr auto vertical_datum_table = std::to_array<CodeRow<NoCode>>({
    {no_number, "001", "Geodetic"},
    {no_number, "002", "High water"},
    {no_number, "003", "Higher high water"},
    {no_number, "004", "Indian spring low water"},
    {no_number, "005", "Low water"},
    {no_number, "006", "Lower low water"},
    {no_number, "007", "Mean high water"},
    {no_number, "008", "Mean high water neaps"},
    {no_number, "009", "Mean high water springs"},
    {no_number, "010", "Mean higher high water"},
    {no_number, "011", "Mean low water"},
    {no_number, "012", "Mean low water neaps"},
    {no_number, "013", "Mean low water springs"},
    {no_number, "014", "Mean lower low water"},
    {no_number, "015", "Mean sea level"},
    {no_number, "016", "Mean tide level"},
    {no_number, "017", "Neap tide"},
    {no_number, "018", "Spring tide"},
    {no_number, "019", "Mean lower low water springs"},
    {no_number, "020", "Lowest astronomical tide"},
    {no_number, "021", "Chart datum"},
    {no_number, "022", "Highest astronomical tide"},
    {no_number, "023", "Geoid"},
    {no_number, "999", "Other"},
    {no_number, "000", "Unknown"},
});

// The answer for a number outside the library's range, and for unit and ellipsoid texts that no
// row fits.
template <class Code>
constexpr CodeRow<Code> unknown{no_number, "000", "Unknown"};
// The answer for units or an ellipsoid whose number is within the range but has no row.
template <class Code>
constexpr CodeRow<Code> other{no_number, "999", "Other"};
// Projections need an unknown row of their own, since their codes have two characters and not
// three.
constexpr ProjectionRow unknown_projection{no_number, "00", "Unknown"};

// The projection library's numbers run from 0 to these.
constexpr int last_units = 7;
constexpr int last_ellipsoid = 27;
constexpr int last_datum = 2;
constexpr int last_projection = 49;

// Run by the compiler. The `prj_` functions refuse numbers outside the range before they search,
// so a row with a number beyond `last` could never be found by it. Rows without a number pass.
template <class Code, std::size_t size>
constexpr bool numbers_within(const std::array<CodeRow<Code>, size>& table, int last) {
  return std::ranges::all_of(table, [&](const CodeRow<Code>& row) {
    return !row.code || (static_cast<int>(*row.code) >= 0 && static_cast<int>(*row.code) <= last);
  });
}
static_assert(numbers_within(units_table, last_units));
static_assert(numbers_within(ellipsoid_table, last_ellipsoid));
static_assert(numbers_within(horizontal_datum_table, last_datum));
static_assert(numbers_within(projection_table, last_projection));

// Holds a copy of the row, so callers can use `value_or` with a substitute row.
template <class Code>
using Found = std::optional<CodeRow<Code>>;

// The table is a span, which the compiler cannot deduce from an array. That is why callers that
// pass a table directly name the code type, as in `by_code<Units>(units_table, units)`.
template <class Code, class Test>
Found<Code> first_row(std::span<const CodeRow<Code>> table, Test fits) {
  const auto row = std::ranges::find_if(table, fits);
  return row == table.end() ? Found<Code>() : *row;
}

// Where several rows share a number the first one wins: `Units::meters` stands at "M" and at
// "001", and the answer is "M". `Units::decimal_seconds` gives "003", because "SEC" has no number.
// The number is 64 bits wide to take the absolute value that `prj_isph` computes.
template <class Code>
Found<Code> by_code(std::span<const CodeRow<Code>> table, std::int64_t number) {
  return first_row(table, [&](const CodeRow<Code>& row) {
    return row.code && static_cast<int>(*row.code) == number;
  });
}

// The comparison is exact, so case and blanks count.
template <class Code>
Found<Code> by_abbreviation(std::span<const CodeRow<Code>> table, std::string_view text) {
  return first_row(table, [&](const CodeRow<Code>& row) { return row.abbreviation == text; });
}

template <class Code>
Found<Code> by_name(std::span<const CodeRow<Code>> table, std::string_view text) {
  return first_row(table, [&](const CodeRow<Code>& row) { return row.name == text; });
}

// Used for ellipsoids and projections, where "bessel" finds "Bessel". Names of units and datums go
// through `by_name` and must match exactly.
template <class Code>
Found<Code> by_name_in_any_case(std::span<const CodeRow<Code>> table, std::string_view text) {
  return first_row(table,
                   [&](const CodeRow<Code>& row) { return equal_ignoring_case(row.name, text); });
}

// Case is ignored here, unlike in `by_abbreviation`: a value may pass this check and still not be
// found by that search.
template <class Code>
bool lists_abbreviation(std::span<const CodeRow<Code>> table, std::string_view value) {
  return std::ranges::any_of(table, [&](const CodeRow<Code>& row) {
    return equal_ignoring_case(row.abbreviation, value);
  });
}

/// Whether `value` is a code of `column`; true for a column without codes.
bool is_code_of(std::string_view column, std::string_view value) {
  if (column == "VERT_DATUM_CODE") return lists_abbreviation<NoCode>(vertical_datum_table, value);
  if (column == "GEO_DATUM_CODE") return lists_abbreviation<Datum>(horizontal_datum_table, value);
  if (column == "PROJECTION_CODE")
    return lists_abbreviation<ProjectionCode>(projection_table, value);
  return true;
}

/// What is stored for a value; none when the column has no such code.
std::optional<std::string_view> stored_form(std::string_view column, std::string_view value) {
  if (column == "UNITS") {
    // Units are brought to their abbreviation: "Meters" is stored as "M", while "001" is itself an
    // abbreviation and stays "001".
    const UnitsRow units = units_from_text(value);
    return units == unknown<Units> ? std::nullopt : std::optional(units.abbreviation);
  }
  // Other columns keep the value as given, so "nas" passes for GEO_DATUM_CODE and is stored in
  // lower case.
  return is_code_of(column, value) ? std::optional(value) : std::nullopt;
}

}  // namespace

// The whole table is searched by abbreviation before any name is tried. A name that occurs twice
// gives its first row: "Feet" leads to "FT" and not to "014".
UnitsRow units_from_text(std::string_view text) {
  return by_abbreviation<Units>(units_table, text)
      .value_or(by_name<Units>(units_table, text).value_or(unknown<Units>));
}

SpheroidRow ellipsoid_from_text(std::string_view text) {
  // These spellings are neither an abbreviation nor a name in the table, so without this step they
  // would end as unknown.
  if (text == "WGS 84" || text == "WGS84") text = "WGE";
  return by_abbreviation<Spheroid>(ellipsoid_table, text)
      .value_or(by_name_in_any_case<Spheroid>(ellipsoid_table, text).value_or(unknown<Spheroid>));
}

// A text that fits nothing gives the table's last row, so the result still carries the number
// `Datum::not_given`, which `unknown<Datum>` would not.
DatumRow datum_from_text(std::string_view text) {
  return by_abbreviation<Datum>(horizontal_datum_table, text)
      .value_or(
          by_name<Datum>(horizontal_datum_table, text).value_or(horizontal_datum_table.back()));
}

// The length decides the search: "AC" is compared with abbreviations alone, and "albers equal
// area" with names alone, in any case. No name in the table has two characters, so none is missed.
ProjectionRow projection_from_text(std::string_view text) {
  const Found<ProjectionCode> found =
      text.size() == unknown_projection.abbreviation.size()
          ? by_abbreviation<ProjectionCode>(projection_table, text)
          : by_name_in_any_case<ProjectionCode>(projection_table, text);
  return found.value_or(unknown_projection);
}

// Two outcomes differ for the caller. Below 0 or above 7 the status is failed and the row is
// unknown; within that range a number without a row is reported too, but the status is ok and the
// row is "Other".
CodeLookup<Units> prj_iunit(int units) {
  if (units < 0 || units > last_units) {
    diagnose(" prj_iunit: Unknown units <iunit={}> ", units);
    return {Status::failed, unknown<Units>};
  }
  const Found<Units> found = by_code<Units>(units_table, units);
  if (!found) diagnose(" get_units: Units not support <iunit={}> ", units);
  return {Status::ok, found.value_or(other<Units>)};
}

CodeLookup<Spheroid> prj_isph(int ellipsoid) {
  // The sign is dropped, so -5 and 5 mean the same ellipsoid. Widening comes first because the
  // lowest `int` has no positive counterpart in `int`, and `std::abs` on it would overflow.
  const std::int64_t code = std::abs(std::int64_t{ellipsoid});
  if (code > last_ellipsoid) {
    diagnose(" prj_isph: Unknown sphere <isph={}> ", code);
    return {Status::failed, unknown<Spheroid>};
  }
  const Found<Spheroid> found = by_code<Spheroid>(ellipsoid_table, code);
  if (!found) diagnose(" get_ellipsoid: Sphere not support <isph={}> ", code);
  return {Status::ok, found.value_or(other<Spheroid>)};
}

// Unlike units and ellipsoids, a number in range that has no row would give the unknown row,
// without a message.
CodeLookup<Datum> prj_idat(int datum) {
  if (datum < 0 || datum > last_datum) {
    diagnose(" prj_idat: Unknown Geodetic Datum <idat={}> ", datum);
    return {Status::failed, unknown<Datum>};
  }
  return {Status::ok, by_code<Datum>(horizontal_datum_table, datum).value_or(unknown<Datum>)};
}

CodeLookup<ProjectionCode> prj_isys(int projection, int units) {
  if (projection < 0 || projection > last_projection) {
    diagnose(" prj_isys: Unknown projection <isys={}> ", projection);
    return {Status::failed, unknown_projection};
  }
  // Degrees go with geographic coordinates alone. With `Units::decimal_degrees` another projection
  // number gives the unknown row, although the status is ok and nothing is reported. The units are
  // merely compared, so a number out of range counts as not being degrees.
  const bool in_degrees = units == static_cast<int>(Units::decimal_degrees);
  if (in_degrees && projection != static_cast<int>(ProjectionCode::geographic)) {
    return {Status::ok, unknown_projection};
  }
  return {Status::ok,
          by_code<ProjectionCode>(projection_table, projection).value_or(unknown_projection)};
}

// Sets one field of the row unless the table existed already or the column has no such code. All
// outcomes return normally, so a caller learns of a refused value from the messages alone.
void set_grt_value(const Table& table, TableRow& row, std::string_view column,
                   std::string_view value, std::size_t field, GrtState state) {
  // Tested first, so that for an existing table the value is not even checked and the row stays as
  // it is.
  if (state == GrtState::exists) {
    diagnose("GRT table exists: discard SET GRT {} \"{}\" ", column, value);
  } else if (const auto stored = stored_form(column, value)) {
    // A value that the field refuses has been reported too.
    static_cast<void>(init_vpf_field(table, row, field, *stored));
  } else {
    diagnose("SET GRT {} <{}> unknown", column, value);
  }
}

}  // namespace zor::vpf
