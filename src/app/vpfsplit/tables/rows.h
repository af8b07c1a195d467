// A row as it lies in a table file: the fields back to back, each of a variable column behind a
// word that holds its element count.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/vpfsplit/tables/header.h"
#include "app/vpfsplit/tables/values.h"
#include "support/status.h"

namespace zor::vpf {

/// Unpacks `bytes` into `row`, whose storage is used again. Fails when they hold no whole row.
Status decode_row(std::string_view bytes, const TableHeader& header, TableRow& row);

/// Packs `row` into `bytes`. A NUL in a text becomes a blank and a field without data zeros.
/// Fails, after a diagnostic, when a field does not suit its column.
Status encode_row(const TableRow& row, const TableHeader& header, std::string& bytes);

/// The bytes the row takes in the file; none when a field does not suit its column.
[[nodiscard]] std::optional<std::size_t> row_byte_length(const TableRow& row,
                                                         const TableHeader& header);

/// The bytes that the elements of the fields before `field` take, count words left out.
[[nodiscard]] std::optional<std::size_t> row_field_offset(std::size_t field, const TableRow& row,
                                                          const TableHeader& header);

}  // namespace zor::vpf
