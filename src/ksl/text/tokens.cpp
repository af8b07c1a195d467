/*
 * Cuts a line into tokens by looking up the kind of each character and extending a run while the
 * kind stays the same. The position and the quote state travel in `TokenState`, so successive
 * calls carry on where the last one stopped.
 */
#include "ksl/text/tokens.h"

#include <array>

#include "platform/vkbase/strings.h"

namespace zor::ksl {
namespace {

/// Every character of every statement is looked up here, several times over.
constexpr auto kinds = [] {
  std::array<TokenKind, 256> kinds{};
  kinds.fill(TokenKind::word);
  kinds[' '] = kinds['\t'] = TokenKind::blanks;
  kinds[','] = TokenKind::commas;
  kinds[opening_marker] = TokenKind::opening;
  kinds[closing_marker] = TokenKind::closing;
  return kinds;
}();

// Without the cast, a byte above 127 would give a negative index where `char` is signed.
constexpr TokenKind kind_of(char c) { return kinds[static_cast<unsigned char>(c)]; }

// Needs `state.position` to lie inside `text`. Markers are always one character long, so two in a
// row give two tokens.
std::size_t end_of_token(std::string_view text, TokenKind kind, TokenState& state) {
  std::size_t end = state.position + 1;
  if (kind == TokenKind::opening || kind == TokenKind::closing) return end;
  if (state.quotes && text[state.position] == '\'') {
    const QuotedSpan quoted = LOCQOT(text, state.position);
    if (quoted.kind == QuotedSpan::Kind::found) return quoted.close + 1;
    // With no closing quote, this quote and the later ones are read as word characters: `'ab c`
    // gives `'ab`, then a blank, then `c`.
    state.quotes = false;
  }
  // A quote also ends a word that it touches: `ab'c d'` gives `ab`, then `'c d'`.
  while (end < text.size() && kind_of(text[end]) == kind && !(state.quotes && text[end] == '\'')) {
    ++end;
  }
  return end;
}

}  // namespace

Token kslsvr_next_token(std::string_view text, TokenState& state) {
  const std::size_t start = state.position;
  // The position stays put, so asking again at the end gives the same empty token of kind `none`.
  if (start >= text.size()) return {};
  const TokenKind kind = kind_of(text[start]);
  state.position = end_of_token(text, kind, state);
  return {kind, text.substr(start, state.position - start)};
}

std::size_t skip_separators(std::string_view line, std::size_t position) {
  for (; position < line.size(); ++position) {
    const TokenKind kind = kind_of(line[position]);
    if (kind != TokenKind::blanks && kind != TokenKind::commas) break;
  }
  return position;
}

std::string_view KSLTOK(std::string_view line, std::size_t& position) {
  // Runs of blanks and commas hold no quotes, so they are passed over without being cut up.
  TokenState state{skip_separators(line, position)};
  const Token token = kslsvr_next_token(line, state);
  position = state.position;
  return token.text;
}

}  // namespace zor::ksl
