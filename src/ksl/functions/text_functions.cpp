// The functions that measure, search, cut and rewrite a text.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ksl/functions/call.h"
#include "ksl/functions/characters.h"
#include "ksl/functions/families.h"
#include "ksl/text/function_names.h"
#include "ksl/text/quoting.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

Answer length(const Arguments& arguments) {
  const std::string text = arguments.unquoted(1);
  return std::to_string(is_whitespace(text) ? 0 : mb_length(text, ceucchk()));
}

Answer substring(const Arguments& arguments) {
  const auto start = DECINT(arguments[2]);
  if (!start || *start < 1) return invalid_argument(2);
  const auto count = arguments.has(3) ? DECINT(arguments[3]) : 0;
  if (!count || *count < 0) return invalid_argument(3);
  const std::string text = arguments.unquoted(1);
  const std::size_t wanted = *count == 0 ? text.size() : static_cast<std::size_t>(*count);
  return quoted_if_needed(
      std::string(mb_substr(text, static_cast<std::size_t>(*start) - 1, wanted, ceucchk())));
}

Answer index_of(const Arguments& arguments) {
  const std::string wanted = arguments.unquoted(2);
  if (wanted.empty() && ceucchk() < 1) return "0";
  return std::to_string(mb_index(arguments.unquoted(1), wanted, ceucchk()));
}

Answer search(const Arguments& arguments) {
  return std::to_string(mb_search(arguments.unquoted(1), arguments.unquoted(2), ceucchk()));
}

Answer verify(const Arguments& arguments) {
  const std::size_t stranger = arguments.unquoted(1).find_first_not_of(arguments.unquoted(2));
  return std::to_string(stranger == std::string::npos ? 0 : stranger + 1);
}

struct Halves {
  std::string before;
  std::string after = {};
};

/// The first argument, parted at the first occurrence of the second.
Halves halves_of(const Arguments& arguments) {
  const std::string text = arguments.unquoted(1);
  const std::string divider = arguments.unquoted(2);
  const std::size_t at = divider.empty() ? text.npos : text.find(divider);
  if (at == text.npos) return {text};
  return {text.substr(0, at), text.substr(at + divider.size())};
}

Answer before(const Arguments& arguments) { return quoted_if_needed(halves_of(arguments).before); }
Answer after(const Arguments& arguments) { return quoted_if_needed(halves_of(arguments).after); }

Answer is_null(const Arguments& arguments) {
  return logical_answer(is_whitespace(arguments.unquoted(1)));
}

Answer translate(const Arguments& arguments) {
  if (arguments.count() == 2) return FunctionStatus::argument_count;
  const std::string text = arguments.unquoted(1);
  return quoted_if_needed(arguments.count() == 1
                              ? CHRFCS8(text)
                              : strsub(text, arguments.unquoted(3), arguments.unquoted(2)));
}

Answer substitute(const Arguments& arguments) {
  // Nested results can join into arguments whose product would not fit in memory.
  if (std::max(arguments[1].size(), arguments[3].size()) > result_capacity) {
    return FunctionStatus::too_long;
  }
  return quoted_if_needed(
      strrpl(arguments.unquoted(1), arguments.unquoted(2), arguments.unquoted(3)));
}

Answer trim_text(const Arguments& arguments) {
  const std::string text = arguments.unquoted(1);
  if (text.empty()) return quoted_blank;
  const auto side = arguments.has(2) && is_blank(arguments[2])
                        ? TrimSide::left
                        : arguments.option(2, {"-BOTH", "-LEFT", "-RIGHT"}, TrimSide::both, 6);
  if (!side) return invalid_argument(2);
  const std::string unwanted = arguments.unquoted(3);
  if (unwanted.size() > 1) return invalid_argument(3);
  return quoted_as_typed(std::string(FUNTRM(text, *side, unwanted.empty() ? ' ' : unwanted[0])));
}

Answer FUNLCS(const Arguments& arguments) { return CHRFLW8(trim_right(arguments[1])); }
Answer FUNUCS(const Arguments& arguments) { return CHRFCS8(trim_right(arguments[1])); }

/// A number with a point is shown with the decimal places that &FORMAT has set.
MessageValue format_value(std::string_view word) {
  const auto number = DECSTR(word);
  if (!number) return FUNUNQ(word);
  if (word.find('.') != word.npos) return *number;
  const auto integer = DECINT(CHRDBL(*number));
  return integer ? MessageValue(*integer) : MessageValue(word);
}

Answer format(const Arguments& arguments) {
  std::vector<MessageValue> values;
  for (const std::string& word : arguments.from(2))
    values.push_back(format_value(word));
  return quoted_if_needed(fill_template(arguments.unquoted(1), values));
}

Answer quote(const Arguments& arguments) { return STRQOT(arguments[1]); }
Answer unquote(const Arguments& arguments) { return arguments.unquoted(1); }

struct QuoteCensus {
  int closed_parts = 0;
  bool has_doubled_quote = false;
  bool ends_open = false;
};

QuoteCensus count_quotes(std::string_view text) {
  QuoteCensus census;
  QuotedSpan part = LOCQOT(text);
  for (; part.kind == QuotedSpan::Kind::found; part = LOCQOT(text, part.close + 1)) {
    ++census.closed_parts;
    census.has_doubled_quote |= text.find('\'', part.open + 1) != part.close;
  }
  census.ends_open = part.kind == QuotedSpan::Kind::unclosed;
  return census;
}

bool is_one_quoted_string(std::string_view text) {
  const QuotedSpan part = LOCQOT(text);
  return part.kind == QuotedSpan::Kind::found && part.open == 0 && part.close == text.size() - 1;
}

bool has_quoted_string(std::string_view text) { return count_quotes(text).closed_parts > 0; }

bool has_literal_quote(std::string_view text) {
  const QuoteCensus census = count_quotes(text);
  return census.has_doubled_quote || census.ends_open;
}

struct QuoteTest {
  std::string_view option;
  bool (*holds)(std::string_view text);
};

constexpr auto quote_tests = std::to_array<QuoteTest>({{"-BOUND", is_one_quoted_string},
                                                       {"-STRING", has_quoted_string},
                                                       {"-CHAR", has_literal_quote}});

Answer fun_quoteexists(const Arguments& arguments) {
  const std::string_view text = arguments[1];
  const std::string_view first_word = text.substr(0, text.find_first_of(whitespace));
  const std::string_view rest =
      text.substr(std::min(text.find_first_not_of(whitespace, first_word.size()), text.size()));
  for (const QuoteTest& test : quote_tests) {
    if (equal_ignoring_case(first_word, test.option)) return logical_answer(test.holds(rest));
  }
  return logical_answer(is_one_quoted_string(text));
}

using enum Splitting;

constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::after, 2, 2, commas_kept, after},
    {Function::before, 2, 2, commas_kept, before},
    {Function::format, 1, 11, commas_kept, format},
    {Function::index, 2, 2, commas_kept, index_of},
    {Function::length, 0, 1, commas_kept, length},
    {Function::locase, 1, 1, commas_kept, FUNLCS},
    {Function::null, 1, 1, whole, is_null},
    {Function::quote, 1, 1, whole, quote},
    {Function::quoteexists, 1, 1, whole, fun_quoteexists},
    {Function::search, 2, 2, commas_kept, search},
    {Function::subst, 2, 3, commas_kept, substitute},
    {Function::substr, 2, 3, commas_kept, substring},
    {Function::translate, 1, 3, commas_kept, translate},
    {Function::trim, 1, 3, commas_kept, trim_text},
    {Function::unquote, 1, 1, whole, unquote},
    {Function::upcase, 1, 1, commas_kept, FUNUCS},
    {Function::verify, 2, 2, commas_kept, verify},
});

}  // namespace

FunctionFamily text_functions() { return definitions; }

}  // namespace zor::ksl
