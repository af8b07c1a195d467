/*
 * Splits, matches, edits and converts text that may hold trailing blanks, single-quoted words and
 * fixed-width fields. The tokenizers rely on LOCQOT to find where a quoted span ends, so a
 * separator inside quotes does not split a token; they leave the quotes on, and CHRUNQ takes them
 * off. Tokens are views into the caller's text, which must outlive them. AQUOTE alone keeps state
 * between calls, following quotes one character at a time.
 */
#include "platform/vkbase/strings.h"

#include <algorithm>
#include <cstring>

namespace zor {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr char quote = '\'';
constexpr std::size_t item_name_length = 16;

// Unsigned, so that characters above 127 sort after the ASCII ones whether or not `char` is
// signed.
unsigned char folded(char c) { return static_cast<unsigned char>(upper(c)); }

// Separators in a row count as one, so "a,,b" gives two words and no empty one. A quote may open
// in mid-word: x'a b'y is one word. An unclosed quote, or a word beyond `most`, gives up the whole
// split.
std::optional<std::vector<std::string_view>> split_words(std::string_view text,
                                                         std::string_view separators,
                                                         std::size_t most) {
  std::vector<std::string_view> words;
  for (auto at = text.find_first_not_of(separators); at != npos;
       at = text.find_first_not_of(separators, at)) {
    const auto first = at;
    for (; at < text.size() && separators.find(text[at]) == npos; ++at) {
      if (text[at] != quote) continue;
      const auto span = LOCQOT(text, at);
      if (span.kind != QuotedSpan::Kind::found) return std::nullopt;
      // The loop's step then passes the closing quote, and the word may go on behind it.
      at = span.close;
    }
    if (words.size() == most) return std::nullopt;
    words.push_back(text.substr(first, at - first));
  }
  return words;
}

/// Serves "/old/new/[G]", in which any character may stand for the slash.
std::optional<std::string> substitute(std::string line, std::string_view operands,
                                      bool keep_columns) {
  if (operands.empty()) return std::nullopt;
  const char delimiter = operands.front();
  const auto middle = operands.find(delimiter, 1);
  // An empty old text would match at any position, so it is refused.
  if (middle == npos || middle == 1) return std::nullopt;
  // The last delimiter may be missing: "/old/new" takes the new text up to the end.
  const auto last = std::min(operands.find(delimiter, middle + 1), operands.size());
  const auto old_text = operands.substr(1, middle - 1);
  std::string new_text(operands.substr(middle + 1, last - middle - 1));
  if (keep_columns && new_text.size() < old_text.size()) new_text.resize(old_text.size(), ' ');
  const bool everywhere =
      last < operands.size() && equal_ignoring_case(trim(operands.substr(last + 1)), "G");

  auto at = line.find(old_text);
  if (at == npos) return std::nullopt;
  do {
    // With columns kept, a longer new text overwrites what follows: "/b/XYZ/" turns "abcdef" into
    // "aXYZef", and otherwise into "aXYZcdef". Near the end of the line the count is cut to what
    // is left, so the line can still grow.
    line.replace(at, keep_columns ? new_text.size() : old_text.size(), new_text);
    // The search resumes behind the inserted text; otherwise "/a/aa/G" would find its own result
    // without end.
    at = line.find(old_text, at + new_text.size());
  } while (everywhere && at != npos);
  return line;
}

// A blank in `text` lets the line show through, so an overlay cannot blank a character out.
std::string overlay(std::string line, std::string_view text) {
  line.resize(std::max(line.size(), text.size()), ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') line[i] = text[i];
  }
  return line;
}

}  // namespace

// Text longer than `width` loses its tail. When centring, an odd spare blank goes to the right:
// "abc" in 6 has 3 to spare, 1 before and 2 after.
std::string CHRJST(std::string_view text, std::size_t width, Justify how) {
  text = trim(text).substr(0, width);
  const auto spare = width - text.size();
  std::string field(width, ' ');
  const auto before = how == Justify::left ? 0 : how == Justify::right ? spare : spare / 2;
  return field.replace(before, text.size(), text);
}

std::string CHRPAK(std::string_view text) {
  std::string packed(trim(text));
  const auto spare =
      std::ranges::unique(packed, [](char a, char b) { return a == ' ' && b == ' '; });
  packed.erase(spare.begin(), spare.end());
  return packed;
}

std::string CHREXP(std::string_view text, std::string_view specials) {
  std::string expanded;
  for (const char c : text) {
    if (specials.find(c) == npos) {
      expanded += c;
    } else {
      expanded += {' ', c, ' '};
    }
  }
  return expanded;
}

// Digits, blanks and punctuation go too, since `lower` leaves them unchanged: "Copy File 2" gives
// "CF".
std::string CHRUPO(std::string_view text) {
  std::string capitals(text);
  std::erase_if(capitals, [](char c) { return c == lower(c); });
  return capitals;
}

int CHRCOL(std::string_view a, std::string_view b) {
  a = trim_right(a);
  b = trim_right(b);
  auto order = std::lexicographical_compare_three_way(
      a.begin(), a.end(), b.begin(), b.end(),
      [](char x, char y) { return folded(x) <=> folded(y); });
  // Case decides only between texts otherwise equal, so 0 means identical apart from trailing
  // blanks.
  if (std::is_eq(order)) order = a <=> b;
  return std::is_lt(order) ? -1 : std::is_gt(order) ? 1 : 0;
}

std::optional<std::vector<std::string_view>> CHRTKN(std::string_view text, std::size_t most) {
  return split_words(text, " \t,", most);
}

std::optional<std::vector<std::string_view>> CHRTKN_NOCOMMA(std::string_view text,
                                                            std::size_t most) {
  return split_words(text, " \t", most);
}

MenuTokens CHRTKN_MENU(std::string_view text, std::size_t limit) {
  constexpr std::string_view separators = " \t,";
  limit = std::clamp<std::size_t>(limit, 1, most_menu_tokens);
  MenuTokens split;
  for (auto at = text.find_first_not_of(separators); at != npos;
       at = text.find_first_not_of(separators, at)) {
    // A further token begins here; trailing separators alone do not get this far. With a limit of
    // 2, "a b c d" gives "a" and "b c d". The rest is not scanned, so a quote left open in it is
    // not reported.
    if (split.tokens.size() == limit) {
      if (limit == most_menu_tokens) return {MenuTokens::Status::too_many, {}};
      // The last token takes the rest of the line, quotes and all, as it stands.
      const auto from = static_cast<std::size_t>(split.tokens.back().data() - text.data());
      split.tokens.back() = trim_right(text.substr(from));
      split.status = MenuTokens::Status::rest_taken;
      return split;
    }
    const auto first = at;
    for (; at < text.size() && separators.find(text[at]) == npos; ++at) {
      if (text[at] != quote) continue;
      const auto span = LOCQOT(text, at);
      if (span.kind != QuotedSpan::Kind::found) return {MenuTokens::Status::open_quote, {}};
      at = span.close;
    }
    split.tokens.push_back(text.substr(first, at - first));
  }
  return split;
}

// Only a word that is one quoted span from end to end is unquoted: 'it''s' gives it's, while 'a'b
// keeps its quotes.
std::string CHRUNQ(std::string_view word) {
  const auto bare = trim(word);
  const auto span = LOCQOT(bare);
  if (span.kind != QuotedSpan::Kind::found || span.open != 0 || span.close + 1 != bare.size()) {
    return std::string(trim_right(word));
  }
  return strrpl(bare.substr(1, bare.size() - 2), "''", "'");
}

QuotedSpan LOCQOT(std::string_view text, std::size_t from) {
  const auto open = text.find(quote, from);
  if (open == npos) return {};
  for (auto close = text.find(quote, open + 1); close != npos;
       close = text.find(quote, close + 2)) {
    // A quote followed by another is a doubled one inside the span, so the search skips both.
    if (!text.substr(close + 1).starts_with(quote)) return {QuotedSpan::Kind::found, open, close};
  }
  return {QuotedSpan::Kind::unclosed, open, 0};
}

AQUOTE::Role AQUOTE::feed(char c) {
  if (c != quote) {
    if (state_ == State::inside) return Role::content;
    state_ = State::outside;
    return Role::outside;
  }
  const bool doubled = state_ == State::after_quote;
  // A quote met inside may close the span or be the first of a pair; only the next character
  // tells. For 'it''s' the first inner quote is thus a mark and the second content, so collecting
  // the content alone yields it's.
  state_ = state_ == State::inside ? State::after_quote : State::inside;
  return doubled ? Role::content : Role::mark;
}

bool CHRMWD(std::string_view text, std::string_view pattern) {
  text = trim_right(text);
  pattern = trim_right(pattern);
  // Only the latest star is ever retried, which keeps the cost at text times pattern.
  std::size_t after_star = npos;
  std::size_t retry_at = 0;
  std::size_t p = 0;
  for (std::size_t t = 0; t < text.size();) {
    if (p < pattern.size() && pattern[p] == '*') {
      after_star = ++p;
      retry_at = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || folded(pattern[p]) == folded(text[t]))) {
      ++p;
      ++t;
    } else if (after_star != npos) {
      // The latest star takes one more character and matching restarts behind it. For "a*bd" on
      // "abcbd", the star first takes nothing, fails at "c", then grows to "bc" and matches.
      p = after_star;
      t = ++retry_at;
    } else {
      return false;
    }
  }
  // Pattern left over may only be stars, which match nothing.
  return pattern.find_first_not_of('*', p) == npos;
}

bool CHRVWD(std::string_view text) { return text.find_first_of("*?") != npos; }

std::vector<std::int32_t> CHRSTR(std::string_view text, std::size_t words) {
  std::vector<std::int32_t> packed(words);
  const auto bytes = std::as_writable_bytes(std::span(packed));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::byte>(i < text.size() ? text[i] : ' ');
  }
  return packed;
}

std::string STRCH(std::span<const std::int32_t> words, std::size_t length) {
  std::string text(length, ' ');
  // `memcpy` must not be given the null pointer that an empty span may hold.
  if (!words.empty()) std::memcpy(text.data(), words.data(), std::min(length, words.size_bytes()));
  return text;
}

Status RPLSTR(std::string& line, std::size_t first, std::size_t count, std::string_view replacement,
              std::size_t capacity) {
  if (first > line.size()) return Status::failed;
  // Clamped first, so that the subtraction below cannot wrap around; the line is changed only once
  // the result is known to fit.
  count = std::min(count, line.size() - first);
  if (line.size() - count + replacement.size() > capacity) return Status::failed;
  line.replace(first, count, replacement);
  return Status::ok;
}

std::string strrpl(std::string_view text, std::string_view search, std::string_view replacement) {
  // An empty search would be found at 0 again and again without using up any text.
  if (search.empty()) return std::string(text);
  std::string replaced;
  for (auto at = text.find(search); at != npos; at = text.find(search)) {
    replaced.append(text.substr(0, at)).append(replacement);
    text.remove_prefix(at + search.size());
  }
  return replaced.append(text);
}

std::string strsub(std::string_view text, std::string_view from, std::string_view to) {
  std::string translated(text);
  for (char& c : translated) {
    // The first occurrence in `from` decides; characters beyond the end of `to` become blanks, so
    // "abc" to "x" blanks b and c.
    if (const auto at = from.find(c); at != npos) c = at < to.size() ? to[at] : ' ';
  }
  return translated;
}

std::optional<std::string> CHREDT(std::string_view line, std::string_view command) {
  command = trim(command);
  if (command.empty()) return std::nullopt;
  const std::string original(trim_right(line));
  const auto operands = command.substr(1);
  // Just one blank after the letter is dropped; further ones belong to the text, so "A  x" appends
  // " x".
  const auto text = operands.substr(operands.starts_with(' ') ? 1 : 0);
  switch (folded(command.front())) {
    case 'C': return substitute(original, trim(operands), false);
    case 'M': return substitute(original, trim(operands), true);
    case 'A': return original + std::string(text);
    case 'O': return overlay(original, text);
    case 'R': return std::string(text);
    default: return std::nullopt;
  }
}

bool qnamokC(std::string_view name, NameKind /*kind*/) {
  name = trim_right(name);
  return !name.empty() && name.size() <= item_name_length && is_letter(name.front()) &&
         std::ranges::all_of(name, [](char c) {
           return is_letter(c) || is_digit(c) || std::string_view("#-_$").find(c) != npos;
         });
}

}  // namespace zor
