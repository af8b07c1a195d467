/*
 * Makes fields and rows of nulls or zeros and fills them from text. The allocating functions share
 * new_field and new_row, which take the element maker as a function pointer, so null and zero
 * variants differ just in that argument. Text goes from init_vpf_col, which finds the field
 * number, to init_vpf_field, then through field_from and append_element, which build a complete
 * field before put_table_element stores it in the row. Failures are reported through diagnostics
 * and returned as none or a failed status.
 */
#include "app/vpfsplit/tables/new_rows.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/elements.h"
#include "app/vpfsplit/tables/tokens.h"

namespace zor::vpf {
namespace {

using FieldMaker = RowField (*)(ColumnType type, std::size_t count);

/// Nulls as a row must hold them, so that the field can be written as it is.
RowField stored_null_field(ColumnType type, std::size_t count) {
  return with_stored_nulls(null_field(type, count));
}

// The caller passes its own name as `routine`, so that the diagnostic tells which function was
// given the letter.
std::optional<ColumnType> checked_type(char letter, std::string_view routine) {
  const auto type = column_type(letter);
  if (!type) diagnose(" {}: No such data type <{}> in VPF ", routine, letter);
  return type;
}

std::optional<NewField> new_field(std::optional<ColumnType> type, std::int32_t count,
                                  FieldMaker make) {
  if (!type) return std::nullopt;
  // The count is raised to 1 before the cast, since a negative one would become a huge size. A
  // count of 0 or of `variable` (-1) thus gives one element and sets count_raised.
  return NewField{make(*type, static_cast<std::size_t>(std::max(count, 1))), count < 1};
}

NewRow new_row(const Table& table, FieldMaker make) {
  NewRow result;
  for (const ColumnDef& column : table.columns()) {
    const bool varies = column.count == variable;
    // A variable column has -1 as its count, which must not reach the cast; its field starts with
    // one element instead.
    result.row.push_back(make(column.type, varies ? 1 : static_cast<std::size_t>(column.count)));
    result.has_variable_column |= varies;
  }
  return result;
}

std::string date_from(std::string token) {
  constexpr std::size_t point_position = 14;
  if (token.size() > date_length) {
    diagnose("init_vpf_field: a date of {} characters is cut to {}", token.size(), date_length);
  }
  // Pads a short date with zeros, then puts the point at index 14: "19990101" becomes
  // "19990101000000." followed by zeros up to date_length.
  token.resize(date_length, '0');
  token[point_position] = '.';
  return token;
}

TripletId triplet_from(std::string_view token) {
  TokenReader parts(token);
  TripletId triplet;
  for (const auto part : {TripletPart::id, TripletPart::tile, TripletPart::external_id}) {
    const std::string text = parts.token('^');
    // The first empty part ends the id: "12^3" sets the id and the tile and leaves the external id
    // unset, and in "12^^7" the 7 is not read.
    if (text.empty()) break;
    const std::int32_t value = leading_integer(text);
    triplet.set(part, value, natural_width(value));
  }
  return triplet;
}

/// Fails for a number that the column cannot hold.
bool append_element(const std::string& token, ColumnType type, RowField& field) {
  bool held = true;
  const auto append =
      Overloaded{[](NoData) {},
                 [&](std::string& dates) { dates += date_from(token); },
                 [&](std::vector<std::int16_t>& values) {
                   values.push_back(static_cast<std::int16_t>(leading_integer(token)));
                 },
                 [&](std::vector<std::int32_t>& values) {
                   values.push_back(token.empty() ? null_int : leading_integer(token));
                 },
                 [&](std::vector<TripletId>& values) { values.push_back(triplet_from(token)); },
                 [&]<std::floating_point T>(std::vector<T>& values) {
                   TokenReader axes(token);
                   for (std::size_t axis = 0; axis < values_per_element(type) && held; ++axis) {
                     // An empty token puts the largest value of T on each axis of the element. The
                     // test is on the whole token, not on the single axis.
                     const auto value = token.empty() ? std::numeric_limits<T>::max()
                                                      : leading_number_as<T>(axes.token('^'));
                     // A number that does not fit ends the loop. The 0 pushed in its place is not
                     // seen by a caller, because field_from drops the field on failure.
                     held = value.has_value();
                     values.push_back(value.value_or(0));
                   }
                 }};
  std::visit(append, field);
  return held;
}

std::optional<RowField> field_from(std::string_view text, const ColumnDef& column) {
  const bool varies = column.count == variable;
  if (column.type == ColumnType::text) {
    // Text is taken as it stands, so '|' and '^' are ordinary characters here. A fixed column cuts
    // it to its count.
    return std::string(varies ? text : text.substr(0, static_cast<std::size_t>(column.count)));
  }
  // One more element than there are bars: "1.5^2.5|3^4" has one bar and gives two coordinates. For
  // a fixed column the count comes from the definition, and further elements in the text are not
  // read.
  const std::int64_t count = varies ? std::ranges::count(text, '|') + 1 : column.count;
  // No elements yet, but already the right alternative for append_element to visit.
  RowField field = zero_field(column.type, 0);
  TokenReader elements(text);
  for (std::int64_t i = 0; i < count; ++i) {
    if (!append_element(elements.token('|'), column.type, field)) {
      diagnose("init_vpf_field: <{}> holds a number that column {} of type {} cannot hold", text,
               column.name, type_letter(column.type));
      return std::nullopt;
    }
  }
  return field;
}

}  // namespace

std::optional<NewField> col_malloc_init(char letter, std::int32_t count) {
  // Uses null_field directly, without the with_stored_nulls step that row_alloc_nulls applies to
  // its fields.
  return new_field(checked_type(letter, "col_malloc_init"), count, null_field);
}

std::optional<NewField> col_malloc(char letter, std::int32_t count) {
  return new_field(checked_type(letter, "col_malloc"), count, zero_field);
}

NewRow row_alloc_nulls(const Table& table) { return new_row(table, stored_null_field); }

NewRow row_alloc(const Table& table) { return new_row(table, zero_field); }

Status col_init(std::size_t field, char letter, TableRow& row) {
  const auto type = checked_type(letter, "col_init");
  if (!type) return Status::failed;
  if (field >= row.size()) {
    diagnose("col_init: the row has no field {}", field);
    return Status::failed;
  }
  // The number of elements comes from the field as it is now, not from a column definition, so a
  // variable column keeps its present length. The field is replaced after all the checks, and a
  // failure leaves it unchanged.
  const std::size_t count = element_count(row[field], *type);
  if (count == 0) {
    diagnose("col_init: field {} is a variable-length column and cannot be initialised", field);
    return Status::failed;
  }
  row[field] = stored_null_field(*type, count);
  return Status::ok;
}

Status row_init(const Table& table, TableRow& row) {
  bool all_filled = true;
  for (std::size_t field = 0; field < table.columns().size(); ++field) {
    // The call stands on the left of the comparison and &= does not short-circuit, so later fields
    // are still filled after one has failed.
    all_filled &= col_init(field, type_letter(table.columns()[field].type), row) == Status::ok;
  }
  return status_of(all_filled);
}

Status init_vpf_field(const Table& table, TableRow& row, std::size_t field, std::string_view text) {
  // Comes before the field check, so an empty text succeeds even with a field number that the
  // table does not have.
  if (text.empty()) return Status::ok;
  if (field >= table.columns().size() || table.columns()[field].type == ColumnType::null) {
    vpf_diagnostic(" init_vpf_field: No such data type in VPF");
    return Status::failed;
  }
  // The whole text is converted before the row is touched; a number that does not fit in a later
  // element leaves the old value in place.
  auto value = field_from(text, table.columns()[field]);
  if (!value) return Status::failed;
  return put_table_element(field, row, table, std::move(*value));
}

Status init_vpf_col(const Table& table, TableRow& row, std::string_view column,
                    std::string_view text) {
  // The name is looked up before the text is examined, so an unknown column fails even with an
  // empty text.
  if (const auto field = table.column_number(column)) {
    return init_vpf_field(table, row, *field, text);
  }
  diagnose("init_vpf_col: can not find VPF column <{}>", column);
  return Status::failed;
}

}  // namespace zor::vpf
