// Building rows for a table that is being written: fields that start out as nulls or zeros, and
// values that arrive as text.
//
//   TableRow row = row_alloc_nulls(table).row;
//   if (init_vpf_col(table, row, "COORDINATES", "1.5^2.5|3^4") != Status::ok) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/vpfsplit/tables/table.h"
#include "app/vpfsplit/tables/values.h"

namespace zor::vpf {

struct NewField {
  RowField field;
  /// The count asked for was below 1, and the field has one element.
  bool count_raised = false;
};

struct NewRow {
  TableRow row;
  /// Some column is variable, and its field has one element.
  bool has_variable_column = false;
};

/// A field of null elements, or of zeros; none, after a diagnostic, for an unknown type letter.
[[nodiscard]] std::optional<NewField> col_malloc_init(char letter, std::int32_t count);
[[nodiscard]] std::optional<NewField> col_malloc(char letter, std::int32_t count);

[[nodiscard]] NewRow row_alloc_nulls(const Table& table);
[[nodiscard]] NewRow row_alloc(const Table& table);

/// Makes every element that a field has null. Fails for a field without elements.
Status col_init(std::size_t field, char letter, TableRow& row);
/// The same for all fields; a failure does not keep the others from being filled.
Status row_init(const Table& table, TableRow& row);

/// Fills a field from text: elements are separated by '|', and the axes of a coordinate or the
/// parts of a triplet id by '^'. A column of fixed count gets that many elements, a variable one
/// as many as the text has. An empty text leaves the field alone.
Status init_vpf_field(const Table& table, TableRow& row, std::size_t field, std::string_view text);
Status init_vpf_col(const Table& table, TableRow& row, std::string_view column,
                    std::string_view text);

}  // namespace zor::vpf
