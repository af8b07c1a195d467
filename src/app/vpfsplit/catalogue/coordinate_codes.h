// The codes by which a library's geographic reference table ("grt") names its coordinate system,
// tied to their names and to the numbers that the projection library uses.
#pragma once

#include <cstddef>
#include <string_view>

#include "app/vpfsplit/tables/table.h"

namespace zor::vpf {

struct CodeTableRow {
  int code;  ///< The projection library's number; -1 where it has none.
  std::string_view abbreviation;
  std::string_view name;

  friend bool operator==(const CodeTableRow&, const CodeTableRow&) = default;
};

// By abbreviation or else by name; the row "Unknown" for any other text. The names of ellipsoids
// and projections may be in any letter case.

[[nodiscard]] CodeTableRow units_from_text(std::string_view text);
[[nodiscard]] CodeTableRow ellipsoid_from_text(std::string_view text);
[[nodiscard]] CodeTableRow datum_from_text(std::string_view text);
[[nodiscard]] CodeTableRow projection_from_text(std::string_view text);

struct CodeLookup {
  Status status;  ///< Failed, after a diagnostic, for a number outside the library's range.
  CodeTableRow row;
};

// By number. Units and ellipsoids that VPF has no code for give "Other", projections "Unknown".

[[nodiscard]] CodeLookup prj_iunit(int units);
/// The sign of the number does not count.
[[nodiscard]] CodeLookup prj_isph(int ellipsoid);
[[nodiscard]] CodeLookup prj_idat(int datum);
/// With degrees for units, only projection 0 is known.
[[nodiscard]] CodeLookup prj_isys(int projection, int units);

enum class GrtState { being_built, exists };

/// Stores one "SET GRT" value in `field`, the column `column`, of a new table's row. A value that
/// is no code of a coded column, or comes when the table exists, is reported and left out.
void set_grt_value(const Table& table, TableRow& row, std::string_view column,
                   std::string_view value, std::size_t field, GrtState state);

}  // namespace zor::vpf
