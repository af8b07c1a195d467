// Pop-up lists and the forms that ask a question, which are absent: each says so and fails.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor::ksl {

struct ChoiceFlags {
  bool none = false;   ///< Offer to choose nothing.
  bool other = false;  ///< Offer to type an answer.
  bool sort = false;
};

inline constexpr int wants_to_type = -1;

/// The entry picked, from 1; or `wants_to_type`; or any other number when nothing was chosen.
[[nodiscard]] std::optional<int> SMGPOP(std::span<const std::string> entries, std::size_t width,
                                        ChoiceFlags flags, std::string_view title);

/// The line typed into a form.
[[nodiscard]] std::optional<std::string> SMGRSP(std::string_view prompt, std::string_view otherwise,
                                                bool shows_typing);

/// Yes or no, as a logical value.
[[nodiscard]] std::string FMQRY(std::string_view prompt, std::string_view otherwise);

}  // namespace zor::ksl
