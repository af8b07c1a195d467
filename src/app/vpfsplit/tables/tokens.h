// The text conventions of the table library: trimming, lenient numbers, and the tokens that table
// headers and field values are written in.
#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "support/text.h"

namespace zor::vpf {

[[nodiscard]] constexpr std::string_view trim_trailing_blanks(std::string_view text) {
  return trim_right(text);
}

/// White is blank, newline and tab.
[[nodiscard]] std::string_view trim_left_white(std::string_view text);
[[nodiscard]] std::string_view trim_right_white(std::string_view text);

[[nodiscard]] std::optional<std::size_t> char_position(std::string_view text, char c);

/// What stands before the first `stop`; all of the text when there is none.
[[nodiscard]] constexpr std::string_view up_to(std::string_view text, char stop) {
  return text.substr(0, text.find(stop));
}

/// `text` cut or blank-filled to exactly `length` characters.
[[nodiscard]] inline std::string vpf_padded_copy(std::string_view text, std::size_t length) {
  return padded(text, length);
}

/// The number that `text` begins with, after any white; 0 when there is none. An integer that is
/// out of range becomes the nearest one that is not.
[[nodiscard]] std::int32_t leading_integer(std::string_view text);
[[nodiscard]] double leading_number(std::string_view text);
/// The same, or none when the number is infinite or too large or too small for a double to hold.
[[nodiscard]] std::optional<double> leading_number_in_range(std::string_view text);
/// The same as a `T`, or none when the number is beyond what a `T` holds.
template <std::floating_point T>
[[nodiscard]] std::optional<T> leading_number_as(std::string_view text) {
  const auto value = leading_number_in_range(text);
  if (!value || std::abs(*value) > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(*value);
}

/// Cuts a text into tokens. A token may follow a '#' comment, may be quoted, and is empty when it
/// is "-". Past the end of the text every token is empty.
class TokenReader {
 public:
  explicit TokenReader(std::string_view text) : rest_(text) {}

  /// The token that `separator` ends; the separator is consumed.
  std::string token(char separator);
  /// A token of one character; the character after it is consumed, whatever it is.
  char letter();
  /// Steps over one character.
  void skip();

  [[nodiscard]] std::string_view rest() const { return rest_; }

 private:
  char take();
  void skip_blanks();
  void skip_comment();
  std::string quoted_token();
  std::string plain_token(char separator);

  std::string_view rest_;
};

}  // namespace zor::vpf
