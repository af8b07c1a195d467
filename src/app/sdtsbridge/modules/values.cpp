/*
 * Turns the stored characters or bytes of a subfield into integers, reals and display text,
 * choosing by the letter of its format. Integers in text go through leading_whole, which tries to
 * read one word, then a loop over the digits, then std::from_chars; reals go through
 * leading_finite and binary data through binary_integer. A missing or overflowing number travels
 * as an empty Found or optional, until f123_sfld_value turns it into 0.
 */
#include "app/sdtsbridge/modules/values.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include <fmt/format.h>

#include "platform/iso8211/binary.h"
#include "platform/iso8211/format.h"
#include "platform/vkbase/usual_reals.h"
#include "support/bytes.h"
#include "support/decimal_digits.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

template <class Number>
std::optional<Number> optional_of(Found<Number> number) {
  return number.found ? std::optional(number.value) : std::nullopt;
}

template <class Number>
Found<Number> leading(std::string_view text) {
  text = trim_left(text);
  // std::from_chars takes a minus sign but no plus sign.
  if (text.starts_with('+')) text.remove_prefix(1);
  Found<Number> number;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number.value);
  number.found = parsed.ec == std::errc{};
  return number;
}

/// Whether `text` is the usual integer subfield, four to eight characters of blanks and then
/// digits, and then its value in `value`: read as one word, without a loop.
[[gnu::always_inline]] inline bool read_usual_whole(std::string_view text, std::uint32_t& value) {
  using usual_reals::every_byte, usual_reals::low_bytes;
  const std::size_t size = text.size();
  if (size < 4 || size > 8) return false;
  // Two loads that overlap give the characters, the first in the lowest byte; blanks go before
  // them to make eight.
  const std::uint64_t head = load<std::uint32_t>(text.data(), std::endian::little);
  const std::uint64_t tail = load<std::uint32_t>(text.data() + size - 4, std::endian::little);
  const std::size_t missing = 8 - size;
  // With six characters, "  1234", the tail begins at the third, so both loads hold "12"; the
  // shared bytes are equal and the OR leaves them unchanged. Two blanks then go in front to make
  // eight.
  std::uint64_t word =
      (head | tail << (8 * (size - 4))) << (8 * missing) | (every_byte(' ') & low_bytes(missing));
  const auto blanks = static_cast<std::size_t>(std::countr_zero(word ^ every_byte(' '))) / 8;
  // Blanks alone are no number; without this test they would turn into eight zeros and read as 0.
  if (blanks == 8) return false;
  // Six blanks and "42" become "00000042". A sign, or a blank behind the digits, fails the test
  // that follows and leaves the text to the loop in leading_whole.
  word = (word & ~low_bytes(blanks)) | (every_byte('0') & low_bytes(blanks));
  if (!are_eight_digits(word)) return false;
  value = eight_digits_value(word);
  return true;
}

/// As `leading` for 64 bits: the usual subfield in one word, else digit by digit where there are
/// 18 digits or fewer, which cannot overflow. An import reads millions of them.
Found<std::int64_t> leading_whole(std::string_view text) {
  if (std::uint32_t value = 0; read_usual_whole(text, value)) return {value, true};
  constexpr std::size_t most_safe_digits = 18;
  std::string_view rest = trim_left(text);
  if (rest.starts_with('+')) rest.remove_prefix(1);
  const bool negative = rest.starts_with('-');
  if (negative) rest.remove_prefix(1);
  const char* const first = rest.data();
  // Lets one digit more than the safe 18 through, only to show that the number is longer. Eighteen
  // nines stay below 2^63, but 19 digits may not, so std::from_chars decides on those.
  const char* const last = first + std::min(rest.size(), most_safe_digits + 1);
  const char* next = first;
  std::uint64_t value = 0;
  // A character below '0' wraps to a large unsigned value, so one comparison checks both ends of
  // the range.
  for (; next != last && static_cast<unsigned char>(*next - '0') <= 9; ++next)
    value = value * 10 + static_cast<unsigned char>(*next - '0');
  if (next == first) return {};
  if (next - first > std::ptrdiff_t{most_safe_digits}) return leading<std::int64_t>(text);
  const auto magnitude = static_cast<std::int64_t>(value);
  return {negative ? -magnitude : magnitude, true};
}

Found<double> leading_finite(std::string_view text) {
  const Found<double> number = leading<double>(text);
  // std::from_chars also accepts "inf" and "nan", which are no numbers here.
  return number.found && std::isfinite(number.value) ? number : Found<double>{};
}

Found<std::int64_t> binary_integer(std::string_view bytes) {
  switch (bytes.size()) {
    case 4: return {iso8211::bytes123tolong(bytes), true};
    case 3:
      // The first two bytes carry the sign, so the third is added unsigned: FF FF FE gives -1 *
      // 256 + 254 = -2.
      return {iso8211::bytes123toshort(bytes) * 256 + static_cast<unsigned char>(bytes[2]), true};
    case 2: return {iso8211::bytes123toshort(bytes), true};
    case 1: return {static_cast<signed char>(bytes[0]), true};
    default: return {};
  }
}

}  // namespace

std::optional<std::int64_t> leading_integer(std::string_view text) {
  return optional_of(leading_whole(text));
}

std::optional<double> leading_real(std::string_view text) {
  return optional_of(leading_finite(text));
}

std::string trimmed_decimals(double value, int places) {
  std::string text = fmt::format("{:.{}f}", value, places);
  // Relies on a decimal point being there: without places, "100" would shrink to "1".
  while (text.ends_with('0') && !text.ends_with(".0")) {
    text.pop_back();
  }
  return text;
}

std::optional<double> number_of(const iso8211::Subfield& subfield) {
  if (subfield.format.type != 'B' && subfield.format.type != 'I') {
    return leading_real(subfield.value);
  }
  const std::optional<std::int64_t> whole = integer_of(subfield);
  // A double holds whole numbers exactly up to 2^53; larger ones may be rounded, which
  // find_integer avoids.
  return whole ? std::optional(static_cast<double>(*whole)) : std::nullopt;
}

Found<std::int64_t> find_integer(const iso8211::Subfield& subfield) {
  if (subfield.format.type == 'B') return binary_integer(subfield.value);
  if (subfield.format.type != 'R' && subfield.format.type != 'S') {
    return leading_whole(subfield.value);
  }
  const Found<double> real = leading_finite(subfield.value);
  // Casting a real beyond 64 bits is undefined, so such a value counts as no number. Within the
  // range the cast cuts toward zero: "-2.7" gives -2.
  if (!real.found || std::abs(real.value) >= 0x1p63) return {};
  return {static_cast<std::int64_t>(real.value), true};
}

SubfieldValue f123_sfld_value(const iso8211::Subfield& subfield) {
  const char type = subfield.format.type;
  switch (type) {
    case 'B':
      if (subfield.value.size() != 2 && subfield.value.size() != 4) {
        return {.type = type, .text = iso8211::bytes123tohex(subfield.value, 0)};
      }
      [[fallthrough]];
    case 'I':
    case 'R':
    // A subfield without a readable number gives 0 here; a caller that must tell the two apart
    // needs number_of.
    case 'S': return {.type = type, .is_number = true, .number = number_of(subfield).value_or(0)};
    case 'A':
    case 'C': return {.type = type, .text = std::string(subfield.value)};
    default: return {.text = std::string(subfield.value)};
  }
}

std::string f123_sfld_text(const iso8211::Subfield& subfield) {
  const std::string_view value = subfield.value;
  if (subfield.format.type == 'A') return std::string(trim_right(value));
  if (subfield.format.type != 'B') return std::string(value);
  // The widths fit the longest values, -2147483648 and -32768, so that columns line up.
  if (value.size() == 4) return fmt::format("{:11}", iso8211::bytes123tolong(value));
  if (value.size() == 2) return fmt::format("{:6}", iso8211::bytes123toshort(value));
  return iso8211::bytes123tohex(value, 4);
}

}  // namespace zor::sdts
