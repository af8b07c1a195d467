// The command cache: up to ten lines that the program has queued for the interpreter to read.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

inline constexpr std::size_t command_cache_capacity = 10;

/// The oldest line first.
[[nodiscard]] std::deque<std::string>& command_cache();

/// Fails when the cache is full.
Status SRCWRC(std::string_view line);
[[nodiscard]] std::optional<std::string> SRCRDC();
void SRCCLC();

}  // namespace zor::ksl
