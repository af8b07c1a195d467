#include "app/vpfsplit/tables/elements.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/tokens.h"

namespace zor::vpf {
namespace {

bool has_field(std::size_t field, const TableRow& row, const Table& table) {
  return field < table.columns().size() && field < row.size();
}

bool check_field(std::size_t field, const TableRow& row, const Table& table) {
  if (has_field(field, row, table)) return true;
  diagnose("get_table_element: <{}> Invalid field number {}", table.name(), field);
  return false;
}

/// The first element of a field that holds plain numbers; none for a null.
std::optional<double> first_number(const RowField& field, ColumnType type, TripletPart part) {
  if (is_coordinate(type)) return std::nullopt;
  if (const auto triplet = first_value<TripletId>(field)) return triplet->value(part);
  if (const auto value = first_value<std::int16_t>(field)) return *value;
  if (const auto value = first_value<std::int32_t>(field); value && *value != null_int) {
    return *value;
  }
  if (const auto value = first_value<float>(field); value && from_stored(*value) != null_float) {
    return *value;
  }
  if (const auto value = first_value<double>(field); value && !double_is_null(*value)) return value;
  return std::nullopt;
}

std::string null_text(std::size_t length) {
  constexpr std::string_view not_applicable = "N/A";
  return length < not_applicable.size() ? std::string(length, '-')
                                        : vpf_padded_copy(not_applicable, length);
}

}  // namespace

std::optional<RowField> get_table_element(std::size_t field, const TableRow& row,
                                          const Table& table) {
  if (!check_field(field, row, table)) return std::nullopt;
  return with_caller_nulls(row[field]);
}

std::optional<RowField> element_at(std::size_t field, std::int32_t number, Table& table) {
  const auto row = table.fetch_row(number);
  return row ? get_table_element(field, *row, table) : std::nullopt;
}

std::optional<RowField> named_element_at(std::string_view column, std::int32_t number,
                                         Table& table) {
  if (const auto field = table.column_number(column)) return element_at(*field, number, table);
  diagnose("{}: Invalid field name <{}>", table.name(), column);
  return std::nullopt;
}

std::int32_t element_as_int(std::size_t field, const TableRow& row, const Table& table,
                            TripletPart part) {
  if (!check_field(field, row, table)) return null_int;
  const ColumnType type = table.columns()[field].type;
  if (type == ColumnType::text) return leading_integer(element_as_text(field, row));
  const auto number = first_number(row[field], type, part);
  const bool fits = number && std::abs(*number) < -static_cast<double>(null_int);
  if (!fits || (type == ColumnType::int16 && *number == null_short)) return null_int;
  return static_cast<std::int32_t>(*number);
}

double element_as_double(std::size_t field, const TableRow& row, const Table& table,
                         TripletPart part) {
  if (!check_field(field, row, table)) return null_double;
  const ColumnType type = table.columns()[field].type;
  if (type == ColumnType::text) return leading_number(element_as_text(field, row));
  return first_number(row[field], type, part).value_or(null_double);
}

std::string_view element_as_text(std::size_t field, const TableRow& row) {
  const auto* text = field < row.size() ? std::get_if<std::string>(&row[field]) : nullptr;
  return text ? up_to(*text, '\0') : std::string_view();
}

std::string_view element_as_name(std::size_t field, const TableRow& row) {
  const auto* text = field < row.size() ? std::get_if<std::string>(&row[field]) : nullptr;
  if (!text) return {};
  const std::string_view name = *text;
  // No byte but NUL makes the end 0.
  const std::string_view unpadded = name.substr(0, name.find_last_not_of('\0') + 1);
  return unpadded.find('\0') == std::string_view::npos ? unpadded : name;
}

Status put_table_element(std::size_t field, TableRow& row, const Table& table, RowField value) {
  if (!has_field(field, row, table)) {
    diagnose("put_table_element: invalid field number <{}>", field);
    return Status::failed;
  }
  const ColumnDef& column = table.columns()[field];
  if (!holds_type(value, column.type)) {
    diagnose("put_table_element: the value is not of type < {} >", type_letter(column.type));
    return Status::failed;
  }
  if (column.count != variable) {
    const auto wanted = static_cast<std::size_t>(column.count);
    auto* text = column.type == ColumnType::text ? std::get_if<std::string>(&value) : nullptr;
    if (text && text->size() < wanted) text->resize(wanted, ' ');
    if (const std::size_t given = element_count(value, column.type); given != wanted) {
      diagnose("Invalid element count! ({}, {})", given, wanted);
      return Status::failed;
    }
  }
  row[field] = with_stored_nulls(std::move(value));
  return Status::ok;
}

void nullify_row_field(std::size_t field, TableRow& row, const Table& table) {
  if (!has_field(field, row, table)) return;
  const ColumnDef& column = table.columns()[field];
  const auto count = static_cast<std::size_t>(std::max(column.count, 0));
  row[field] = column.type == ColumnType::text ? null_text(count)
                                               : with_stored_nulls(null_field(column.type, count));
}

TableRow row_skeleton(const Table& table) {
  TableRow row;
  for (const ColumnDef& column : table.columns()) {
    row.emplace_back(NoData{column.count});
  }
  return row;
}

void clear_row_field(std::size_t field, TableRow& row, const Table& table) {
  if (has_field(field, row, table)) row[field] = NoData{table.columns()[field].count};
}

}  // namespace zor::vpf
