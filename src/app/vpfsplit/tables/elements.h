// Taking values out of the fields of a row and putting them in. A null float is the largest value
// of its type on the caller's side of these routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/vpfsplit/tables/table.h"
#include "app/vpfsplit/tables/values.h"

namespace zor::vpf {

/// A copy of the elements of a field; none, after a diagnostic, for a field the table lacks.
[[nodiscard]] std::optional<RowField> get_table_element(std::size_t field, const TableRow& row,
                                                        const Table& table);

/// The same from the nearest row to `number`.
[[nodiscard]] std::optional<RowField> element_at(std::size_t field, std::int32_t number,
                                                 Table& table);
[[nodiscard]] std::optional<RowField> named_element_at(std::string_view column, std::int32_t number,
                                                       Table& table);

/// The first element of a field as a number: a float truncated, a text by the number it begins
/// with, a triplet id by its `part`. A null, a date and a coordinate give `null_int`.
[[nodiscard]] std::int32_t element_as_int(std::size_t field, const TableRow& row,
                                          const Table& table, TripletPart part = TripletPart::id);
/// Likewise, with `null_double`; a 16-bit null keeps its value.
[[nodiscard]] double element_as_double(std::size_t field, const TableRow& row, const Table& table,
                                       TripletPart part = TripletPart::id);

/// The characters of a text or date field up to its first NUL; empty for any other field.
[[nodiscard]] std::string_view element_as_text(std::size_t field, const TableRow& row);
/// The same for a name, which may be padded with NULs but holds none: a NUL with other bytes after
/// it is kept, with all that follows, for the caller to refuse as damage.
[[nodiscard]] std::string_view element_as_name(std::size_t field, const TableRow& row);

/// The first value of a field as the row holds it, when the field has values of type `T`.
template <class T>
[[nodiscard]] std::optional<T> first_value(const RowField& field) {
  const auto* values = std::get_if<std::vector<T>>(&field);
  if (!values || values->empty()) return std::nullopt;
  return values->front();
}

/// Replaces the elements of a field. They must be of the column's type and, unless it is variable,
/// of its count; a short text is filled with blanks.
Status put_table_element(std::size_t field, TableRow& row, const Table& table, RowField value);

/// Makes a field null; a null text is "N/A", or dashes where that does not fit.
void nullify_row_field(std::size_t field, TableRow& row, const Table& table);

/// A row whose fields have their columns' counts and no data.
[[nodiscard]] TableRow row_skeleton(const Table& table);
void clear_row_field(std::size_t field, TableRow& row, const Table& table);

/// A row owns its values, so a copy is a deep one.
[[nodiscard]] inline TableRow row_cpy(const TableRow& row) { return row; }

}  // namespace zor::vpf
