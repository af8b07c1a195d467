/*
 * Trims text, reads the number a text starts with, and cuts headers and field values into tokens.
 * The number readers share one preparation step before `std::from_chars` and differ in how they
 * answer a number that does not fit. `TokenReader` holds just a view that shrinks from the front,
 * so its calls must follow the order of the text, and the characters must outlive the reader.
 */
#include "app/vpfsplit/tables/tokens.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zor::vpf {
namespace {

constexpr std::string_view white = " \n\t";

// The search gives npos when nothing but `skipped` is left; the minimum turns that into an empty
// view, where `substr` would throw.
std::string_view from_first_not_of(std::string_view text, std::string_view skipped) {
  return text.substr(std::min(text.find_first_not_of(skipped), text.size()));
}

/// `text` from where `std::from_chars` can take over.
std::string_view number_start(std::string_view text) {
  text = trim_left_white(text);
  // `std::from_chars` takes a minus but no plus. The plus of "+-5" stays, so that text reads as 0
  // and not as -5.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  return text;
}

}  // namespace

std::string_view trim_left_white(std::string_view text) { return from_first_not_of(text, white); }

std::string_view trim_right_white(std::string_view text) {
  // For text that is all white, npos + 1 wraps to 0 and the result is empty.
  return text.substr(0, text.find_last_not_of(white) + 1);
}

std::optional<std::size_t> char_position(std::string_view text, char c) {
  const std::size_t position = text.find(c);
  return position == std::string_view::npos ? std::nullopt : std::optional(position);
}

std::int32_t leading_integer(std::string_view text) {
  using Limits = std::numeric_limits<std::int32_t>;
  text = number_start(text);
  std::int32_t value = 0;
  const auto outcome = std::from_chars(text.data(), text.data() + text.size(), value);
  // Without a number `value` is still 0. Out of range, the sign picks the limit: "-99999999999"
  // gives the minimum.
  if (outcome.ec != std::errc::result_out_of_range) return value;
  return text.starts_with('-') ? Limits::min() : Limits::max();
}

double leading_number(std::string_view text) {
  text = number_start(text);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::optional<double> leading_number_in_range(std::string_view text) {
  text = number_start(text);
  double value = 0;
  const auto outcome = std::from_chars(text.data(), text.data() + text.size(), value);
  // The word "inf" parses without an error, hence the second test.
  if (outcome.ec == std::errc::result_out_of_range || std::isinf(value)) return std::nullopt;
  return value;
}

std::string TokenReader::token(char separator) {
  skip_blanks();
  if (rest_.starts_with('#')) skip_comment();
  // A colon ends a column definition, so the fields that a short one lacks come out empty.
  if (rest_.starts_with(':')) return {};
  std::string text = rest_.starts_with('"') ? quoted_token() : plain_token(separator);
  // This applies to a quoted "-" as well.
  if (text == "-") text.clear();
  return text;
}

char TokenReader::letter() {
  skip_blanks();
  const char c = take();
  skip();
  return c;
}

void TokenReader::skip() { take(); }

char TokenReader::take() {
  if (rest_.empty()) return '\0';
  const char c = rest_.front();
  rest_.remove_prefix(1);
  return c;
}

void TokenReader::skip_blanks() { rest_ = from_first_not_of(rest_, " \t"); }

void TokenReader::skip_comment() {
  rest_.remove_prefix(std::min(rest_.find_first_of("\\:"), rest_.size()));
  skip();
}

std::string TokenReader::quoted_token() {
  std::string text;
  skip();
  while (!rest_.empty()) {
    const char c = take();
    if (c == '"') break;
    // A backslash or tab is dropped and the next character taken as it is, so an escaped quote
    // does not end the token.
    const bool escapes = (c == '\\' || c == '\t') && !rest_.empty();
    text += escapes ? take() : c;
  }
  // The character after the closing quote goes too, whatever it is; the separator is not compared
  // here.
  skip();
  return text;
}

std::string TokenReader::plain_token(char separator) {
  std::string text;
  while (!rest_.empty()) {
    const char c = take();
    if (c == separator) break;
    // Here a backslash escapes just a newline and is otherwise kept. A tab still protects a
    // following separator, unless the tab is the separator itself.
    const bool escapes = (c == '\\' && rest_.starts_with('\n')) || (c == '\t' && !rest_.empty());
    text += escapes ? take() : c;
  }
  return text;
}

}  // namespace zor::vpf
