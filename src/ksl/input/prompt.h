// The prompt, as the program sets it and as the user sees it.
#pragma once

#include <string>
#include <string_view>

namespace zor::ksl {

void KSLPRM(std::string_view prompt);

/// Saves the prompt and sets one that is shown without ": ", until `KSLRPR`.
void KSLSPR(std::string_view prompt);
void KSLRPR();

/// The &PT line and a blank, when one is due; each call starts a new interval.
[[nodiscard]] std::string timing_prefix();

[[nodiscard]] std::string displayed_prompt();

/// Hands `displayed_prompt` to the terminal.
void KSLDPR();

}  // namespace zor::ksl
