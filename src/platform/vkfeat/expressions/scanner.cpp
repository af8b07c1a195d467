/*
 * Cuts an expression into tokens from left to right, one for each call of `next`, which drops
 * leading blanks and leaves the rest to `scan`. That tries a number first, then a quoted text, a
 * symbol and at last a word, which is a keyword or an item of the table. What a token uses up
 * leaves the front of `rest_` through `take`. A word that matches nothing and a text without its
 * closing quote stay there, so a further call would meet them again.
 */
#include "platform/vkfeat/expressions/scanner.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "platform/vkbase/numbers.h"
#include "platform/vkfeat/tables/relates.h"
#include "support/text.h"

namespace zor {
namespace {

using Kind = ExpressionToken::Kind;

struct Spelling {
  std::string_view text;
  Kind kind;
  Operation operation = Operation::number;
  double number = 0;

  [[nodiscard]] ExpressionToken token() const { return {kind, operation, number}; }
};

/// Longer symbols come before those that they begin with.
constexpr auto symbols = std::to_array<Spelling>({
    {"+", Kind::operator_, Operation::add},
    {"->", Kind::arrow},
    {"-", Kind::operator_, Operation::subtract},
    {"**", Kind::operator_, Operation::power},
    {"*", Kind::operator_, Operation::multiply},
    {"/", Kind::operator_, Operation::divide},
    {"(", Kind::open},
    {")", Kind::close},
    {"=", Kind::operator_, Operation::equal},
    {"<>", Kind::operator_, Operation::not_equal},
    {"<=", Kind::operator_, Operation::less_or_equal},
    {"<", Kind::operator_, Operation::less},
    {">=", Kind::operator_, Operation::greater_or_equal},
    {">", Kind::operator_, Operation::greater},
    {"^=", Kind::operator_, Operation::not_equal},
    {"^", Kind::operator_, Operation::not_},
    {"&", Kind::operator_, Operation::and_},
    {"||", Kind::operator_, Operation::xor_},
    {"|", Kind::operator_, Operation::or_},
    {"{", Kind::open_list},
    {"}", Kind::close_list},
    {",", Kind::comma},
});

// The whole word has to match, in any case of letters, so unlike the symbols these may stand in
// any order. They are tried before items of the same length: an item called LT is out of reach,
// but LT-ID can be found, as the longer word comes first.
constexpr auto keywords = std::to_array<Spelling>({
    {".TRUE.", Kind::truth, Operation::number, 1},
    {".FALSE.", Kind::truth, Operation::number, 0},
    {"EQ", Kind::operator_, Operation::equal},
    {"NE", Kind::operator_, Operation::not_equal},
    {"LT", Kind::operator_, Operation::less},
    {"LE", Kind::operator_, Operation::less_or_equal},
    {"GT", Kind::operator_, Operation::greater},
    {"GE", Kind::operator_, Operation::greater_or_equal},
    {"CN", Kind::operator_, Operation::contains},
    {"NC", Kind::operator_, Operation::not_contains},
    {"LK", Kind::operator_, Operation::like},
    {"IN", Kind::operator_, Operation::in_numbers},
    {"AND", Kind::operator_, Operation::and_},
    {"OR", Kind::operator_, Operation::or_},
    {"XOR", Kind::operator_, Operation::xor_},
    {"NOT", Kind::operator_, Operation::not_},
    {"LN", Kind::operator_, Operation::logarithm},
    {"WD", Kind::operator_, Operation::width},
});

/// The bytes of a few sets, as a table: every token is looked at a character at a time.
class CharacterSet {
 public:
  constexpr CharacterSet(std::initializer_list<std::string_view> sets) {
    for (const std::string_view set : sets) {
      for (const char c : set)
        has_[static_cast<unsigned char>(c)] = true;
    }
  }
  // The cast keeps bytes above 127 from becoming negative indexes where `char` is signed.
  [[nodiscard]] constexpr bool has(char c) const { return has_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> has_{};
};

constexpr CharacterSet blanks{" \t"};
// Apart from the blanks, each of these is a quote or begins a symbol, and `scan` tries those
// before words. So `scan_word` does not meet an empty word.
constexpr std::string_view word_ends = " \t()'\"{},=<>^&|*+";
/// These are operators, but also occur inside names: "ROADS-ID", "CODES//NAME".
constexpr std::string_view word_joints = "-/";
constexpr std::size_t max_word_length = 320;

constexpr CharacterSet exponent_marks{"EeDd"};
constexpr CharacterSet number_ends{word_ends, word_joints};

/// The length of the number that `text` begins with; 0 when there is none, as in "1990POP".
std::size_t number_length(std::string_view text, bool may_have_sign) {
  // Behind the end a blank is read, which is no digit and is in `number_ends`: the steps below
  // need no check of the length, and a number may end the text.
  const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : ' '; };
  const auto after_sign = [&](std::size_t i) { return at(i) == '+' || at(i) == '-' ? i + 1 : i; };
  const auto after_digits = [&](std::size_t i) {
    while (is_digit(at(i)))
      ++i;
    return i;
  };
  const std::size_t start = may_have_sign ? after_sign(0) : 0;
  if (!is_digit(at(start)) && !(at(start) == '.' && is_digit(at(start + 1)))) return 0;
  std::size_t end = after_digits(start);
  if (at(end) == '.') end = after_digits(end + 1);
  // The mark counts only with a digit behind it or its sign. In "1.5E+3" `end` goes from 3 to 6;
  // in "5E" it stays at 1, where the E cannot end a number, so the answer is 0.
  if (exponent_marks.has(at(end)) && is_digit(at(after_sign(end + 1)))) {
    end = after_digits(after_sign(end + 1));
  }
  return number_ends.has(at(end)) ? end : 0;
}

}  // namespace

ExpressionToken ExpressionScanner::next() {
  std::size_t blank_count = 0;
  while (blank_count < rest_.size() && blanks.has(rest_[blank_count]))
    ++blank_count;
  // In "5-3" the operand right before the sign makes it an operator. In "5 - 3" a sign would be
  // allowed, but a blank follows it, so `number_length` gives 0 and the symbol is found.
  const bool after_blank = !take(blank_count).empty();
  // "5 -3" is two numbers and so no expression: a pair of coordinates must not turn into their sum.
  const ExpressionToken token = scan(!after_operand_ || after_blank);
  after_operand_ =
      token.kind == Kind::number || token.kind == Kind::item || token.kind == Kind::close;
  return token;
}

ExpressionToken ExpressionScanner::scan(bool sign_starts_number) {
  if (rest_.empty()) return {};
  // Has to come before the symbols, or the sign of "-3" would be taken for an operator.
  if (const std::size_t length = number_length(rest_, sign_starts_number); length > 0) {
    const std::string_view spelling = take(length);
    // Counters and sums in macros are whole numbers without a sign, read here without the rest.
    auto number = parse_whole_digits(spelling);
    if (!number) number = DECSTR(spelling);
    if (!number) return {.kind = Kind::unknown_word, .spelling = spelling};
    return {.kind = Kind::number, .number = *number};
  }
  if (rest_.front() == '\'' || rest_.front() == '"') return scan_text();
  for (const Spelling& symbol : symbols) {
    if (rest_.front() == symbol.text.front() && rest_.starts_with(symbol.text)) {
      take(symbol.text.size());
      return symbol.token();
    }
  }
  return scan_word();
}

ExpressionToken ExpressionScanner::scan_text() {
  const char quote = rest_.front();
  // A doubled quote belongs to the text, so the search goes on behind the pair. In 'it''s' the
  // quote at 3 is followed by another; the next search starts at 5 and finds the end at 6.
  for (std::size_t end = rest_.find(quote, 1); end != std::string_view::npos;
       end = rest_.find(quote, end + 2)) {
    if (end + 1 == rest_.size() || rest_[end + 1] != quote) {
      return {.kind = Kind::text, .spelling = take(end + 1)};
    }
  }
  return {.kind = Kind::unmatched_quote};
}

/// The longest keyword or item wins, so "ROADS-ID-1" subtracts 1 from the item ROADS-ID.
ExpressionToken ExpressionScanner::scan_word() {
  const std::string_view ahead = rest_.substr(0, max_word_length);
  const std::string_view whole = ahead.substr(0, ahead.find_first_of(word_ends));
  // Each round cuts the word before its last joint: "ROADS-ID-1" is tried with 10 characters, then
  // 8, and would go on with 5 if there were no item ROADS-ID.
  for (std::size_t length = whole.size(); length != 0 && length != std::string_view::npos;
       length = whole.find_last_of(word_joints, length - 1)) {
    const std::string_view word = whole.substr(0, length);
    for (const Spelling& keyword : keywords) {
      if (!equal_ignoring_case(word, keyword.text)) continue;
      take(length);
      return keyword.token();
    }
    // Item names are cut to their limit, which must not swallow what follows a name that long.
    const std::size_t relate_end = word.rfind("//");
    const std::string_view name =
        relate_end == std::string_view::npos ? word : word.substr(relate_end + 2);
    if (name.size() > max_item_name_length && !ends_with_ignoring_case(name, "-ID") &&
        name.find_first_of(word_joints, max_item_name_length) != std::string_view::npos) {
      continue;
    }
    if (const ItemLookup found = DABEX2(table_, word)) {
      take(length);
      return {.kind = Kind::item, .item = found.item};
    }
  }
  return {.kind = Kind::unknown_word, .spelling = whole};
}

std::string_view ExpressionScanner::take(std::size_t count) {
  // `substr` stops at the end of the text, so a count that is too large takes what is left. The
  // result points into the text given to the scanner.
  const std::string_view taken = rest_.substr(0, count);
  rest_.remove_prefix(taken.size());
  return taken;
}

std::string unquoted_text(std::string_view spelling) {
  std::string text;
  for (std::size_t i = 1; i + 1 < spelling.size(); ++i) {
    text += spelling[i];
    // Skips the second of a doubled quote. Quotes of the other kind are not doubled and stay as
    // they are.
    if (spelling[i] == spelling.front()) ++i;
  }
  return text;
}

}  // namespace zor
