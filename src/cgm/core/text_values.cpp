// Clear text: values are tokens.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "cgm/core/headers.h"
#include "cgm/core/input.h"
#include "cgm/core/value_encodings.h"

namespace zor::cgm {
namespace {

using namespace value_encoding;

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Larger than the highest base, 16, so the one test `digit >= base` refuses both foreign
  // characters and digits too high for the base.
  return 99;
}

// Takes an optional sign, then digits, or a base and its digits around '#': "16#FF" reads 16,
// restarts in base 16 and gives 255; "-8#17" gives -15. `value` is written only on success.
Status parse_integer(std::string_view token, std::int64_t& value) {
  std::size_t at = 0;
  bool negative = false;
  if (at < token.size() && (token[at] == '-' || token[at] == '+')) negative = token[at++] == '-';
  int base = 10;
  std::int64_t magnitude = 0;
  bool digits = false;
  for (; at < token.size(); ++at) {
    const char c = token[at];
    if (c == '#') {
      if (!digits || magnitude < 2 || magnitude > 16 || base != 10)
        return Status::bad_clear_text_character;
      // What was read so far was the base, not the number. Clearing `digits` as well makes "16#"
      // fail at the end for want of digits.
      base = static_cast<int>(magnitude);
      magnitude = 0;
      digits = false;
      continue;
    }
    const int digit = digit_value(c);
    if (digit >= base) return Status::bad_clear_text_character;
    // The magnitude is held at 2147483647 after each digit, so a long token such as "99999999999"
    // saturates and the 64-bit product cannot overflow.
    magnitude = shift_in(magnitude, base, digit);
    digits = true;
  }
  if (!digits) return Status::bad_clear_text_character;
  value = negative ? -magnitude : magnitude;
  return Status::ok;
}

// Reads sign, whole part, fraction and exponent in turn, all moving the shared position `at`:
// "-1.5E2" builds 1, then 1.5, then 150, and gives -150.
Status parse_real(std::string_view token, float& value) {
  std::size_t at = 0;
  auto sign_at = [&] {
    bool negative = false;
    if (at < token.size() && (token[at] == '-' || token[at] == '+')) negative = token[at++] == '-';
    return negative;
  };
  auto digits_at = [&](double& number, double& scale, bool fraction) {
    bool any = false;
    for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at) {
      any = true;
      if (fraction) {
        // The scale shrinks before it is used: for ".25" the digits add 2 * 0.1 and 5 * 0.01.
        scale /= 10;
        number += (token[at] - '0') * scale;
      } else {
        number = number * 10 + (token[at] - '0');
      }
    }
    return any;
  };
  const bool negative = sign_at();
  double number = 0;
  double scale = 1;
  bool any = digits_at(number, scale, false);
  if (at < token.size() && token[at] == '.') {
    ++at;
    // The call must stand left of `||`: the other way round, digits before the point would skip it
    // and leave the fraction unread. Either side may lack digits, so "5." and ".5" pass and "."
    // alone does not.
    any = digits_at(number, scale, true) || any;
  }
  if (!any) return Status::bad_clear_text_character;
  if (at < token.size() && (token[at] == 'E' || token[at] == 'e')) {
    ++at;
    const bool negative_exponent = sign_at();
    double exponent = 0;
    double unused = 1;
    if (!digits_at(exponent, unused, false)) return Status::bad_clear_text_character;
    // A huge exponent, as in "1E999", gives infinity with an ok status; `cgx_read_values` refuses
    // it later, for coordinates only.
    number *= std::pow(10.0, negative_exponent ? -exponent : exponent);
  }
  // Characters left over, as in "1.5X", refuse the whole token.
  if (at != token.size()) return Status::bad_clear_text_character;
  value = static_cast<float>(negative ? -number : number);
  return Status::ok;
}

// The next value token; empty when the element's values end here (terminator or string).
Status next_value_token(cgx_context& context, std::string& token) {
  // The callers take an empty token for the end of the values, and the string is reused from value
  // to value, so old content must go first.
  token.clear();
  if (context.element_end) return Status::ok;
  if (const auto status = cgx_skip_separators(context); status != Status::ok) return status;
  if (context.element_end) return Status::ok;
  auto status = Status::ok;
  const int c = cgx_next_text_character(context, status, true);
  if (c < 0) return status;
  // The quote was only looked at, not consumed, so a following `cgx_read_text_string` still finds
  // it.
  if (c == '\'' || c == '"') return Status::ok;
  return cgx_read_token(context, token, token_capacity);
}

// The value of one clear-text token by the parameter type.
Status text_value(cgx_context& context, ParameterType type, std::string& token, float& value) {
  const bool coordinate = type == ParameterType::vdc || type == ParameterType::point ||
                          type == ParameterType::point_list;
  if (type == ParameterType::enumerated) {
    cgx_upper_case(token);
    const int found = cgx_enumeration_value(token, context.cdopcl == 5 ? context.cdopid : -1);
    if (found < 0) return Status::bad_enumeration;
    value = static_cast<float>(found);
    return Status::ok;
  }
  // Coordinates follow the metafile's VDC type: "10.5" is read when `vdc_real` is set, and
  // otherwise refused by `parse_integer` at the point.
  if (type == ParameterType::real || type == ParameterType::floating_real ||
      (coordinate && context.vdc_real))
    return parse_real(token, value);
  std::int64_t integer = 0;
  const auto status = parse_integer(token, integer);
  value = static_cast<float>(integer);
  return status;
}

}  // namespace

// Colour list entries come out as (1, red, green, blue) in selection mode 1 and as (1, index)
// otherwise; the leading count is made up here, not read. On a failure the status replaces the
// count, though earlier values are already stored.
int cgx_read_text_values(cgx_context& context, ParameterType type, std::span<float> values) {
  // Every entry of a clear-text colour list is one cell: its count is 1.
  const std::size_t components =
      type == ParameterType::colour_list ? (context.current.colour_selection_mode == 1 ? 3 : 1) : 0;
  const std::size_t entry = components + 1;
  std::size_t read = 0;
  auto& token = context.token;
  for (; read < values.size(); ++read) {
    if (components > 0 && read % entry == 0) {
      // Only whole entries are begun: with room for 10 values and entries of 4, reading stops at
      // 8.
      if (values.size() - read < entry) break;
      values[read] = 1;
      continue;
    }
    if (const auto status = next_value_token(context, token); status != Status::ok)
      return static_cast<int>(status);
    if (token.empty()) break;
    if (const auto status = text_value(context, type, token, values[read]); status != Status::ok)
      return static_cast<int>(status);
  }
  // Drops an entry the data did not complete, including a count stored just before the data ended:
  // 7 values in entries of 4 become 4, and so do 5.
  if (components > 0) read -= read % entry;
  return static_cast<int>(read);
}

// Skips the float step of `text_value`, so 16777217 arrives exactly instead of as 16777216.
int cgx_read_text_integers(cgx_context& context, std::span<std::int32_t> values) {
  std::size_t read = 0;
  auto& token = context.token;
  for (; read < values.size(); ++read) {
    if (const auto status = next_value_token(context, token); status != Status::ok)
      return static_cast<int>(status);
    if (token.empty()) break;
    std::int64_t integer = 0;
    if (const auto status = parse_integer(token, integer); status != Status::ok)
      return static_cast<int>(status);
    values[read] = static_cast<std::int32_t>(saturate(integer));
  }
  return static_cast<int>(read);
}

// Reads a whole quoted string in one call. Anything but a quote at the start answers `none` and
// stays unread for the next reader.
int cgx_read_text_string(cgx_context& context, std::size_t capacity, std::string* characters) {
  if (characters) characters->clear();
  if (context.element_end) return static_cast<int>(StringRead::none);
  if (const auto status = cgx_skip_separators(context); status != Status::ok)
    return static_cast<int>(status);
  if (context.element_end) return static_cast<int>(StringRead::none);
  auto status = Status::ok;
  const int quote = cgx_next_text_character(context, status, true);
  if (quote < 0) return static_cast<int>(status);
  if (quote != '\'' && quote != '"') return static_cast<int>(StringRead::none);
  // Moves past the opening quote, which the call above only looked at.
  context.cbpont += 8;
  std::size_t taken = 0;
  while (true) {
    const int c = cgx_next_text_character(context, status);
    if (c < 0) return static_cast<int>(status);
    if (c == quote) {
      const int after = cgx_next_text_character(context, status, true);
      if (after != quote) break;  // the end of the file after the string ends it too
      // A doubled quote stands for one: the second is skipped here and the first is stored below,
      // so 'it''s' gives it's.
      context.cbpont += 8;
    }
    // Characters beyond `capacity` are dropped, but the loop goes on to the closing quote so that
    // the next read starts behind the string. The answer is therefore `complete` even for a
    // shortened string, not `open`.
    if (characters && taken < capacity) characters->push_back(static_cast<char>(c));
    ++taken;
  }
  return static_cast<int>(StringRead::complete);
}

}  // namespace zor::cgm
