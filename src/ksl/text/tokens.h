// The tokenizer of the macro language. Tokens are views into the text they were read from.
//
//   Words words("copy 'my file', b");
//   while (!words.at_end()) use(words.next());  // copy, 'my file', b
#pragma once

#include <cstddef>
#include <string_view>

namespace zor::ksl {

/// What the evaluator puts in place of the function delimiters.
inline constexpr char opening_marker = '\1';
inline constexpr char closing_marker = '\2';

enum class TokenKind { blanks = 1, word = 2, commas = 4, opening = 8, closing = 16, none = 32 };

struct Token {
  TokenKind kind = TokenKind::none;
  std::string_view text;  ///< A quoted text keeps its quotes.
};

struct TokenState {
  std::size_t position = 0;
  bool quotes = true;  ///< False once a quote was left open: from there on they are plain text.
};

/// The next run of blanks and tabs, run of commas, word, quoted text or marker.
[[nodiscard]] Token kslsvr_next_token(std::string_view text, TokenState& state);

/// The next token that is neither blanks nor commas; empty at the end of the line.
[[nodiscard]] std::string_view KSLTOK(std::string_view line, std::size_t& position);

/// Where that token begins: past the blanks and commas from `position` on.
[[nodiscard]] std::size_t skip_separators(std::string_view line, std::size_t position = 0);

/// A place in a line from which its words are read one by one.
class Words {
 public:
  explicit Words(std::string_view line) : line_(line) {}

  /// Empty at the end of the line.
  std::string_view next() { return KSLTOK(line_, position_); }
  [[nodiscard]] std::string_view peek() const { return Words(*this).next(); }
  /// Whether only blanks and commas are left: any other character begins a token.
  [[nodiscard]] bool at_end() const { return skip_separators(line_, position_) >= line_.size(); }

  [[nodiscard]] std::string_view line() const { return line_; }
  [[nodiscard]] std::size_t position() const { return position_; }
  /// Everything after the last word read, as written.
  [[nodiscard]] std::string_view rest() const { return line_.substr(position_); }

 private:
  std::string_view line_;
  std::size_t position_ = 0;
};

constexpr bool is_space(char c) { return c == ' ' || c == '\t'; }

/// Like `trim_right` and `trim`, but tabs count as blanks.
constexpr std::string_view strip_right(std::string_view text) {
  while (!text.empty() && is_space(text.back()))
    text.remove_suffix(1);
  return text;
}
constexpr std::string_view strip(std::string_view text) {
  while (!text.empty() && is_space(text.front()))
    text.remove_prefix(1);
  return strip_right(text);
}

}  // namespace zor::ksl
