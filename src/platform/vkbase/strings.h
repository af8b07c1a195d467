// Text routines: case, justification, words, quotes, wildcards and keyword lists.
//
// Text is bytes. Only the letters A to Z have a case, so UTF-8 and every 8-bit code pass unharmed.
// Positions count from 0. The quote is the apostrophe, doubled inside a quoted text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"
#include "support/text.h"

namespace zor {

/// The length without trailing blanks.
[[nodiscard]] inline std::size_t LENCHR(std::string_view text) { return trim_right(text).size(); }

/// `text` with each NUL byte, which no text holds, made a blank.
[[nodiscard]] inline std::string CHRNUL(std::string_view text) {
  std::string cleaned(text);
  std::ranges::replace(cleaned, '\0', ' ');
  return cleaned;
}

/// `text` in capitals.
[[nodiscard]] inline std::string CHRCAS(std::string_view text) { return upper(text); }
/// As `CHRCAS`.
[[nodiscard]] inline std::string CHRFCS(std::string_view text) { return upper(text); }
/// As `CHRCAS`, for 8-bit text, which needs nothing more.
[[nodiscard]] inline std::string CHRFCS8(std::string_view text) { return upper(text); }
/// `text` in small letters.
[[nodiscard]] inline std::string CHRLOW(std::string_view text) { return lower(text); }
/// As `CHRLOW`.
[[nodiscard]] inline std::string CHRFLW(std::string_view text) { return lower(text); }
/// As `CHRLOW`, for 8-bit text.
[[nodiscard]] inline std::string CHRFLW8(std::string_view text) { return lower(text); }

/// The code set in force: 0, one byte to a character.
[[nodiscard]] constexpr int EUCCHK() { return 0; }
/// As `EUCCHK`.
[[nodiscard]] constexpr int ceucchk() { return EUCCHK(); }

/// Where `CHRJST` places a text in its field.
enum class Justify { left = -1, centre = 0, right = 1 };

/// `text` without its surrounding blanks, placed in a field of exactly `width` characters.
[[nodiscard]] std::string CHRJST(std::string_view text, std::size_t width, Justify how);

/// The words of `text` with one blank between them.
[[nodiscard]] std::string CHRPAK(std::string_view text);

/// `text` with a blank on both sides of each character that is one of `specials`.
[[nodiscard]] std::string CHREXP(std::string_view text, std::string_view specials);

/// The capital letters of `text`, which mark a keyword's abbreviation: "LV" of "ListVar".
[[nodiscard]] std::string CHRUPO(std::string_view text);

/// The order of every sorted list: -1, 0 or 1. Case decides only between texts that are otherwise
/// equal (capitals first), and trailing blanks do not count.
[[nodiscard]] int CHRCOL(std::string_view a, std::string_view b);

/// The words of `text`, as views into it, parted by blanks, tabs or commas; a quoted stretch is
/// kept whole, with its quotes. Empty when a quote is left open or there are more than `most`
/// words.
[[nodiscard]] std::optional<std::vector<std::string_view>> CHRTKN(
    std::string_view text, std::size_t most = std::numeric_limits<std::size_t>::max());

/// `CHRTKN` with the comma as an ordinary character.
[[nodiscard]] std::optional<std::vector<std::string_view>> CHRTKN_NOCOMMA(
    std::string_view text, std::size_t most = std::numeric_limits<std::size_t>::max());

/// The tokens of a menu line, parted by blanks, tabs or commas, a quoted one kept whole.
struct MenuTokens {
  enum class Status {
    ok = 0,
    rest_taken = -1,  ///< There was more: the last token runs to the end of the line.
    too_many = -2,    ///< More than `most_menu_tokens`; no tokens.
    open_quote = -3,  ///< A quote is left open; no tokens.
  };
  Status status = Status::ok;
  std::vector<std::string_view> tokens;
};

inline constexpr std::size_t most_menu_tokens = 100;

/// At most `limit` tokens of `text`; with more text the last of them takes the rest of the line,
/// without its trailing blanks. A limit above `most_menu_tokens` counts as that many.
[[nodiscard]] MenuTokens CHRTKN_MENU(std::string_view text, std::size_t limit);

/// What lies between the quotes of a quoted word, doubled quotes made single. Any other text is
/// returned without its trailing blanks.
[[nodiscard]] std::string CHRUNQ(std::string_view word);

/// Where `LOCQOT` found a quoted text.
struct QuotedSpan {
  /// Whether one was found, none was, or one opens and is never closed.
  enum class Kind { found = 0, none = 1, unclosed = -1 };
  Kind kind = Kind::none;
  std::size_t open = 0;   ///< The opening quote, unless there is none.
  std::size_t close = 0;  ///< The closing quote, when found.
};

/// The first quoted text that opens at or after `from`.
[[nodiscard]] QuotedSpan LOCQOT(std::string_view text, std::size_t from = 0);

/// Follows the quotes of a text that is read one character at a time.
class AQUOTE {
 public:
  /// What a character is to the quoting.
  enum class Role {
    outside = 0,  ///< Not part of a quoted text; a quoted text before it has ended.
    content = 1,
    mark = 2,  ///< An opening or closing quote, or the first of a doubled one.
  };
  /// The role of the next character of the text.
  Role feed(char c);
  /// Whether the characters fed so far leave a quoted text open.
  [[nodiscard]] bool is_open() const { return state_ == State::inside; }

 private:
  /// Where the text stands: after a quote, a second one makes a doubled quote.
  enum class State { outside, inside, after_quote } state_ = State::outside;
};

/// Whether `text` matches `pattern`, ignoring case: "*" stands for any run, "?" for any character.
[[nodiscard]] bool CHRMWD(std::string_view text, std::string_view pattern);

/// Whether `text` holds a wildcard.
[[nodiscard]] bool CHRVWD(std::string_view text);

/// What `FNDLST` answers for a word that is no keyword of the list.
inline constexpr int no_keyword = 0;
/// What it answers for a word that abbreviates more than one.
inline constexpr int ambiguous_keyword = -1;

/// The position, from 1, of the entry of `list` that `word` equals or alone abbreviates, ignoring
/// case; else `no_keyword` or `ambiguous_keyword`. `name_of` gives the keyword of a table's row.
template <typename List, typename NameOf = std::identity>
[[nodiscard]] int FNDLST(std::string_view word, const List& list, NameOf name_of = {}) {
  word = trim(word);
  if (word.empty()) return no_keyword;
  int found = no_keyword;
  int position = 0;
  for (const auto& entry : list) {
    ++position;
    const auto& name = std::invoke(name_of, entry);
    const std::string_view keyword = trim_right(name);
    if (!starts_with_ignoring_case(keyword, word)) continue;
    if (keyword.size() == word.size()) return position;
    found = found == no_keyword ? position : ambiguous_keyword;
  }
  return found;
}
/// As above, for a list written out in the call.
[[nodiscard]] inline int FNDLST(std::string_view word,
                                std::initializer_list<std::string_view> list) {
  return FNDLST(word, std::span(list));
}

/// `text` four characters to a word in memory order, cut or blank-padded to `words` words.
[[nodiscard]] std::vector<std::int32_t> CHRSTR(std::string_view text, std::size_t words);

/// The first `length` characters packed in `words`, blank-padded when they hold fewer.
[[nodiscard]] std::string STRCH(std::span<const std::int32_t> words, std::size_t length);

/// Replaces `count` characters of `line` from `first` on. Fails, changing nothing, when the line
/// would be longer than `capacity`.
[[nodiscard]] Status RPLSTR(std::string& line, std::size_t first, std::size_t count,
                            std::string_view replacement, std::size_t capacity);

/// `text` with every `search` replaced; unchanged when `search` is empty.
[[nodiscard]] std::string strrpl(std::string_view text, std::string_view search,
                                 std::string_view replacement);

/// `text` with each character of `from` replaced by the one at its place in `to`, or by a blank
/// where `to` is shorter.
[[nodiscard]] std::string strsub(std::string_view text, std::string_view from, std::string_view to);

/// `line` after one editing command; empty when the command is unknown or finds nothing to change.
///   C/old/new/[G]  change the first (G: every) "old"     A text  append
///   M/old/new/[G]  write "new" over it, keeping columns  O text  overlay; blanks let through
///                                                        R text  replace the line
[[nodiscard]] std::optional<std::string> CHREDT(std::string_view line, std::string_view command);

/// What kind of name `qnamokC` checks, by its traditional code.
enum class NameKind { item = 6 };

/// Whether `name` may name a table item: 1 to 16 characters, a letter first, then letters, digits
/// and "#", "-", "_", "$".
[[nodiscard]] bool qnamokC(std::string_view name, NameKind kind = NameKind::item);

}  // namespace zor
