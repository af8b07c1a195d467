// The functions that search and rearrange a list of words.

#include <algorithm>
#include <array>
#include <compare>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ksl/functions/call.h"
#include "ksl/functions/families.h"
#include "ksl/text/function_names.h"
#include "ksl/text/limits.h"
#include "ksl/text/quoting.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

// The list starts at argument 2, so element n is argument n + 1, and the count includes the
// position itself. With `2 a b c` the count is 4: element 2 gives `b`, while element 4 is past the
// end and gives `quoted_blank`. A position that is no integer or is below 1 is refused instead.
Answer extract(const Arguments& arguments) {
  const auto element = DECINT(arguments[1]);
  if (!element || *element < 1) return invalid_argument(1);
  return std::string(*element < arguments.count() ? arguments[*element + 1] : quoted_blank);
}

/// Unlike `FNDLST`, this takes a keyword that is listed twice for ambiguous, and blanks for text.
Answer keyword(const Arguments& arguments) {
  // `place` numbers the candidates from 1, one less than their argument number. For `ro` against
  // `road`, `ROUTE` and `ro`, `abbreviated` becomes 1 and then `ambiguous_keyword`, `exact`
  // becomes 3, and the answer is 3.
  const std::string word = arguments.unquoted(1);
  int exact = no_keyword;
  int abbreviated = no_keyword;
  for (int place = 1; place < arguments.count(); ++place) {
    const std::string candidate = arguments.unquoted(place + 1);
    const bool is_equal = equal_ignoring_case(candidate, word);
    // Any text starts with the empty word, so an empty word may match only a candidate that is
    // empty too.
    if (!is_equal && (word.empty() || !starts_with_ignoring_case(candidate, word))) continue;
    int& found = is_equal ? exact : abbreviated;
    found = found == no_keyword ? place : ambiguous_keyword;
  }
  // An equal candidate outranks abbreviations, however many there are; even an ambiguous equal
  // match hides a single abbreviation.
  return std::to_string(exact != no_keyword ? exact : abbreviated);
}

using Tokens = std::vector<std::string>;

// The places point into the token vector that `apply` holds, so an operation has to use them
// before it inserts or erases.
struct Operands {
  std::vector<Tokens::iterator> places;
  std::string_view text;
};

// A list that has lost its last token is answered as `quoted_blank`, not as an empty string.
std::string joined(const Tokens& tokens) {
  return tokens.empty() ? quoted_blank : fmt::to_string(fmt::join(tokens, " "));
}

std::string count_tokens(Tokens& tokens, const Operands&) { return std::to_string(tokens.size()); }

// Tokens are compared without their quotes and without regard to case. The first match counts,
// numbered from 1, and 0 means that there is none.
std::string find_token(Tokens& tokens, const Operands& operands) {
  const std::string wanted = FUNUNQ(operands.text);
  const auto found = std::ranges::find_if(
      tokens, [&](const std::string& token) { return equal_ignoring_case(FUNUNQ(token), wanted); });
  return std::to_string(found == tokens.end() ? 0 : found - tokens.begin() + 1);
}

// The token ends up at the position `to` had before the move, and those between shift by one. From
// `A B C D`, moving 1 to 3 gives `B C A D`, and moving 3 to 1 gives `C A B D`. Equal positions
// take the second branch, which then changes nothing.
std::string move_token(Tokens& tokens, const Operands& operands) {
  const auto from = operands.places[0];
  const auto to = operands.places[1];
  if (from < to) {
    std::rotate(from, from + 1, to + 1);
  } else {
    std::rotate(to, from, from + 1);
  }
  return joined(tokens);
}

std::string insert_token(Tokens& tokens, const Operands& operands) {
  // The text goes before the token at that place. The place may be the end of the list, which
  // appends it.
  tokens.emplace(operands.places[0], operands.text);
  return joined(tokens);
}

std::string delete_token(Tokens& tokens, const Operands& operands) {
  tokens.erase(operands.places[0]);
  return joined(tokens);
}

std::string replace_token(Tokens& tokens, const Operands& operands) {
  *operands.places[0] = operands.text;
  return joined(tokens);
}

std::string switch_tokens(Tokens& tokens, const Operands& operands) {
  std::iter_swap(operands.places[0], operands.places[1]);
  return joined(tokens);
}

struct TokenOperation {
  std::string_view option;
  std::string (*apply)(Tokens&, const Operands&);
  int positions;  ///< How many follow the option.
  int texts;      ///< How many follow those.
  // Lets a position point beyond the last token: with 3 tokens, -INSERT accepts 4 where the other
  // operations stop at 3.
  int places_past_the_end = 0;
};

constexpr auto token_operations = std::to_array<TokenOperation>({
    {"-COUNT", count_tokens, 0, 0},
    {"-FIND", find_token, 0, 1},
    {"-MOVE", move_token, 2, 0},
    {"-INSERT", insert_token, 1, 1, 1},
    {"-DELETE", delete_token, 1, 0},
    {"-REPLACE", replace_token, 1, 1},
    {"-SWITCH", switch_tokens, 2, 0},
});

// `words` holds what follows the option, positions first and then the text. Words beyond those
// that the operation needs are ignored. The tokens come by value, since the operations change them
// in place.
Answer apply(const TokenOperation& operation, Tokens tokens, const Arguments& words) {
  if (words.count() < operation.positions + operation.texts) return FunctionStatus::argument_count;
  Operands operands{{}, words[operation.positions + 1]};
  for (int number = 1; number <= operation.positions; ++number) {
    const auto position = DECINT(words[number]);
    if (!position) return FunctionStatus::not_numeric;
    // A position outside the list is no error but adds no place, and the check after the loop
    // notices that. It is tested before the iterator is formed, which must not point outside the
    // vector.
    if (*position >= 1 && *position <= std::ssize(tokens) + operation.places_past_the_end) {
      operands.places.push_back(tokens.begin() + (*position - 1));
    }
  }
  // The operations index `places` without checking, so they may run only when every position gave
  // a place. For `a b c -DELETE 4` none did, and the answer is `quoted_blank`.
  if (std::ssize(operands.places) < operation.positions) return quoted_blank;
  std::string result = operation.apply(tokens, operands);
  if (result.size() > line_capacity) return FunctionStatus::too_long;
  return result;
}

// Words are gathered as tokens until the first that equals an option; the rest are its operands.
// `a b c -MOVE 1 3` gives three tokens and the words `1 3`, and so `b c a`. An option's name can
// therefore not be a token itself, and a list without any option is refused for its argument
// count.
Answer fun_token(const Arguments& arguments) {
  Tokens tokens;
  for (int number = 1; number <= arguments.count(); ++number) {
    for (const TokenOperation& operation : token_operations) {
      if (equal_ignoring_case(arguments[number], operation.option)) {
        return apply(operation, std::move(tokens), Arguments(arguments.from(number + 1)));
      }
    }
    tokens.emplace_back(arguments[number]);
  }
  return FunctionStatus::argument_count;
}

using enum Splitting;

constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::extract, 1, any_number, commas_separate, extract},
    {Function::keyword, 1, any_number, commas_separate, keyword},
    {Function::token, 1, any_number, commas_separate, fun_token},
});

}  // namespace

FunctionFamily list_functions() { return definitions; }

}  // namespace zor::ksl
