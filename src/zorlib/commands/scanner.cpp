/*
 * Splits a line into tokens, one for each call of `scan_token`, which moves the caller's position
 * past the token and its delimiters. The first character picks the rule for a string, an empty
 * argument or a number, and other text except "#" is looked up in the vocabulary. The position
 * belongs to the caller, so separate readers can work through their own lines by turns.
 */
#include "zorlib/commands/scanner.h"

#include <algorithm>
#include <limits>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"
#include "zorlib/commands/line_interpreter.h"

namespace zor::commands {
namespace {

std::size_t skip_separator(std::string_view line, std::size_t position) {
  position = skip_blanks(line, position);
  return position < line.size() && line[position] == ',' ? position + 1 : position;
}

Token scan_quoted(std::string_view line, std::size_t& position) {
  Token string;
  AQUOTE quotes;
  for (; position < line.size(); ++position) {
    const auto role = quotes.feed(line[position]);
    if (role == AQUOTE::Role::outside) break;
    if (role == AQUOTE::Role::content) string.text += line[position];
  }
  // A quote still open at the end of the line gives a word that holds the text so far.
  string.unclosed_quote = quotes.is_open();
  string.code = string.unclosed_quote ? token::word : token::quoted;
  position = skip_separator(line, position);
  return string;
}

std::string_view take_unquoted(std::string_view line, std::size_t& position) {
  const std::size_t end = std::min(line.find_first_of(" ,", position), line.size());
  const std::string_view text = line.substr(position, end - position);
  // A token that ends the line leaves the position one past its length, so callers must compare
  // with >= or go through `skip_blanks`.
  position = end + 1;
  if (end < line.size() && line[end] == ' ') {
    // A comma that ends the line after blanks stays, and is an empty argument.
    if (const auto next = skip_separator(line, position); next < line.size()) position = next;
  }
  return text;
}

// The whole token is decoded: a number cut short to some width would be handed on as another one.
Token number_token(std::string_view text) {
  const auto value = DECSTR(text);
  if (!value) return {token::word, std::string(text)};
  // The absence of a point decides the code: 3000000000 is an integer token whose `integer` is 0,
  // while its real value is kept.
  return {text.find('.') == std::string_view::npos ? token::integer : token::real,
          std::string(text), fits_integer(*value) ? static_cast<std::int32_t>(*value) : 0, *value};
}

}  // namespace

std::string within_width(std::string_view text) {
  text = trim_right(text);
  // What lies beyond the width is lost, and a token cut there would be read as another.
  if (text.size() > command_line_width) {
    NONFTL("Line longer than %1% characters cut short.", command_line_width);
  }
  // The cut can leave blanks at the end, hence the second trim.
  return std::string(trim_right(text.substr(0, command_line_width)));
}

std::size_t skip_blanks(std::string_view line, std::size_t position) {
  return std::min(line.find_first_not_of(' ', position), line.size());
}

// Requires a position inside the line and not on a blank, since the first character is read
// unchecked.
Token scan_token(std::string_view line, std::size_t& position, Lookup lookup) {
  const char first = line[position];
  if (first == quote) return scan_quoted(line, position);
  if (first == ',') {
    ++position;
    return {token::empty};
  }
  const std::string_view text = take_unquoted(line, position);
  if (is_digit(first) || first == '.' || first == '-') return number_token(text);
  return {text == "#" ? token::placeholder : FNDVOC(text, lookup), std::string(text)};
}

bool fits_integer(double value) {
  using Limits = std::numeric_limits<std::int32_t>;
  // NaN fails both comparisons, so it is kept from the cast as well.
  return value >= Limits::min() && value <= Limits::max();
}

}  // namespace zor::commands
