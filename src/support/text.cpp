/*
 * Folds case, pads, splits and parses byte strings. The integer parsers share one template, which
 * strips outer blanks and a plus sign, then requires `std::from_chars` to use up the rest. Decimal
 * numbers try a plain digit loop first and reach that template only when the loop declines.
 */
#include "support/text.h"

#include <charconv>
#include <cmath>

namespace zor {
namespace {

/// The characters of a number: without blanks around it, or a plus sign before another sign.
std::string_view number_text(std::string_view text) {
  text = trim(text);
  // `std::from_chars` accepts no plus sign. In "+-5" the plus stays, so that the text is refused
  // and not read as -5.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  return text;
}

/// `text` as a whole number with an optional minus sign: most numbers in tables are such.
std::optional<double> short_whole_number(std::string_view text) {
  const bool negative = text.starts_with('-');
  const auto whole = parse_whole_digits(text.substr(negative ? 1 : 0));
  if (!whole) return std::nullopt;
  // "-0" is the zero with a sign, as the general parser reads it.
  return negative ? -*whole : *whole;
}

template <class Number>
std::optional<Number> parse(std::string_view text) {
  text = number_text(text);
  Number value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Stopping early is a failure too: "12a" yields 12 but leaves the "a".
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace

std::string upper(std::string_view text) {
  std::string folded(text);
  for (char& c : folded)
    c = upper(c);
  return folded;
}

std::string lower(std::string_view text) {
  std::string folded(text);
  for (char& c : folded)
    c = lower(c);
  return folded;
}

std::string padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// The pieces point into the caller's characters, which must outlive them. "a,,b" gives three
// pieces, and an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t end = 0; (end = text.find(separator)) != std::string_view::npos;) {
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  pieces.push_back(text);
  return pieces;
}

std::optional<std::int32_t> parse_int(std::string_view text) { return parse<std::int32_t>(text); }
std::optional<std::int64_t> parse_int64(std::string_view text) { return parse<std::int64_t>(text); }

std::optional<double> parse_whole_digits(std::string_view digits) {
  constexpr std::size_t exact_digits = 15;
  if (digits.empty() || digits.size() > exact_digits) return std::nullopt;
  std::int64_t value = 0;
  for (const char digit : digits) {
    if (!is_digit(digit)) return std::nullopt;
    value = value * 10 + (digit - '0');
  }
  return static_cast<double>(value);
}

std::optional<double> parse_double(std::string_view text) {
  if (const auto whole = short_whole_number(number_text(text))) return whole;
  // Passes the untouched `text`: stripping twice would let "++5" through as 5.
  const auto value = parse<double>(text);
  // `std::from_chars` also reads "inf" and "nan".
  return value && std::isfinite(*value) ? value : std::nullopt;
}

}  // namespace zor
