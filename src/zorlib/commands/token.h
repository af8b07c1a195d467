// What the line interpreter and the text tokenizer make of a piece of a command line.
#pragma once

#include <cstdint>
#include <string>

namespace zor {

/// The kind of a token: the code of a keyword of the active vocabulary, or one of `token::`.
using TokenCode = int;

namespace token {
inline constexpr TokenCode ambiguous = -2;  ///< An abbreviation that several keywords share.
inline constexpr TokenCode empty = -1;      ///< A comma where a token should begin.
inline constexpr TokenCode word = 0;        ///< No keyword; also a bad number or an open quote.
inline constexpr TokenCode quoted = 1000;
inline constexpr TokenCode integer = 1001;
inline constexpr TokenCode real = 1002;
inline constexpr TokenCode placeholder = 1003;        ///< "#"
inline constexpr TokenCode distance = 1004;           ///< Only from `PRSLKX`.
inline constexpr TokenCode angle = 1005;              ///< Only from `PRSLKX`.
inline constexpr TokenCode coordinate_prefix = 1006;  ///< Only from `PRSLKX`: X:, P:, A:, R:, L:
inline constexpr TokenCode no_locator = 9997;
inline constexpr TokenCode end_of_line = 9999;
inline constexpr TokenCode end_of_input = 10001;
}  // namespace token

struct Token {
  TokenCode code = token::word;
  std::string text{};        ///< As typed, without the quotes of a quoted string.
  std::int32_t integer = 0;  ///< A number truncated toward zero; 0 when that does not fit.
  double real = 0;
  /// Of a word that is a quoted string which the line ended inside; the text is what it holds.
  bool unclosed_quote = false;

  [[nodiscard]] bool is_number() const { return code == token::integer || code == token::real; }
};

}  // namespace zor
