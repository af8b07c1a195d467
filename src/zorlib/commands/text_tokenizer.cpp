/*
 * Tokenizes one stored text apart from the interpreter's current line: `DINSET` stores it and
 * rewinds, and the other two functions advance the same position, so `DINRST` returns what
 * `DINTRP` has not taken.
 */
#include "zorlib/commands/text_tokenizer.h"

#include <limits>
#include <utility>

#include "support/text.h"
#include "zorlib/commands/line_interpreter.h"
#include "zorlib/commands/scanner.h"

namespace zor {
namespace {

struct {
  std::string text;
  std::size_t position = 0;
} state;

/// Unlike the line interpreter's, this integer saturates at the lower end and excludes the upper.
std::int32_t integer_part(double value) {
  using Limits = std::numeric_limits<std::int32_t>;
  if (value >= Limits::max()) return 0;
  return value < Limits::min() ? Limits::min() : static_cast<std::int32_t>(value);
}

}  // namespace

void DINSET(std::string_view text) {
  state.text = commands::within_width(text);
  state.position = 0;
}

Token DINTRP() {
  state.position = commands::skip_blanks(state.text, state.position);
  if (state.position >= state.text.size()) return {token::end_of_line};
  const bool is_string = state.text[state.position] == commands::quote;
  Token next = commands::scan_token(state.text, state.position, Lookup::full);
  // The scanner gives an unclosed string as a word; here it counts as quoted too.
  if (is_string) next.code = token::quoted;
  // An integer token of -3000000000 thus gives -2147483648 here, not 0.
  next.integer = integer_part(next.real);
  return next;
}

std::optional<std::string> DINRST() {
  if (state.position >= state.text.size()) return std::nullopt;
  // The position moves to the end, so a second call gives nothing.
  return state.text.substr(std::exchange(state.position, state.text.size()));
}

}  // namespace zor
