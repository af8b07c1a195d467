// The codes by which a library's geographic reference table ("grt") names its coordinate system,
// tied to their names and to the numbers that the projection library uses.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "app/vpfsplit/tables/table.h"
#include "project/definition/codes.h"

namespace zor::vpf {

/// Of a table whose codes the projection library does not number.
enum class NoCode : int {};

/// One code of a column of the reference table, with the projection library's number for it.
template <class Code>
struct CodeRow {
  std::optional<Code> code;  ///< None where the library has no number.
  std::string_view abbreviation;
  std::string_view name;

  friend bool operator==(const CodeRow&, const CodeRow&) = default;
};

using UnitsRow = CodeRow<project::Units>;
using SpheroidRow = CodeRow<project::Spheroid>;
using DatumRow = CodeRow<project::Datum>;
using ProjectionRow = CodeRow<project::ProjectionCode>;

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

[[nodiscard]] CodeLookup<project::Units> prj_iunit(int units);
/// The sign of the number does not count.
[[nodiscard]] CodeLookup<project::Spheroid> prj_isph(int ellipsoid);
[[nodiscard]] CodeLookup<project::Datum> prj_idat(int datum);
/// With degrees for units, only the geographic projection is known.
[[nodiscard]] CodeLookup<project::ProjectionCode> prj_isys(int projection, int units);

enum class GrtState { being_built, exists };

/// Stores one "SET GRT" value in `field`, the column `column`, of a new table's row. A value that
/// is no code of a coded column, or comes when the table exists, is reported and left out.
void set_grt_value(const Table& table, TableRow& row, std::string_view column,
                   std::string_view value, std::size_t field, GrtState state);

}  // namespace zor::vpf
