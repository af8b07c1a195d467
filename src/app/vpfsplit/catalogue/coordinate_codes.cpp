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

constexpr auto units_table = std::to_array<CodeTableRow>({
    {-1, "CM", "Centimeters"},      {4, "DEG", "Degrees of Arc"}, {-1, "DM", "Decimeters"},
    {-1, "FF", "Fathoms and Feet"}, {-1, "FM", "Fathoms"},        {1, "FT", "Feet"},
    {-1, "IN", "Inches"},           {-1, "KM", "Kilometers"},     {2, "M", "Meters"},
    {5, "MA", "Minutes of Arc"},    {-1, "MI", "Statute Miles"},  {-1, "ML", "Mils"},
    {-1, "MM", "Millimeters"},      {-1, "NM", "Nautical Miles"}, {-1, "SEC", "Seconds of Arc"},
    {-1, "UM", "Micrometers"},      {-1, "YD", "Yards"},          {2, "001", "Meters"},
    {3, "003", "Seconds"},          {1, "014", "Feet"},           {4, "019", "Decimal Degrees"},
    {-1, "021", "Inches"},          {-1, "022", "Kilometers"},    {-1, "999", "Other"},
    {-1, "000", "Unknown"},
});

constexpr auto ellipsoid_table = std::to_array<CodeTableRow>({
    {9, "AAY", "Airy"},
    {14, "AUN", "Australian National"},
    {2, "BES", "Bessel"},
    {-1, "CLE", "Clarke 1858"},
    {0, "CLK", "Clarke 1866"},
    {1, "CLJ", "Clarke 1880"},
    {6, "EVE", "Everest"},
    {23, "FIS", "Fischer"},
    {8, "GRS", "Geodetic Reference System 1980"},
    {3, "INT", "International"},
    {15, "KRA", "Krasovsky"},
    {11, "AAM", "Modified Airy"},
    {10, "EVM", "Modified Everest"},
    {12, "WAL", "Walbeck"},
    {-1, "WGA", "World Geodetic System 1960"},
    {7, "WGB", "World Geodetic System 1966"},
    {5, "WGC", "World Geodetic System 1972"},
    {27, "WGE", "World Geodetic System 1984"},
    {-1, "999", "Other"},
    {-1, "000", "Unknown"},
});

constexpr auto projection_table = std::to_array<CodeTableRow>({
    {3, "AC", "Albers Equal Area"},
    {11, "AK", "Azimuthal Equal Area"},
    {12, "AL", "Azimuthal Equal Distance"},
    {0, "  ", "Decimal Degrees"},
    {13, "GN", "Gnomonic"},
    {4, "LE", "Lambert Conformal Conic"},
    {21, "LJ", "Lambert Equal Area"},
    {5, "MC", "Mercator"},
    {20, "OC", "Oblique Mercator"},
    {14, "OD", "Orthographic"},
    {6, "PG", "Polar Stereographic"},
    {9, "TC", "Transverse Mercator"},
    {-1, "99", "Other"},
    {-1, "00", "Unknown"},
    {-1, "RB", "Hotine Oblique Mercator"},
    {-1, "PH", "Polyconic"},
    {-1, "tb", "Oblique Stereographic"},
    {-1, "RC", "Relative Coordinates"},
});

constexpr auto horizontal_datum_table = std::to_array<CodeTableRow>({
    {-1, "ADI", "Adindan"},
    {-1, "ARF", "Arc 1950"},
    {-1, "AUA", "Australian Geodetic"},
    {-1, "BAT", "Djakarta"},
    {-1, "BUR", "Bukit Rimpah"},
    {-1, "CAI", "Campo Inchauspe"},
    {-1, "CAZ", "Camp Area Astro"},
    {-1, "CHU", "Chua Astro"},
    {-1, "COA", "Corrego Alegre"},
    {-1, "ENB", "European 79"},
    {-1, "EUR", "European 50"},
    {-1, "ENC", "European 87"},
    {-1, "GDA", "German"},
    {-1, "GEO", "Geodetic 1949"},
    {-1, "GHA", "Ghana"},
    {-1, "GSE", "G. Segara"},
    {-1, "GSF", "G. Serindung"},
    {-1, "GUA", "Guam 1963"},
    {-1, "HEN", "Herat North"},
    {-1, "HER", "Hermannskogel"},
    {-1, "HJO", "Hjorsey"},
    {-1, "HTN", "Hu-tzu-shan"},
    {-1, "IDA", "Italian"},
    {-1, "IND", "Indian"},
    {-1, "IRE", "Ireland 1965"},
    {-1, "KEA", "Kertau"},
    {-1, "LIB", "Liberia"},
    {-1, "LOC", "Local Astro"},
    {-1, "LUZ", "Luzon"},
    {-1, "MER", "Merchich"},
    {-1, "MOL", "Montjong Lowe"},
    {1, "NAS", "North American 1927"},
    {2, "NAX", "North American 1983"},
    {-1, "NIG", "Nigeria"},
    {-1, "OGB", "Ordnance Survey of Great Britain"},
    {-1, "OHA", "Old Hawaiin"},
    {-1, "PRP", "Provisional South American 1956"},
    {-1, "QUO", "Qornoq"},
    {-1, "SIB", "Sierra Leone 1960"},
    {-1, "TAN", "Tananarive Obsv. 1925"},
    {-1, "TIL", "Timbalai"},
    {-1, "TOK", "Tokyo"},
    {-1, "VOI", "Voirol"},
    {-1, "WGA", "World Geodetic System 1960"},
    {-1, "WGB", "World Geodetic System 1966"},
    {-1, "WGC", "World Geodetic System 1972"},
    {-1, "WGE", "World Geodetic System 1984"},
    {-1, "YAC", "Yacare"},
    {-1, "999", "Other"},
    {0, "000", "Unknown"},
});

constexpr auto vertical_datum_table = std::to_array<CodeTableRow>({
    {-1, "001", "Geodetic"},
    {-1, "002", "High water"},
    {-1, "003", "Higher high water"},
    {-1, "004", "Indian spring low water"},
    {-1, "005", "Low water"},
    {-1, "006", "Lower low water"},
    {-1, "007", "Mean high water"},
    {-1, "008", "Mean high water neaps"},
    {-1, "009", "Mean high water springs"},
    {-1, "010", "Mean higher high water"},
    {-1, "011", "Mean low water"},
    {-1, "012", "Mean low water neaps"},
    {-1, "013", "Mean low water springs"},
    {-1, "014", "Mean lower low water"},
    {-1, "015", "Mean sea level"},
    {-1, "016", "Mean tide level"},
    {-1, "017", "Neap tide"},
    {-1, "018", "Spring tide"},
    {-1, "019", "Mean lower low water springs"},
    {-1, "020", "Lowest astronomical tide"},
    {-1, "021", "Chart datum"},
    {-1, "022", "Highest astronomical tide"},
    {-1, "023", "Geoid"},
    {-1, "999", "Other"},
    {-1, "000", "Unknown"},
});

constexpr CodeTableRow unknown{-1, "000", "Unknown"};
constexpr CodeTableRow unknown_projection{-1, "00", "Unknown"};
constexpr CodeTableRow other{-1, "999", "Other"};

// The projection library's numbers run from 0 to these.
constexpr int last_units = 7;
constexpr int last_ellipsoid = 27;
constexpr int last_datum = 2;
constexpr int last_projection = 49;
constexpr int degrees = 4;

using CodeTable = std::span<const CodeTableRow>;
using Found = std::optional<CodeTableRow>;

template <class Test>
Found first_row(CodeTable table, Test fits) {
  const auto row = std::ranges::find_if(table, fits);
  return row == table.end() ? Found() : *row;
}

Found by_code(CodeTable table, std::int64_t code) {
  return first_row(table, [&](const CodeTableRow& row) { return row.code == code; });
}

Found by_abbreviation(CodeTable table, std::string_view text) {
  return first_row(table, [&](const CodeTableRow& row) { return row.abbreviation == text; });
}

Found by_name(CodeTable table, std::string_view text) {
  return first_row(table, [&](const CodeTableRow& row) { return row.name == text; });
}

Found by_name_in_any_case(CodeTable table, std::string_view text) {
  return first_row(table,
                   [&](const CodeTableRow& row) { return equal_ignoring_case(row.name, text); });
}

/// The abbreviations that a column of the reference table takes; empty for an uncoded column.
CodeTable codes_of_column(std::string_view column) {
  if (column == "VERT_DATUM_CODE") return vertical_datum_table;
  if (column == "GEO_DATUM_CODE") return horizontal_datum_table;
  if (column == "PROJECTION_CODE") return projection_table;
  return {};
}

/// What is stored for a value; none when the column has no such code.
std::optional<std::string_view> stored_form(std::string_view column, std::string_view value) {
  if (column == "UNITS") {
    const CodeTableRow units = units_from_text(value);
    return units == unknown ? std::nullopt : std::optional(units.abbreviation);
  }
  const CodeTable codes = codes_of_column(column);
  const auto is_value = [&](const CodeTableRow& row) {
    return equal_ignoring_case(row.abbreviation, value);
  };
  return codes.empty() || first_row(codes, is_value) ? std::optional(value) : std::nullopt;
}

}  // namespace

CodeTableRow units_from_text(std::string_view text) {
  return by_abbreviation(units_table, text).value_or(by_name(units_table, text).value_or(unknown));
}

CodeTableRow ellipsoid_from_text(std::string_view text) {
  if (text == "WGS 84" || text == "WGS84") text = "WGE";
  return by_abbreviation(ellipsoid_table, text)
      .value_or(by_name_in_any_case(ellipsoid_table, text).value_or(unknown));
}

CodeTableRow datum_from_text(std::string_view text) {
  return by_abbreviation(horizontal_datum_table, text)
      .value_or(by_name(horizontal_datum_table, text).value_or(horizontal_datum_table.back()));
}

CodeTableRow projection_from_text(std::string_view text) {
  const Found found = text.size() == unknown_projection.abbreviation.size()
                          ? by_abbreviation(projection_table, text)
                          : by_name_in_any_case(projection_table, text);
  return found.value_or(unknown_projection);
}

CodeLookup prj_iunit(int units) {
  if (units < 0 || units > last_units) {
    diagnose(" prj_iunit: Unknown units <iunit={}> ", units);
    return {Status::failed, unknown};
  }
  const Found found = by_code(units_table, units);
  if (!found) diagnose(" get_units: Units not support <iunit={}> ", units);
  return {Status::ok, found.value_or(other)};
}

CodeLookup prj_isph(int ellipsoid) {
  const std::int64_t code = std::abs(std::int64_t{ellipsoid});
  if (code > last_ellipsoid) {
    diagnose(" prj_isph: Unknown sphere <isph={}> ", code);
    return {Status::failed, unknown};
  }
  const Found found = by_code(ellipsoid_table, code);
  if (!found) diagnose(" get_ellipsoid: Sphere not support <isph={}> ", code);
  return {Status::ok, found.value_or(other)};
}

CodeLookup prj_idat(int datum) {
  if (datum < 0 || datum > last_datum) {
    diagnose(" prj_idat: Unknown Geodetic Datum <idat={}> ", datum);
    return {Status::failed, unknown};
  }
  return {Status::ok, by_code(horizontal_datum_table, datum).value_or(unknown)};
}

CodeLookup prj_isys(int projection, int units) {
  if (projection < 0 || projection > last_projection) {
    diagnose(" prj_isys: Unknown projection <isys={}> ", projection);
    return {Status::failed, unknown_projection};
  }
  if (units == degrees && projection != 0) return {Status::ok, unknown_projection};
  return {Status::ok, by_code(projection_table, projection).value_or(unknown_projection)};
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
