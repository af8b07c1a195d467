// The codes by which a library's geographic reference table ("grt") names its coordinate system,
// tied to their names and to the numbers that the projection library uses.
#pragma once

#include <cstddef>
#include <string_view>

#include "app/vpfsplit/tables/table.h"

namespace zor::vpf {

// The projection library's numbers, as far as a reference table has codes for them; `none` where
// it has none.

enum class UnitsNumber : int {
  none = -1,
  feet = 1,
  meters = 2,
  seconds = 3,
  degrees = 4,
  minutes = 5
};

enum class SpheroidNumber : int {
  none = -1,
  clarke1866 = 0,
  clarke1880 = 1,
  bessel = 2,
  international = 3,
  wgs1972 = 5,
  everest = 6,
  wgs1966 = 7,
  grs1980 = 8,
  airy = 9,
  modified_everest = 10,
  modified_airy = 11,
  walbeck = 12,
  australian_national = 14,
  krasovsky = 15,
  fischer = 23,
  wgs1984 = 27,
};

enum class DatumNumber : int {
  none = -1,
  unknown = 0,
  north_american_1927 = 1,
  north_american_1983 = 2
};

enum class ProjectionNumber : int {
  none = -1,
  geographic = 0,
  albers_equal_area = 3,
  lambert_conformal_conic = 4,
  mercator = 5,
  polar_stereographic = 6,
  transverse_mercator = 9,
  azimuthal_equal_area = 11,
  azimuthal_equal_distance = 12,
  gnomonic = 13,
  orthographic = 14,
  oblique_mercator = 20,
  lambert_equal_area = 21,
};

/// Of a table whose codes the projection library does not number.
enum class NoNumber : int { none = -1 };

template <class Code>
struct CodeRow {
  Code code;
  std::string_view abbreviation;
  std::string_view name;

  friend bool operator==(const CodeRow&, const CodeRow&) = default;
};

using UnitsRow = CodeRow<UnitsNumber>;
using SpheroidRow = CodeRow<SpheroidNumber>;
using DatumRow = CodeRow<DatumNumber>;
using ProjectionRow = CodeRow<ProjectionNumber>;

// By abbreviation or else by name; the row "Unknown" for any other text. The names of ellipsoids
// and projections may be in any letter case.

[[nodiscard]] UnitsRow units_from_text(std::string_view text);
[[nodiscard]] SpheroidRow ellipsoid_from_text(std::string_view text);
[[nodiscard]] DatumRow datum_from_text(std::string_view text);
[[nodiscard]] ProjectionRow projection_from_text(std::string_view text);

template <class Code>
struct CodeLookup {
  Status status;  ///< Failed, after a diagnostic, for a number outside the library's range.
  CodeRow<Code> row;
};

// By number. Units and ellipsoids that VPF has no code for give "Other", projections "Unknown".

[[nodiscard]] CodeLookup<UnitsNumber> prj_iunit(int units);
/// The sign of the number does not count.
[[nodiscard]] CodeLookup<SpheroidNumber> prj_isph(int ellipsoid);
[[nodiscard]] CodeLookup<DatumNumber> prj_idat(int datum);
/// With degrees for units, only the geographic projection is known.
[[nodiscard]] CodeLookup<ProjectionNumber> prj_isys(int projection, int units);

enum class GrtState { being_built, exists };

/// Stores one "SET GRT" value in `field`, the column `column`, of a new table's row. A value that
/// is no code of a coded column, or comes when the table exists, is reported and left out.
void set_grt_value(const Table& table, TableRow& row, std::string_view column,
                   std::string_view value, std::size_t field, GrtState state);

}  // namespace zor::vpf
