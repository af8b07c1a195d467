#include "zorlib/commands/prompted_values.h"

#include "platform/vkbase/macro_entries.h"
#include "support/rollback.h"
#include "zorlib/commands/token_readers.h"

namespace zor {
namespace {

using Type = ValuePrompt::Type;

/// What the macro interpreter delivers as a line when its input ends during the prompting.
constexpr std::string_view end_marker = "\x01";

PromptedValue zero_of(Type type) {
  if (type == Type::integer) return std::int32_t{0};
  if (type == Type::real) return 0.0F;
  return std::string{};
}

template <class T>
std::optional<PromptedValue> as_value(TokenResult<T> read) {
  if (!read) return std::nullopt;
  return *std::move(read);
}

/// Consumes `next`, which is held, and gives its value if it is of the right kind.
std::optional<PromptedValue> take_as(Type type, const Token& next) {
  if (type != Type::text && next.is_number()) {
    return type == Type::integer ? as_value(PRSINT(From::same_line))
                                 : as_value(PRSRL(From::same_line));
  }
  auto text = as_value(PRSSTR(From::same_line));
  return type == Type::text ? text : std::nullopt;
}

/// Nothing when the input ends, or when the line does and `is_first` is set.
std::optional<PromptedValue> read_value(const ValuePrompt& wanted, bool is_first) {
  KSLPRM(wanted.prompt);
  for (From from = is_first ? From::new_line : From::same_line;; from = From::new_line) {
    const Token next = PRSLKS(from);
    if (next.code == token::end_of_input || next.text.starts_with(end_marker)) {
      PRSCLK();
      return std::nullopt;
    }
    if (next.code != token::end_of_line) {
      if (auto value = take_as(wanted.type, next)) return value;
    } else if (is_first) {
      return std::nullopt;
    }
  }
}

}  // namespace

std::optional<std::vector<PromptedValue>> PRSSTM(std::span<const ValuePrompt> prompts) {
  const Rollback restore([end_text = KSLCHS(MacroText::end_of_input)] {
    KSLPRM("");
    KSLEOF(end_text);
  });
  KSLEOF(end_marker);

  std::vector<PromptedValue> values;
  for (const ValuePrompt& wanted : prompts)
    values.push_back(zero_of(wanted.type));
  for (std::size_t i = 0; i < prompts.size(); ++i) {
    auto value = read_value(prompts[i], i == 0);
    if (!value) return i == 0 ? std::nullopt : std::optional(std::move(values));
    values[i] = *std::move(value);
  }
  static_cast<void>(PRSEOL());  // It reports surplus tokens; the values stand.
  return values;
}

std::optional<std::vector<PromptedValue>> PRSSET(std::span<const ValuePrompt> prompts) {
  std::vector<ValuePrompt> numeric(prompts.begin(), prompts.end());
  for (ValuePrompt& wanted : numeric) {
    if (wanted.type != Type::integer) wanted.type = Type::real;
  }
  return PRSSTM(numeric);
}

}  // namespace zor
