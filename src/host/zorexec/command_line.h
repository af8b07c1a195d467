// From the words of a command to the verb that they name.
#pragma once

#include <string>
#include <vector>

namespace zor::zorexec {

enum class [[nodiscard]] ExitStatus : int { done = 0, failed = 1, wrong_usage = 2 };

/// Runs one command, given without "zorexec" itself. Nothing that ends the verb gets past here.
ExitStatus run_command(std::vector<std::string> words);

}  // namespace zor::zorexec
