// Blanks, letter case and numbers in plain byte strings. Nothing here depends on the locale.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

// Characters, by ASCII alone: any other byte is neither digit nor letter and has no case.

/// Whether `c` is 0 to 9.
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
/// `c` in capitals; any other byte as it is.
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
/// `c` in small letters; any other byte as it is.
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
/// Whether `c` is a to z or A to Z.
constexpr bool is_letter(char c) { return upper(c) != lower(c); }
/// Whether `c` is a control byte, below the blank or DEL, which no name or path holds.
constexpr bool is_control(char c) {
  return static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) == 0x7f;
}

/// Without its leading blanks. Only the space counts as a blank, here and below.
// Plain loops: the searches for one of a set of characters cost several times as much, and
// every field of every record is trimmed.
constexpr std::string_view trim_left(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  return text;
}
/// Without its trailing blanks.
constexpr std::string_view trim_right(std::string_view text) {
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}
/// Without blanks at either end.
constexpr std::string_view trim(std::string_view text) { return trim_left(trim_right(text)); }

/// Empty, or blanks only.
constexpr bool is_blank(std::string_view text) { return trim_right(text).empty(); }

/// The `width` characters from `column` (counted from 1), or as many of them as `text` has.
constexpr std::string_view columns(std::string_view text, std::size_t column, std::size_t width) {
  return text.substr(std::min(column - 1, text.size()), width);
}

/// Whether the two have the same length and the same letters in either case.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return upper(x) == upper(y); });
}
/// Whether `text` begins with `start`, in either case.
constexpr bool starts_with_ignoring_case(std::string_view text, std::string_view start) {
  return equal_ignoring_case(text.substr(0, start.size()), start);
}
/// Whether `text` ends with `end`, in either case.
constexpr bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         equal_ignoring_case(text.substr(text.size() - end.size()), end);
}

/// `text` with every letter in capitals.
[[nodiscard]] std::string upper(std::string_view text);
/// `text` with every letter in small letters.
[[nodiscard]] std::string lower(std::string_view text);

/// `text` cut or blank-filled to exactly `width` characters.
[[nodiscard]] std::string padded(std::string_view text, std::size_t width);

/// The pieces between separators, empty ones included.
[[nodiscard]] std::vector<std::string_view> split(std::string_view text, char separator);

/// The whole text as one number, with an optional sign and blanks around it. Nothing for anything
/// else, and for a value that is out of range or not finite.
[[nodiscard]] std::optional<std::int32_t> parse_int(std::string_view text);
/// As `parse_int`, for 64 bits.
[[nodiscard]] std::optional<std::int64_t> parse_int64(std::string_view text);
/// `digits` (nothing but 1 to 15 decimal digits, which a double holds exactly) as a number: the
/// value the general parser gives, at a fraction of its cost.
[[nodiscard]] std::optional<double> parse_whole_digits(std::string_view digits);

/// As `parse_int`, for a decimal number with an optional exponent.
[[nodiscard]] std::optional<double> parse_double(std::string_view text);

/// `value` as an integer when it is a whole number below 2^52 in size. Every rounded or printed
/// form of such a value is that of the integer, which is much the cheaper to make.
[[nodiscard]] inline std::optional<std::int64_t> exact_whole(double value) {
  constexpr double limit = 0x1p52;
  if (!(std::abs(value) < limit)) return std::nullopt;
  const auto whole = static_cast<std::int64_t>(value);
  return static_cast<double>(whole) == value ? std::optional(whole) : std::nullopt;
}

}  // namespace zor
