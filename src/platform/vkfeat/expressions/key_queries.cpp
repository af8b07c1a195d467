/*
 * Recognises expressions of exactly three words, an item, a relation and a constant, and turns
 * them into a `KeyQuery`. Words are split at blanks, so "AREA=5" is one word and gives nothing.
 * Whatever does not fit gives an empty result and no message.
 */
#include "platform/vkfeat/expressions/key_queries.h"

#include <array>
#include <charconv>
#include <utility>

#include "support/text.h"

namespace zor {
namespace {

// These are the codes of `KeyQuery`, not those of `TRNRLO`, where 5 is greater and 6 less.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 8> relations{
    {{"EQ", 1}, {"=", 1}, {"NE", 2}, {"<>", 2}, {"LT", 5}, {"<", 5}, {"GT", 6}, {">", 6}}};

/// The next blank-separated word, or a quoted text with its quotes.
std::string_view next_word(std::string_view& rest) {
  rest = trim_left(rest);
  if (rest.empty()) return {};
  std::size_t end = 0;
  if (rest.front() == '\'' || rest.front() == '"') {
    end = rest.find(rest.front(), 1);
    // Without a closing quote the word takes all the rest; the check of its last character in
    // `DABXEX` then refuses it.
    end = end == std::string_view::npos ? rest.size() : end + 1;
  } else {
    end = std::min(rest.find(' '), rest.size());
  }
  const auto word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

}  // namespace

std::optional<KeyQuery> DABXEX(TableHandle table, std::string_view expression) {
  std::string_view rest = expression;
  const auto item_word = next_word(rest);
  const auto relation_word = upper(next_word(rest));
  const auto constant = next_word(rest);
  if (item_word.empty() || constant.empty() || !trim(rest).empty()) return std::nullopt;
  const auto item = DABEXI(table, item_word);
  const auto relation =
      std::ranges::find(relations, relation_word, &decltype(relations)::value_type::first);
  if (!item || relation == relations.end()) return std::nullopt;
  KeyQuery query{upper(item_word), 0, {}, relation->second};
  const bool quoted = constant.front() == '\'' || constant.front() == '"';
  if (item->is_text()) {
    if (!quoted || constant.size() < 2 || constant.back() != constant.front()) return std::nullopt;
    query.text = constant.substr(1, constant.size() - 2);
    return query;
  }
  if (quoted) return std::nullopt;
  const auto [end, error] =
      std::from_chars(constant.data(), constant.data() + constant.size(), query.number);
  // The whole word must be a number: "5X" is refused, and so is "+5", since `from_chars` takes no
  // plus sign.
  if (error != std::errc{} || end != constant.data() + constant.size()) return std::nullopt;
  return query;
}

}  // namespace zor
