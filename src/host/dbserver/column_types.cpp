/*
 * Translates the type texts of table declarations into the type codes and sizes that the client
 * understands, and converts dates between text and number. A declaration is put in lower case,
 * matched by the start of its name against a table, and its bracketed numbers are then folded into
 * the size. The date functions are a pair: one serves values going into row slots, the other
 * values coming out.
 */
#include "host/dbserver/column_types.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace zor::dbserver {
namespace {

using database::DbTypeCode;

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lowered(std::string_view text) {
  std::string result;
  for (const char c : text)
    result += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return result;
}

/// The numbers between the parentheses of a declaration, 0 where there is none.
std::array<int, 2> arguments_of(std::string_view declared) {
  std::array<int, 2> numbers{};
  const auto open = declared.find('(');
  if (open == std::string_view::npos) return numbers;
  std::string_view rest = declared.substr(open + 1);
  // Stops at the first thing that is not a number or a comma, leaving the remaining numbers at 0.
  // "decimal(7, 2)" gives 7 and 2, "char(20)" gives 20 and 0.
  for (int& number : numbers) {
    while (!rest.empty() && rest.front() == ' ')
      rest.remove_prefix(1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (error != std::errc{}) break;
    rest = rest.substr(static_cast<std::size_t>(end - rest.data()));
    if (rest.empty() || rest.front() != ',') break;
    rest.remove_prefix(1);
  }
  return numbers;
}

// `size` applies when the declaration gives no usable number. For decimal types it is packed as
// precision * 256 + scale, so 16 * 256 + 2 is precision 16 with scale 2.
struct NamedType {
  std::string_view name;
  DbTypeCode code;
  std::int16_t size;
};

// Longer names before their prefixes.
constexpr std::array named_types = {
    NamedType{"isodatetime", DbTypeCode::isodatetime, 27},
    NamedType{"isodate", DbTypeCode::isodate, 11},
    NamedType{"isotime", DbTypeCode::isotime, 16},
    NamedType{"textblob", DbTypeCode::textblob, 128},
    NamedType{"byteblob", DbTypeCode::byteblob, 128},
    NamedType{"date", DbTypeCode::date, 8},
    NamedType{"money", DbTypeCode::money, 16 * 256 + 2},
    NamedType{"decimal", DbTypeCode::decimal, 16 * 256},
    NamedType{"numeric", DbTypeCode::decimal, 16 * 256},
    NamedType{"zoned", DbTypeCode::zoned, 16 * 256},
    NamedType{"smallfloat", DbTypeCode::smallfloat, 8},
    NamedType{"real", DbTypeCode::smallfloat, 8},
    NamedType{"float", DbTypeCode::smallfloat, 8},
    NamedType{"double", DbTypeCode::double_, 8},
    NamedType{"smallint", DbTypeCode::smallint, 4},
    NamedType{"tinyint", DbTypeCode::tinyint, 4},
    NamedType{"integer", DbTypeCode::integer, 4},
    NamedType{"int", DbTypeCode::integer, 4},
    NamedType{"varchar", DbTypeCode::varchar, 256},
    NamedType{"char", DbTypeCode::char_, 2},
    NamedType{"text", DbTypeCode::varchar, 256},
};

constexpr int largest_text = 4000;

}  // namespace

ColumnType column_type(std::string_view declared_text) {
  const std::string declared = lowered(declared_text);
  for (const NamedType& type : named_types) {
    // Only the start is compared, so the first entry that fits wins: "integer" must be tried
    // before "int", and "datetime" is taken as a date.
    if (!declared.starts_with(type.name)) continue;
    const auto [first, second] = arguments_of(declared);
    switch (type.code) {
      case DbTypeCode::decimal:
      case DbTypeCode::zoned:
      case DbTypeCode::money:
        // A precision below 100 keeps the packed size within 16 bits: the largest is 99 * 256 + 99
        // = 25443.
        if (first > 0 && first < 100) {
          // The scale is held between 0 and the precision, and money has scale 2 whatever is
          // declared. "decimal(7,2)" gives 7 * 256 + 2 = 1794.
          const int scale = type.code == DbTypeCode::money ? 2 : std::clamp(second, 0, first);
          return {type.code, static_cast<std::int16_t>(first * 256 + scale)};
        }
        return {type.code, type.size};
      case DbTypeCode::char_:
      case DbTypeCode::varchar:
      case DbTypeCode::isotime:
        // One byte is added for the NUL, so "char(20)" has size 21. A length outside 1 to 4000
        // leaves the size from the table.
        if (first > 0 && first <= largest_text)
          return {type.code, static_cast<std::int16_t>(first + 1)};
        return {type.code, type.size};
      default: return {type.code, type.size};
    }
  }
  return {};
}

// Both the layout of a block and every later access to its slots use this count, so they must
// agree on it.
std::size_t value_bytes(const ColumnType& type) {
  return database::element_size(static_cast<int>(type.code), type.size);
}

double date_number(std::string_view iso) {
  int year = 0, month = 0, day = 0;
  const char* at = iso.data();
  const char* end = iso.data() + iso.size();
  // The dash after a part is optional, but each part must start with a digit or the result is 0.
  // "1997-03-05" gives 1997 * 10000 + 3 * 100 + 5 = 19970305. "19970305" is read wholly as the
  // year, finds no month and gives 0. Text after the day is ignored.
  for (int* part : {&year, &month, &day}) {
    const auto [next, error] = std::from_chars(at, end, *part);
    if (error != std::errc{}) return 0;
    at = next < end && *next == '-' ? next + 1 : next;
  }
  return year * 10000.0 + month * 100.0 + day;
}

std::string iso_date(double number) {
  // The range is tested before the cast, because converting a NaN or a double too large for the
  // integer type is undefined. A 0, which stands for no date in `date_number`, becomes an empty
  // text.
  if (!std::isfinite(number) || number <= 0 || number > 1e9) return "";
  const auto date = static_cast<std::int64_t>(number);
  return fmt::format("{:04}-{:02}-{:02}", date / 10000, date / 100 % 100, date % 100);
}

}  // namespace zor::dbserver
