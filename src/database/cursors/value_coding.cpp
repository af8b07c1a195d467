/*
 * Puts one value into one column slot of the row that a prepared insert is filling. Iencode
 * converts a table item's number or text by the column's type code, while Iencode_SQL takes a
 * value already in the column's form and converts nothing. Both take the row from
 * layout::insert_count, which neither changes, and set the NULL indicator before the value.
 * DBI_ENCODE_F trims the text, calls Iencode and tells a failure instead of returning it.
 */
#include "database/cursors/value_coding.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "database/cursors/cursor_area.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"

namespace zor::database {
namespace {

// The most characters DBI_ENCODE_F passes on; the rest is dropped without a message.
constexpr std::size_t encoded_text_limit = 323;

/// The text of a table item for a text column.
std::string item_text(const DbItemDef& item, double value, std::string_view text) {
  // The item's type picks the form, not the column's: 12.7 becomes "12" for an integer item and
  // "12.70" for a numeric item with 2 decimals.
  switch (item.type) {
    case character_item: return std::string(text);
    case date_item: {
      // The bound keeps the cast to 32 bits below defined; a value outside it gives an empty text,
      // not an error.
      if (MESRDF().empty() || !std::isfinite(value) || std::abs(value) > 1e9) return {};
      return DTECHR(static_cast<std::int32_t>(value), MESRDF(), 11).value_or("");
    }
    case integer_item: return fmt::format("{}", static_cast<std::int64_t>(std::trunc(value)));
    case numeric_item:
      if (item.decimals <= 0)
        return fmt::format("{}", static_cast<std::int64_t>(std::trunc(value)));
      return fmt::format("{:.{}f}", value, std::min(item.decimals, 30));
    default: return fmt::format("{:.{}f}", value, std::clamp(item.decimals, 0, 30));
  }
}

/// Stores a text, cut to the element with `warning` told once.
bool store_text(const CursorArea& area, const DbColumn& column, int row, std::string_view text,
                std::string_view warning) {
  // One place of the element is kept back: an element of 11 takes 10 characters uncut, and 11 are
  // cut to 10. The second test keeps an element of 0 from asking for a length of 0 - 1.
  if (text.size() >= column.element() && column.element() > 0) {
    text = text.substr(0, column.element() - 1);
    INFORM("%1%", warning);
  }
  return area.set_text(column, row, text);
}

/// Refuses a value with `reply`, leaving its slot NULL so that a row sent all the same never
/// carries the value of an earlier row.
CsaReply refuse(int table, const CursorArea& area, const DbColumn& column, int row,
                CsaReply reply) {
  // If even the indicator cannot be written, the damaged-cursor reply replaces the reason given by
  // the caller.
  return area.set_indicator(column, row, -1) ? std::move(reply) : damaged_cursor(table);
}

}  // namespace

std::optional<std::int32_t> to_integer(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = std::trunc(value);
  // The range is tested after truncation, so 2147483647.9 still gives 2147483647, while
  // 2147483648.0 gives nullopt. NaN and the infinities have already left above.
  if (whole < -2147483648.0 || whole > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(whole);
}

CsaReply Iencode(int table, int column_number, const DbItemDef& item, double value,
                 std::string_view text) {
  const CursorArea area(table);
  const auto block = area.ok() ? area.inserts() : std::nullopt;
  if (!block) return damaged_cursor(table);
  const auto column = area.column(*block, column_number);
  // The 1 added here turns the number back into the one a caller of DBI_ENCODE_F gave.
  if (!column)
    return {-1,
            fmt::format("Column {} is not a column of the insert (Iencode)", column_number + 1)};
  // The count also serves as the index, from 0, of the slot being filled.
  const int row = area.half(layout::insert_count);
  const int code = column->type();
  if (!is_known_type(code)) {
    return refuse(table, area, *column, row,
                  {-1, fmt::format("Unknown data type code: {} (Iencode)", code)});
  }
  std::optional<std::int32_t> integer;
  if (is_integer_type(code)) integer = to_integer(value);
  // Tested before the indicator is cleared, so that 3e9 for an integer column leaves the slot NULL
  // and not marked as holding a value.
  if (is_integer_type(code) && !integer) {
    return refuse(
        table, area, *column, row,
        {-1, fmt::format("Value {} does not fit column {} (Iencode)", value, column->name)});
  }
  // 0 marks the slot as holding a value and replaces a -1 left there by an earlier refusal.
  if (!area.set_indicator(*column, row, 0)) return damaged_cursor(table);
  bool stored = true;
  if (is_double_type(code)) {
    stored = area.set_real(*column, row, value);
  } else if (integer) {
    stored = area.set_integer(*column, row, *integer);
  } else if (code == 9 || code == 10) {
    stored =
        store_text(area, *column, row, item_text(item, value, text), "Input String - truncated");
  } else if (code == 14 || code == 16) {
    // A number from a date item is written out as a date; with another item type, or a number out
    // of range, the caller's text is taken as it stands.
    const std::string date =
        item.type == date_item && std::isfinite(value) && std::abs(value) < 1e9
            ? DTECHR(static_cast<std::int32_t>(value), "YMD-4N", 10).value_or("")
            : std::string(text);
    stored = store_text(area, *column, row, date, "Input date string truncated");
  } else {
    stored = store_text(area, *column, row, text, "Input String - truncated");
  }
  return stored ? CsaReply{} : damaged_cursor(table);
}

CsaReply Iencode_SQL(int table, int column_number, int kind, const std::optional<SqlValue>& data,
                     std::optional<std::int16_t> indicator) {
  const CursorArea area(table);
  const auto block = area.ok() ? area.inserts() : std::nullopt;
  if (!block) return damaged_cursor(table);
  const auto column = area.column(*block, column_number);
  if (!column)
    return {-1, fmt::format("Column {} is not a column of the insert (Iencode_SQL)",
                            column_number + 1)};
  const int row = area.half(layout::insert_count);
  const CsaReply no_data{-1, "Invalid sqldata pointer (Iencode_SQL)."};
  // Data is required even when the indicator will say NULL, because this test comes before `kind`
  // is looked at.
  if (!data) return refuse(table, area, *column, row, no_data);
  const int code = column->type();
  if (!is_known_type(code)) {
    return refuse(table, area, *column, row,
                  {-1, fmt::format("Unknown data type code: {} (Iencode_SQL)", code)});
  }
  // With an indicator of -1, a `kind` of -5 stores NULL and a `kind` of 5 stores 0, a value
  // present.
  const std::int16_t null_word = kind < 0 && indicator ? *indicator : 0;
  if (!area.set_indicator(*column, row, null_word)) return damaged_cursor(table);
  bool stored = false;
  if (is_double_type(code) && std::holds_alternative<double>(*data)) {
    stored = area.set_real(*column, row, std::get<double>(*data));
  } else if (is_integer_type(code) && std::holds_alternative<std::int32_t>(*data)) {
    stored = area.set_integer(*column, row, std::get<std::int32_t>(*data));
  } else if (is_text_type(code) && std::holds_alternative<std::string>(*data)) {
    const bool date = code == 14 || code == 16;
    stored = store_text(area, *column, row, std::get<std::string>(*data),
                        date ? "Input date string truncated" : "Input String - truncated");
  } else {
    // Reached when the alternative held does not match the column, such as a 32-bit integer for a
    // double column; refuse then overwrites the indicator set above with -1.
    return refuse(table, area, *column, row, no_data);
  }
  return stored ? CsaReply{} : damaged_cursor(table);
}

void DBI_ENCODE_F(std::int32_t cursor, std::int32_t column, const DbItemDef& item, double value,
                  std::string_view text) {
  text = text.substr(0, encoded_text_limit);
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves
  // an empty text.
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  const CsaReply reply = Iencode(cursor, column - 1, item, value, text);
  if (reply.status < 0) INFORM("%1%", reply.message);
}

}  // namespace zor::database
