// Writing a list once in a command that needs it spelt out:
//
//   draw {!a b!}.x     one command:   draw a.x b.x
//   list (!a b!)       two commands:  list a, list b
#pragma once

#include <optional>
#include <string>

#include "support/status.h"

namespace zor::ksl {

/// Expands the list in `command`. A repetition is moved to `loop_state()`, which `next_repetition`
/// then draws on. A failure is reported.
Status expand_command(std::string& command);

/// The next command of the repetition, which ends when there is none.
[[nodiscard]] std::optional<std::string> next_repetition();

}  // namespace zor::ksl
