// The last fifty lines typed at the terminal, which a line that begins with "^" lists or repeats.
#pragma once

#include <optional>
#include <string>

namespace zor::ksl {

/// The line to be run for the one typed; nothing when that only asked for a listing.
[[nodiscard]] std::optional<std::string> SRCHIS(std::string typed);

void clear_history();

}  // namespace zor::ksl
