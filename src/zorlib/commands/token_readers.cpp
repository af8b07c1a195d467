/*
 * Turns the line interpreter's tokens into typed values by way of one remembered token and a flag
 * in the shared state that tells whether it still has to be read. The value readers go through
 * take, which asks for a new token only when none is held, and then check its code. Looking goes
 * through look, which leaves the flag set, so the reader that follows gets the same token. A token
 * of the wrong kind is used up and reported, whereas the end of input passes without a message.
 */
#include "zorlib/commands/token_readers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "support/text.h"
#include "zorlib/commands/scanner.h"
#include "zorlib/commands/shared_state.h"

namespace zor {
namespace {

using commands::shared;

// The last token fetched. It outlives its reading, which lets PRSHLD give it out again by setting
// the flag alone.
Token current;

// With a token held, both arguments are ignored: even a request for a new line does not begin one.
// Callers that want the new line have to drop the token first.
void fetch(From from, Lookup lookup) {
  if (!shared.token_held) current = LINTRP(from, lookup);
}

/// Consumes the next token; false at the end of the input.
bool take(From from, Lookup lookup = Lookup::full) {
  fetch(from, lookup);
  if (current.code == token::end_of_input) return false;
  shared.token_held = false;
  return true;
}

/// As `take` for a value, with `fallback` in place of an optional one that was left empty.
bool take_value(From from, Presence presence, const Token& fallback) {
  if (!take(from)) return false;
  if (presence == Presence::optional && current.code == token::empty) current = fallback;
  return true;
}

void drop_held_token_of_old_line(From from) {
  if (from == From::new_line) shared.token_held = false;
}

TokenStatus refuse(std::string_view message) {
  NONFTL(message);
  return TokenStatus::wrong_token;
}

TokenResult<double> take_number(From from, Presence presence) {
  if (!take_value(from, presence, {token::real})) return TokenStatus::end_of_input;
  if (!current.is_number()) return refuse("Real value expected.");
  return current.real;
}

/// Holds the next token, which at the end of the line is that end again.
const Token& look(From from, Lookup lookup) {
  static const Token end_of_line{token::end_of_line};
  // The whole state is reset, the end-of-line mark included, or a look at a new line would keep
  // answering with the old line's end.
  if (from == From::new_line && lookup == Lookup::full) shared = {};
  const bool at_end = shared.at_end_of_line;
  if (!at_end) fetch(from, lookup);
  // After `LINPTE` or a token taken past the readers, the token in the state is a stale one.
  if (at_end && current.code != token::end_of_input) current = end_of_line;
  shared.token_held = true;
  return at_end ? end_of_line : current;
}

bool is_coordinate_prefix(std::string_view word) {
  constexpr std::string_view letters = "XPARL";
  return word.size() == 2 && word[1] == ':' && letters.find(upper(word[0])) != letters.npos;
}

}  // namespace

TokenResult<std::int32_t> PRSINT(From from, Presence presence) {
  drop_held_token_of_old_line(from);
  if (!take_value(from, presence, {token::integer})) return TokenStatus::end_of_input;
  if (!current.is_number()) return refuse("Integer value expected.");
  // A real is truncated first; one whose whole part is beyond the range is not handed on as 0.
  const double whole = std::trunc(current.real);
  // The test uses the real value because the token's own integer is 0 for a number that does not
  // fit: 2147483647.5 passes as 2147483647, 3000000000 is refused.
  if (!commands::fits_integer(whole)) return refuse("Integer overflow.");
  if (current.code == token::real) NONFTL("Integer value expected -- truncating");
  return static_cast<std::int32_t>(whole);
}

TokenResult<float> PRSRL(From from, Presence presence) {
  if (presence == Presence::required) drop_held_token_of_old_line(from);
  const auto number = take_number(from, presence);
  if (!number) return number.error();
  // A number beyond the single range would be handed on as an infinity.
  if (std::abs(*number) > std::numeric_limits<float>::max()) return refuse("Real overflow.");
  return static_cast<float>(*number);
}

TokenResult<double> PRSDBL(From from, Presence presence) {
  drop_held_token_of_old_line(from);
  return take_number(from, presence);
}

TokenResult<std::string> PRSSTR(From from, Presence presence) {
  drop_held_token_of_old_line(from);
  if (!take_value(from, presence, {token::quoted, " "})) return TokenStatus::end_of_input;
  if (current.code == token::end_of_line || current.code == token::empty) {
    return refuse("Character string expected.");
  }
  return current.text;
}

TokenResult<TokenCode> PRSTOK(From from, Lookup lookup) {
  if (lookup == Lookup::full) drop_held_token_of_old_line(from);
  if (!take(from, lookup)) return TokenStatus::end_of_input;
  if (current.is_number()) return refuse("Literal token expected.");
  if (current.code != token::ambiguous) return current.code;
  NONFTL("%1% is ambiguous", current.text);
  return token::word;
}

TokenCode PRSLOK(From from, Lookup lookup) {
  const TokenCode code = look(from, lookup).code;
  // An end of input is let go, so the next reader asks the interpreter anew; PRSLKS keeps it.
  if (code == token::end_of_input) shared.token_held = false;
  return code;
}

Token PRSLKS(From from, Lookup lookup) { return look(from, lookup); }

TokenCode PRSLKX(From from, Lookup lookup) {
  const Token& next = look(from, lookup);
  if (next.code != token::word) return next.code;
  // The order decides for a word that several tests accept: a distance wins over an angle. The
  // held token itself keeps the code of a plain word.
  if (is_coordinate_prefix(next.text)) return token::coordinate_prefix;
  if (CHRSDI(next.text)) return token::distance;
  return CHRSAN(next.text) ? token::angle : token::word;
}

TokenResult<std::string> PRSRST(From from) {
  // Has to be worked out before the flag is cleared, since a held token belongs to the rest that
  // is returned.
  const Rest within_line = shared.token_held ? Rest::from_token : Rest::after_token;
  shared.token_held = false;
  auto rest = LINRST(from == From::new_line ? Rest::new_line : within_line);
  if (!rest) return refuse("End of line encountered.");
  current = {token::end_of_line, *std::move(rest)};
  return current.text;
}

TokenStatus PRSEOL() {
  if (!take(From::same_line)) {
    // The end of input is held, so that the next reader on this line meets it again.
    shared.token_held = true;
    return TokenStatus::end_of_input;
  }
  return current.code == token::end_of_line ? TokenStatus::ok : refuse("End of line expected.");
}

void PRSCLK() { shared.token_held = false; }

void PRSHLD() { shared.token_held = true; }

}  // namespace zor
