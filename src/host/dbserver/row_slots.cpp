/*
 * Places blocks of rows in shared memory and moves values between their slots and SQLite
 * statements. `place_block` decides how many rows fit, gives every column an array of values and,
 * if nullable, one of indicators, and then publishes the addresses in descriptors. `store_value`
 * and `bind_value` are the two directions of travel and must treat each type code alike. They rely
 * on the addresses that `place_block` left in the columns.
 */
#include "host/dbserver/row_slots.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zor::dbserver {
namespace {

namespace layout = database::layout;

constexpr std::int16_t indicator_null = -1;

// Values are stored column by column, not row by row. With values at 1000 and 21 bytes each, row 3
// lies at 1063.
std::size_t slot(const Column& column, int row) {
  return column.values + value_bytes(column.type) * static_cast<std::size_t>(row);
}

std::size_t indicator(const Column& column, int row) {
  return column.indicators + 2 * static_cast<std::size_t>(row);
}

// A file that cannot be opened gives an empty string.
std::string file_contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_descriptors(database::SharedView view, const Block& block) {
  view.set_half(block.at + layout::block_descriptors,
                static_cast<std::int16_t>(block.columns.size()));
  view.set_half(block.at + layout::block_visible, static_cast<std::int16_t>(block.visible));
  for (std::size_t i = 0; i < block.columns.size(); ++i) {
    const Column& column = block.columns[i];
    const std::size_t at = block.at + layout::block_columns + layout::column_size * i;
    view.set_text(at + layout::column_name, layout::column_name_size, column.name);
    // The sign carries nullability: a nullable column is announced with its code negated.
    const int code = column.nullable ? -column.code() : column.code();
    view.set_half(at + layout::column_type, static_cast<std::int16_t>(code));
    view.set_half(at + layout::column_width, column.type.size);
    view.set_word(at + layout::column_values, static_cast<std::int32_t>(column.values));
    view.set_word(at + layout::column_indicators, static_cast<std::int32_t>(column.indicators));
  }
}

}  // namespace

bool place_block(database::SharedView view, Block& block, int rows, Arena& arena,
                 std::size_t reserve) {
  const std::size_t head = layout::block_columns + layout::column_size * block.columns.size();
  std::size_t per_row = 0;
  // The eights are slack on top of the data. A nullable column of 21 bytes counts as 21 + 8 + 2 +
  // 8 = 39 per row, so a room of 3900 bytes holds 100 rows.
  for (const Column& column : block.columns)
    per_row += value_bytes(column.type) + 8 + (column.nullable ? 2 + 8 : 0);
  // Compared first because the sizes are unsigned and the subtraction would wrap around to a huge
  // room.
  const std::size_t room = arena.left() > head + reserve ? arena.left() - head - reserve : 0;
  // A caller that asks for a single row is content with one, even if `least_rows` is larger.
  const int least = std::min(rows, least_rows);
  // A block without columns takes no room per row, so it gets all the rows asked for and the
  // division by zero is avoided.
  block.rows = static_cast<int>(std::min<std::size_t>(rows, per_row == 0 ? rows : room / per_row));
  if (block.rows < least) return false;
  const auto at = arena.take(head);
  if (!at) return false;
  block.at = *at;
  for (Column& column : block.columns) {
    const auto values = arena.take(value_bytes(column.type) * static_cast<std::size_t>(block.rows));
    // A column that cannot be null gets indicator address 0.
    const auto indicators = column.nullable ? arena.take(2 * static_cast<std::size_t>(block.rows))
                                            : std::optional<std::size_t>(0);
    if (!values || !indicators) return false;
    column.values = *values;
    column.indicators = *indicators;
  }
  // Written only now, as the descriptors contain the array addresses. The slots are then blanked
  // so that each starts empty and, where it can be, null.
  write_descriptors(view, block);
  for (int row = 0; row < block.rows; ++row)
    blank(view, block, row);
  return true;
}

void blank(database::SharedView view, const Block& block, int row) {
  for (const Column& column : block.columns) {
    view.clear(slot(column, row), value_bytes(column.type));
    if (column.nullable) view.set_half(indicator(column, row), indicator_null);
  }
}

void store_value(database::SharedView view, const Column& column, int row, sqlite3_stmt* from,
                 int index) {
  const std::size_t bytes = value_bytes(column.type);
  const std::size_t at = slot(column, row);
  // The type is asked before any value is fetched, because fetching as text may convert the value
  // and leave its type undefined.
  const bool null = sqlite3_column_type(from, index) == SQLITE_NULL;
  if (column.nullable) view.set_half(indicator(column, row), null ? indicator_null : 0);
  // Clearing first keeps the tail of a longer earlier value from showing behind a shorter one.
  view.clear(at, bytes);
  if (null) return;
  const int code = column.code();
  // Code 1 travels as a number such as 19970305. Text is parsed into that form; a stored number is
  // taken as it is.
  if (code == 1) {
    const int type = sqlite3_column_type(from, index);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(from, index));
    view.set_real(at, type == SQLITE_TEXT ? date_number(text) : sqlite3_column_double(from, index));
  } else if (database::is_double_type(code)) {
    view.set_real(at, sqlite3_column_double(from, index));
  } else if (database::is_integer_type(code)) {
    const auto value = sqlite3_column_int64(from, index);
    // A value beyond 32 bits is held at the nearest limit: 3000000000 is stored as 2147483647.
    view.set_word(
        at, static_cast<std::int32_t>(std::clamp<sqlite3_int64>(value, INT32_MIN, INT32_MAX)));
  } else if (!database::is_blob_type(code)) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(from, index));
    view.set_text(at, bytes, text == nullptr ? "" : text);
  }
}

bool bind_value(database::SharedView view, const Column& column, int row, sqlite3_stmt* to,
                int index) {
  const std::size_t bytes = value_bytes(column.type);
  const std::size_t at = slot(column, row);
  // Any negative indicator means null, and the slot's contents are then ignored.
  if (column.nullable && view.half(indicator(column, row)) < 0)
    return sqlite3_bind_null(to, index) == SQLITE_OK;
  const int code = column.code();
  if (code == 1) {
    // The text is a temporary that dies with this statement, so SQLite is told to make its own
    // copy.
    return sqlite3_bind_text(to, index, iso_date(view.real(at)).c_str(), -1, SQLITE_TRANSIENT) ==
           SQLITE_OK;
  }
  if (database::is_double_type(code))
    return sqlite3_bind_double(to, index, view.real(at)) == SQLITE_OK;
  if (database::is_integer_type(code))
    return sqlite3_bind_int(to, index, view.word(at)) == SQLITE_OK;
  std::string text = view.text(at, bytes);
  // For a blob the slot holds a file path, and what gets bound is the content of that file.
  if (database::is_blob_type(code)) text = file_contents(text);
  // The length is passed explicitly so that file contents with NUL bytes are bound in full.
  return sqlite3_bind_text(to, index, text.c_str(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT) == SQLITE_OK;
}

}  // namespace zor::dbserver
