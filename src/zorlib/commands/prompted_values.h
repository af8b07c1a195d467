// Reads a fixed list of values from a new line, or the one put, and prompts for those it lacks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zor {

struct ValuePrompt {
  enum class Type { integer = 1, real = 2, text = 3 };

  std::string_view prompt;
  Type type;
};

/// Holds the alternative that its prompt's type names.
using PromptedValue = std::variant<std::int32_t, float, std::string>;

/// One value for each prompt; a token of the wrong kind is asked for again. Nothing when the line
/// or the input ends before the first value. When the input ends later, the rest are 0 or empty.
[[nodiscard]] std::optional<std::vector<PromptedValue>> PRSSTM(
    std::span<const ValuePrompt> prompts);

/// As `PRSSTM` for numbers only: whatever is not an integer is a real.
[[nodiscard]] std::optional<std::vector<PromptedValue>> PRSSET(
    std::span<const ValuePrompt> prompts);

}  // namespace zor
