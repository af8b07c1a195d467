// The measure of a text in the current text symbol, which is absent: it answers nothing.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zor {

/// The box of `text` from its origin: (0, 0, width, height).
[[nodiscard]] std::optional<std::array<double, 4>> CTXENT(std::string_view text);

}  // namespace zor
