/*
 * Writes a cursor's column definitions and the values of its current row as fixed-width text.
 * dbi_coldefC describes a column, while dbi_valuetextC reads a value and hands it to real_text or
 * integer_text by type code, or formats it itself. Mode 1 gives the bare value and other modes put
 * the column name before it. The DBI_ entries return just the message of the reply, so an error
 * arrives as text too.
 */
#include "database/statements/listings.h"

#include <array>

#include <fmt/format.h>

#include "database/cursors/cursor_area.h"
#include "database/text/sql_text.h"

namespace zor::database {
namespace {

// A least width, not a limit: a longer name is shown whole and pushes its value to the right.
constexpr int name_width = 15;

// The index is the type code, so the order must not change and the unused code 11 keeps an entry.
// The names are padded to 12 characters to keep the YES or NO after them in line.
constexpr std::array<std::string_view, 18> type_names = {
    "UNKNOWN     ", "DATE        ", "MONEY       ", "DECIMAL     ", "ZONED       ", "SMALLFLOAT  ",
    "DOUBLE      ", "SMALLINT    ", "INTEGER     ", "CHAR        ", "VARCHAR     ", "UNKNOWN     ",
    "TEXTBLOB    ", "BYTEBLOB    ", "ISODATE     ", "ISOTIME     ", "ISODATETIME ", "TINYINT     "};

std::string_view type_name(int code) {
  return code >= 1 && code <= 17 ? type_names[static_cast<std::size_t>(code)] : type_names[0];
}

CsaReply unknown() { return {-1, "Unknown data type"}; }

/// How a value is shown: `alone`, or after its column's name as a row listing has it.
struct Shown {
  // A reference, so a Shown must not outlive the column that owns the name.
  const std::string& name;
  bool alone;
};

/// A date or a floating or fixed point value; `precision` and `scale` are those of the column.
std::string real_text(int code, double real, int precision, int scale, const Shown& shown) {
  const std::string& name = shown.name;
  const bool alone = shown.alone;
  switch (code) {
    case 1: {
      // A date that cannot be converted still counts as a success and shows as BAD-DATE.
      const std::string date = dtetxtC(real).value_or("BAD-DATE");
      return alone ? fmt::format("{:<16}", date)
                   : fmt::format("  {:<{}}  {} ", name, name_width, date);
    }
    case 2:
      return alone ? fmt::format("{:{}.2f}", real, precision + 2)
                   : fmt::format("  {:<{}} [{:{}.2f}] ", name, name_width, real, precision + 2);
    case 3:
    case 4:
      // The 2 extra places are for the sign and the point: precision 8 with scale 2 gives width
      // 10, just enough for -123456.78.
      return alone ? fmt::format("{:{}.{}f}", real, precision + 2, scale)
                   : fmt::format("  {:<{}} [{:{}.{}f}] ", name, name_width, real, precision + 2,
                                 scale);
    case 5:
      // 9 significant digits are enough to tell any two single-precision values apart, as 17 below
      // are for doubles.
      return alone ? fmt::format("{:15.9G}", real)
                   : fmt::format("  {:<{}} [{:15.9G}]  ", name, name_width, real);
    default:
      return alone ? fmt::format("{:24.17G}", real)
                   : fmt::format("  {:<{}} [{:24.17G}] ", name, name_width, real);
  }
}

std::string integer_text(int code, std::int32_t integer, const Shown& shown) {
  const std::string& name = shown.name;
  const bool alone = shown.alone;
  // The widths fit the longest value of each type: 6 for -32768, 11 for -2147483648 and 4 for
  // -128.
  switch (code) {
    case 7:
      return alone ? fmt::format("{:6}", integer)
                   : fmt::format("  {:<{}} [{:6}]    ", name, name_width, integer);
    case 8:
      return alone ? fmt::format("{:11}", integer)
                   : fmt::format("  {:<{}} [{:11}]   ", name, name_width, integer);
    default:
      return alone ? fmt::format("{:4}", integer)
                   : fmt::format("  {:<{}} [{:4}]    ", name, name_width, integer);
  }
}

}  // namespace

CsaReply dbi_coldefC(int table, int number) {
  const CursorArea area(table);
  const auto column = area.visible_column(number);
  if (!column) return {-1, damaged_cursor(table).message};
  const int code = column->type();
  const std::string_view nulls = column->nullable() ? "YES" : "NO ";
  const int precision = column->size / 256;
  const int scale = column->size % 256;
  switch (code) {
    case 2:
      // Name, precision and scale take 32 + 1 + 3 + 1 + 3 = 40 places, the width to which the
      // types without a size pad the name, so the type names line up.
      return {0, fmt::format("{:<32} {:3},{:<3} {} {}", column->name, precision, 2, type_name(2),
                             nulls)};
    case 3:
    case 4:
      return {0, fmt::format("{:<32} {:3},{:<3} {} {}", column->name, precision, scale,
                             type_name(code), nulls)};
    case 9:
    case 10:
      return {0, fmt::format("{:<32} {:<7} {} {}", column->name,
                             static_cast<int>(column->element()) - 1, type_name(code), nulls)};
    default:
      // An unknown code gives a line without the YES or NO and is not a failure.
      if (!is_known_type(code)) return {0, fmt::format("{:<40} {} ", column->name, type_name(0))};
      return {0, fmt::format("{:<40} {} {}", column->name, type_name(code), nulls)};
  }
}

CsaReply dbi_valuetextC(int table, int number, int mode) {
  const CursorArea area(table);
  const auto column = area.visible_column(number);
  if (!column) return {-1, damaged_cursor(table).message};
  const int row = area.current_row();
  const std::string& name = column->name;
  const auto null = area.is_null(*column, row);
  if (!null) return {-1, damaged_cursor(table).message};
  // Answered before the value is read, so the contents of a NULL slot do not matter; the named
  // form keeps the name and leaves the value blank.
  if (*null) return {0, mode == 1 ? " " : fmt::format("  {:<{}}  ", name, name_width)};
  const bool alone = mode == 1;
  const int code = column->type();
  const int precision = column->size / 256;
  const int scale = column->size % 256;
  const auto real = area.real(*column, row);
  const auto integer = area.integer(*column, row);
  const auto text = area.text(*column, row);
  // All three readings were tried whatever the type, so only the one that belongs to this column's
  // type has to have succeeded.
  if ((is_double_type(code) && !real) || (is_integer_type(code) && !integer) ||
      (is_text_type(code) && !text)) {
    return {-1, damaged_cursor(table).message};
  }
  const Shown shown{name, alone};
  if (is_double_type(code)) return {0, real_text(code, *real, precision, scale, shown)};
  if (is_integer_type(code)) return {0, integer_text(code, *integer, shown)};
  if (is_blob_type(code)) {
    return {0, alone ? std::string("*** Unprintable BLOB Data ***")
                     : fmt::format("  {:<{}} '*** Unprintable BLOB Data ***'", name, name_width)};
  }
  if (!is_text_type(code)) return unknown();
  // The element less its one spare place: with an element of 11, "abc" is padded to 10 characters
  // so that rows line up.
  const int width = static_cast<int>(column->element()) - 1;
  return {0, alone ? fmt::format("{:<{}}", *text, width)
                   : fmt::format("  {:<{}} '{:<{}}'", name, name_width, *text, width)};
}

std::string DBI_LISTROW_F(std::int32_t cursor, std::int32_t column, std::int32_t mode) {
  return dbi_valuetextC(cursor, column, mode).message;
}

std::string DBI_LISTCOLUMNS_F(std::int32_t cursor, std::int32_t column) {
  return dbi_coldefC(cursor, column).message;
}

}  // namespace zor::database
