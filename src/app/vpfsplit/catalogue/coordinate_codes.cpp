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

// The order of the rows matters: every search takes the first that fits.

constexpr auto units_table = std::to_array<CodeRow<UnitsNumber>>({
    {UnitsNumber::none, "CM", "Centimeters"},
    {UnitsNumber::degrees, "DEG", "Degrees of Arc"},
    {UnitsNumber::none, "DM", "Decimeters"},
    {UnitsNumber::none, "FF", "Fathoms and Feet"},
    {UnitsNumber::none, "FM", "Fathoms"},
    {UnitsNumber::feet, "FT", "Feet"},
    {UnitsNumber::none, "IN", "Inches"},
    {UnitsNumber::none, "KM", "Kilometers"},
    {UnitsNumber::meters, "M", "Meters"},
    {UnitsNumber::minutes, "MA", "Minutes of Arc"},
    {UnitsNumber::none, "MI", "Statute Miles"},
    {UnitsNumber::none, "ML", "Mils"},
    {UnitsNumber::none, "MM", "Millimeters"},
    {UnitsNumber::none, "NM", "Nautical Miles"},
    {UnitsNumber::none, "SEC", "Seconds of Arc"},
    {UnitsNumber::none, "UM", "Micrometers"},
    {UnitsNumber::none, "YD", "Yards"},
    {UnitsNumber::meters, "001", "Meters"},
    {UnitsNumber::seconds, "003", "Seconds"},
    {UnitsNumber::feet, "014", "Feet"},
    {UnitsNumber::degrees, "019", "Decimal Degrees"},
    {UnitsNumber::none, "021", "Inches"},
    {UnitsNumber::none, "022", "Kilometers"},
    {UnitsNumber::none, "999", "Other"},
    {UnitsNumber::none, "000", "Unknown"},
});

constexpr auto ellipsoid_table = std::to_array<CodeRow<SpheroidNumber>>({
    {SpheroidNumber::airy, "AAY", "Airy"},
    {SpheroidNumber::australian_national, "AUN", "Australian National"},
    {SpheroidNumber::bessel, "BES", "Bessel"},
    {SpheroidNumber::none, "CLE", "Clarke 1858"},
    {SpheroidNumber::clarke1866, "CLK", "Clarke 1866"},
    {SpheroidNumber::clarke1880, "CLJ", "Clarke 1880"},
    {SpheroidNumber::everest, "EVE", "Everest"},
    {SpheroidNumber::fischer, "FIS", "Fischer"},
    {SpheroidNumber::grs1980, "GRS", "Geodetic Reference System 1980"},
    {SpheroidNumber::international, "INT", "International"},
    {SpheroidNumber::krasovsky, "KRA", "Krasovsky"},
    {SpheroidNumber::modified_airy, "AAM", "Modified Airy"},
    {SpheroidNumber::modified_everest, "EVM", "Modified Everest"},
    {SpheroidNumber::walbeck, "WAL", "Walbeck"},
    {SpheroidNumber::none, "WGA", "World Geodetic System 1960"},
    {SpheroidNumber::wgs1966, "WGB", "World Geodetic System 1966"},
    {SpheroidNumber::wgs1972, "WGC", "World Geodetic System 1972"},
    {SpheroidNumber::wgs1984, "WGE", "World Geodetic System 1984"},
    {SpheroidNumber::none, "999", "Other"},
    {SpheroidNumber::none, "000", "Unknown"},
});

constexpr auto projection_table = std::to_array<CodeRow<ProjectionNumber>>({
    {ProjectionNumber::albers_equal_area, "AC", "Albers Equal Area"},
    {ProjectionNumber::azimuthal_equal_area, "AK", "Azimuthal Equal Area"},
    {ProjectionNumber::azimuthal_equal_distance, "AL", "Azimuthal Equal Distance"},
    {ProjectionNumber::geographic, "  ", "Decimal Degrees"},
    {ProjectionNumber::gnomonic, "GN", "Gnomonic"},
    {ProjectionNumber::lambert_conformal_conic, "LE", "Lambert Conformal Conic"},
    {ProjectionNumber::lambert_equal_area, "LJ", "Lambert Equal Area"},
    {ProjectionNumber::mercator, "MC", "Mercator"},
    {ProjectionNumber::oblique_mercator, "OC", "Oblique Mercator"},
    {ProjectionNumber::orthographic, "OD", "Orthographic"},
    {ProjectionNumber::polar_stereographic, "PG", "Polar Stereographic"},
    {ProjectionNumber::transverse_mercator, "TC", "Transverse Mercator"},
    {ProjectionNumber::none, "99", "Other"},
    {ProjectionNumber::none, "00", "Unknown"},
    {ProjectionNumber::none, "RB", "Hotine Oblique Mercator"},
    {ProjectionNumber::none, "PH", "Polyconic"},
    {ProjectionNumber::none, "tb", "Oblique Stereographic"},
    {ProjectionNumber::none, "RC", "Relative Coordinates"},
});

constexpr auto horizontal_datum_table = std::to_array<CodeRow<DatumNumber>>({
    {DatumNumber::none, "ADI", "Adindan"},
    {DatumNumber::none, "ARF", "Arc 1950"},
    {DatumNumber::none, "AUA", "Australian Geodetic"},
    {DatumNumber::none, "BAT", "Djakarta"},
    {DatumNumber::none, "BUR", "Bukit Rimpah"},
    {DatumNumber::none, "CAI", "Campo Inchauspe"},
    {DatumNumber::none, "CAZ", "Camp Area Astro"},
    {DatumNumber::none, "CHU", "Chua Astro"},
    {DatumNumber::none, "COA", "Corrego Alegre"},
    {DatumNumber::none, "ENB", "European 79"},
    {DatumNumber::none, "EUR", "European 50"},
    {DatumNumber::none, "ENC", "European 87"},
    {DatumNumber::none, "GDA", "German"},
    {DatumNumber::none, "GEO", "Geodetic 1949"},
    {DatumNumber::none, "GHA", "Ghana"},
    {DatumNumber::none, "GSE", "G. Segara"},
    {DatumNumber::none, "GSF", "G. Serindung"},
    {DatumNumber::none, "GUA", "Guam 1963"},
    {DatumNumber::none, "HEN", "Herat North"},
    {DatumNumber::none, "HER", "Hermannskogel"},
    {DatumNumber::none, "HJO", "Hjorsey"},
    {DatumNumber::none, "HTN", "Hu-tzu-shan"},
    {DatumNumber::none, "IDA", "Italian"},
    {DatumNumber::none, "IND", "Indian"},
    {DatumNumber::none, "IRE", "Ireland 1965"},
    {DatumNumber::none, "KEA", "Kertau"},
    {DatumNumber::none, "LIB", "Liberia"},
    {DatumNumber::none, "LOC", "Local Astro"},
    {DatumNumber::none, "LUZ", "Luzon"},
    {DatumNumber::none, "MER", "Merchich"},
    {DatumNumber::none, "MOL", "Montjong Lowe"},
    {DatumNumber::north_american_1927, "NAS", "North American 1927"},
    {DatumNumber::north_american_1983, "NAX", "North American 1983"},
    {DatumNumber::none, "NIG", "Nigeria"},
    {DatumNumber::none, "OGB", "Ordnance Survey of Great Britain"},
    {DatumNumber::none, "OHA", "Old Hawaiin"},
    {DatumNumber::none, "PRP", "Provisional South American 1956"},
    {DatumNumber::none, "QUO", "Qornoq"},
    {DatumNumber::none, "SIB", "Sierra Leone 1960"},
    {DatumNumber::none, "TAN", "Tananarive Obsv. 1925"},
    {DatumNumber::none, "TIL", "Timbalai"},
    {DatumNumber::none, "TOK", "Tokyo"},
    {DatumNumber::none, "VOI", "Voirol"},
    {DatumNumber::none, "WGA", "World Geodetic System 1960"},
    {DatumNumber::none, "WGB", "World Geodetic System 1966"},
    {DatumNumber::none, "WGC", "World Geodetic System 1972"},
    {DatumNumber::none, "WGE", "World Geodetic System 1984"},
    {DatumNumber::none, "YAC", "Yacare"},
    {DatumNumber::none, "999", "Other"},
    {DatumNumber::unknown, "000", "Unknown"},
});

constexpr auto vertical_datum_table = std::to_array<CodeRow<NoNumber>>({
    {NoNumber::none, "001", "Geodetic"},
    {NoNumber::none, "002", "High water"},
    {NoNumber::none, "003", "Higher high water"},
    {NoNumber::none, "004", "Indian spring low water"},
    {NoNumber::none, "005", "Low water"},
    {NoNumber::none, "006", "Lower low water"},
    {NoNumber::none, "007", "Mean high water"},
    {NoNumber::none, "008", "Mean high water neaps"},
    {NoNumber::none, "009", "Mean high water springs"},
    {NoNumber::none, "010", "Mean higher high water"},
    {NoNumber::none, "011", "Mean low water"},
    {NoNumber::none, "012", "Mean low water neaps"},
    {NoNumber::none, "013", "Mean low water springs"},
    {NoNumber::none, "014", "Mean lower low water"},
    {NoNumber::none, "015", "Mean sea level"},
    {NoNumber::none, "016", "Mean tide level"},
    {NoNumber::none, "017", "Neap tide"},
    {NoNumber::none, "018", "Spring tide"},
    {NoNumber::none, "019", "Mean lower low water springs"},
    {NoNumber::none, "020", "Lowest astronomical tide"},
    {NoNumber::none, "021", "Chart datum"},
    {NoNumber::none, "022", "Highest astronomical tide"},
    {NoNumber::none, "023", "Geoid"},
    {NoNumber::none, "999", "Other"},
    {NoNumber::none, "000", "Unknown"},
});

template <class Code>
constexpr CodeRow<Code> unknown{Code::none, "000", "Unknown"};
template <class Code>
constexpr CodeRow<Code> other{Code::none, "999", "Other"};
constexpr ProjectionRow unknown_projection{ProjectionNumber::none, "00", "Unknown"};

// The projection library's numbers run from 0 to these.
constexpr int last_units = 7;
constexpr int last_ellipsoid = 27;
constexpr int last_datum = 2;
constexpr int last_projection = 49;

template <class Code, std::size_t size>
constexpr bool numbers_within(const std::array<CodeRow<Code>, size>& table, int last) {
  return std::ranges::all_of(table, [&](const CodeRow<Code>& row) {
    const int number = static_cast<int>(row.code);
    return row.code == Code::none ? number == -1 : number >= 0 && number <= last;
  });
}
static_assert(numbers_within(units_table, last_units));
static_assert(numbers_within(ellipsoid_table, last_ellipsoid));
static_assert(numbers_within(horizontal_datum_table, last_datum));
static_assert(numbers_within(projection_table, last_projection));

template <class Code>
using Found = std::optional<CodeRow<Code>>;

template <class Code, class Test>
Found<Code> first_row(std::span<const CodeRow<Code>> table, Test fits) {
  const auto row = std::ranges::find_if(table, fits);
  return row == table.end() ? Found<Code>() : *row;
}

template <class Code>
Found<Code> by_code(std::span<const CodeRow<Code>> table, std::int64_t number) {
  return first_row(table,
                   [&](const CodeRow<Code>& row) { return static_cast<int>(row.code) == number; });
}

template <class Code>
Found<Code> by_abbreviation(std::span<const CodeRow<Code>> table, std::string_view text) {
  return first_row(table, [&](const CodeRow<Code>& row) { return row.abbreviation == text; });
}

template <class Code>
Found<Code> by_name(std::span<const CodeRow<Code>> table, std::string_view text) {
  return first_row(table, [&](const CodeRow<Code>& row) { return row.name == text; });
}

template <class Code>
Found<Code> by_name_in_any_case(std::span<const CodeRow<Code>> table, std::string_view text) {
  return first_row(table,
                   [&](const CodeRow<Code>& row) { return equal_ignoring_case(row.name, text); });
}

template <class Code>
bool lists_abbreviation(std::span<const CodeRow<Code>> table, std::string_view value) {
  return std::ranges::any_of(table, [&](const CodeRow<Code>& row) {
    return equal_ignoring_case(row.abbreviation, value);
  });
}

/// Whether `value` is a code of `column`; true for a column without codes.
bool is_code_of(std::string_view column, std::string_view value) {
  if (column == "VERT_DATUM_CODE") return lists_abbreviation<NoNumber>(vertical_datum_table, value);
  if (column == "GEO_DATUM_CODE")
    return lists_abbreviation<DatumNumber>(horizontal_datum_table, value);
  if (column == "PROJECTION_CODE")
    return lists_abbreviation<ProjectionNumber>(projection_table, value);
  return true;
}

/// What is stored for a value; none when the column has no such code.
std::optional<std::string_view> stored_form(std::string_view column, std::string_view value) {
  if (column == "UNITS") {
    const UnitsRow units = units_from_text(value);
    return units == unknown<UnitsNumber> ? std::nullopt : std::optional(units.abbreviation);
  }
  return is_code_of(column, value) ? std::optional(value) : std::nullopt;
}

}  // namespace

UnitsRow units_from_text(std::string_view text) {
  return by_abbreviation<UnitsNumber>(units_table, text)
      .value_or(by_name<UnitsNumber>(units_table, text).value_or(unknown<UnitsNumber>));
}

SpheroidRow ellipsoid_from_text(std::string_view text) {
  if (text == "WGS 84" || text == "WGS84") text = "WGE";
  return by_abbreviation<SpheroidNumber>(ellipsoid_table, text)
      .value_or(by_name_in_any_case<SpheroidNumber>(ellipsoid_table, text)
                    .value_or(unknown<SpheroidNumber>));
}

DatumRow datum_from_text(std::string_view text) {
  return by_abbreviation<DatumNumber>(horizontal_datum_table, text)
      .value_or(by_name<DatumNumber>(horizontal_datum_table, text)
                    .value_or(horizontal_datum_table.back()));
}

ProjectionRow projection_from_text(std::string_view text) {
  const Found<ProjectionNumber> found =
      text.size() == unknown_projection.abbreviation.size()
          ? by_abbreviation<ProjectionNumber>(projection_table, text)
          : by_name_in_any_case<ProjectionNumber>(projection_table, text);
  return found.value_or(unknown_projection);
}

CodeLookup<UnitsNumber> prj_iunit(int units) {
  if (units < 0 || units > last_units) {
    diagnose(" prj_iunit: Unknown units <iunit={}> ", units);
    return {Status::failed, unknown<UnitsNumber>};
  }
  const Found<UnitsNumber> found = by_code<UnitsNumber>(units_table, units);
  if (!found) diagnose(" get_units: Units not support <iunit={}> ", units);
  return {Status::ok, found.value_or(other<UnitsNumber>)};
}

CodeLookup<SpheroidNumber> prj_isph(int ellipsoid) {
  const std::int64_t code = std::abs(std::int64_t{ellipsoid});
  if (code > last_ellipsoid) {
    diagnose(" prj_isph: Unknown sphere <isph={}> ", code);
    return {Status::failed, unknown<SpheroidNumber>};
  }
  const Found<SpheroidNumber> found = by_code<SpheroidNumber>(ellipsoid_table, code);
  if (!found) diagnose(" get_ellipsoid: Sphere not support <isph={}> ", code);
  return {Status::ok, found.value_or(other<SpheroidNumber>)};
}

CodeLookup<DatumNumber> prj_idat(int datum) {
  if (datum < 0 || datum > last_datum) {
    diagnose(" prj_idat: Unknown Geodetic Datum <idat={}> ", datum);
    return {Status::failed, unknown<DatumNumber>};
  }
  return {Status::ok,
          by_code<DatumNumber>(horizontal_datum_table, datum).value_or(unknown<DatumNumber>)};
}

CodeLookup<ProjectionNumber> prj_isys(int projection, int units) {
  if (projection < 0 || projection > last_projection) {
    diagnose(" prj_isys: Unknown projection <isys={}> ", projection);
    return {Status::failed, unknown_projection};
  }
  const bool in_degrees = units == static_cast<int>(UnitsNumber::degrees);
  if (in_degrees && projection != static_cast<int>(ProjectionNumber::geographic)) {
    return {Status::ok, unknown_projection};
  }
  return {Status::ok,
          by_code<ProjectionNumber>(projection_table, projection).value_or(unknown_projection)};
}

void set_grt_value(const Table& table, TableRow& row, std::string_view column,
                   std::string_view value, std::size_t field, GrtState state) {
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
