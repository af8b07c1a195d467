// What the queries about a VPF database have in common. Each opens one small table, finds its
// columns and reads its rows, and explains a failure in diagnostic lines of its own.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vpfsplit/primitives/geometry.h"
#include "app/vpfsplit/tables/table.h"

namespace zor::vpf {

using Names = std::vector<std::string>;

/// Opens a table for reading. Failing that, writes one of the two texts, unless it is empty.
[[nodiscard]] std::optional<Table> open_for_query(std::string_view path,
                                                  std::string_view when_missing,
                                                  std::string_view when_unopened);

/// The column of that name. Failing that, writes `complaint`.
[[nodiscard]] std::optional<std::size_t> needed_column(const Table& table, std::string_view name,
                                                       std::string_view complaint);

/// How the texts of a column are taken: up to a first NUL, or as names (`element_as_name`).
enum class TextReading { text, name };

/// The texts of a column as stored, in row order; none when a row is damaged.
[[nodiscard]] std::optional<Names> column_texts(Table& table, std::size_t column,
                                                TextReading reading = TextReading::text);

/// A text field without its trailing white.
[[nodiscard]] std::string_view trimmed_text(std::size_t column, const TableRow& row);

/// A field as a number; a null of single precision is the largest float, not the largest double.
[[nodiscard]] double measure_in(std::size_t column, const TableRow& row, const Table& table);

inline constexpr std::array<std::string_view, 4> extent_columns{"XMIN", "YMIN", "XMAX", "YMAX"};

/// The extent in those columns of a row, with 0 for one that the table lacks.
[[nodiscard]] Extent extent_in(const TableRow& row, const Table& table);

/// The first row whose text in `column` is `name`, but for letter case and trailing white.
[[nodiscard]] std::optional<TableRow> find_named_row(Table& table, std::size_t column,
                                                     std::string_view name);

}  // namespace zor::vpf
