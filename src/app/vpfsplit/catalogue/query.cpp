#include "app/vpfsplit/catalogue/query.h"

#include <algorithm>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/elements.h"
#include "app/vpfsplit/tables/files.h"
#include "app/vpfsplit/tables/tokens.h"

namespace zor::vpf {

std::optional<Table> open_for_query(std::string_view path, std::string_view when_missing,
                                    std::string_view when_unopened) {
  const bool exists = file_exists(path);
  auto table = exists ? vpf_open_table(path) : std::nullopt;
  const std::string_view complaint = exists ? when_unopened : when_missing;
  if (!table && !complaint.empty()) vpf_diagnostic(complaint);
  return table;
}

std::optional<std::size_t> needed_column(const Table& table, std::string_view name,
                                         std::string_view complaint) {
  const auto column = table.column_number(name);
  if (!column) vpf_diagnostic(complaint);
  return column;
}

std::optional<Names> column_texts(Table& table, std::size_t column, TextReading reading) {
  Names texts;
  const Status status = for_each_row(table, [&](std::int32_t, const TableRow& row) {
    texts.emplace_back(reading == TextReading::name ? element_as_name(column, row)
                                                    : element_as_text(column, row));
  });
  if (status != Status::ok) return std::nullopt;
  return texts;
}

std::string_view trimmed_text(std::size_t column, const TableRow& row) {
  return trim_right_white(element_as_text(column, row));
}

double measure_in(std::size_t column, const TableRow& row, const Table& table) {
  const auto single = first_value<float>(row.at(column));
  return single ? from_stored(*single) : element_as_double(column, row, table);
}

Extent extent_in(const TableRow& row, const Table& table) {
  std::array<double, extent_columns.size()> sides{};
  std::ranges::transform(extent_columns, sides.begin(), [&](std::string_view name) {
    const auto column = table.column_number(name);
    return column ? measure_in(*column, row, table) : 0;
  });
  return {sides[0], sides[1], sides[2], sides[3]};
}

std::optional<TableRow> find_named_row(Table& table, std::size_t column, std::string_view name) {
  TableRow row;
  for (std::int32_t done = 0; done < table.row_count(); ++done) {
    if (table.read_row_at(done + 1, row) != Status::ok) break;
    if (equal_ignoring_case(trimmed_text(column, row), trim_right_white(name))) return row;
  }
  return std::nullopt;
}

}  // namespace zor::vpf
