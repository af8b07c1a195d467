// The program's way into the interpreter: asking for its next command.
#pragma once

#include <optional>
#include <string>

#include "ksl/loop/loop_state.h"

namespace zor::ksl {

/// Runs the input up to the next command, serving what directives ask of the program on the way.
/// When the input ends the program gets the end-of-input text once, and from then on nothing.
[[nodiscard]] std::optional<std::string> RDLINE();
[[nodiscard]] inline std::optional<std::string> RDLIN2() { return RDLINE(); }

struct Delivery {
  Request request = Request::none;  ///< To be served before the next call, in place of a command.
  std::optional<std::string> command = {};
};

/// `RDLINE` without the serving. `served` is the request of the previous call, if it made one.
[[nodiscard]] Delivery KSLRDX(Request served);

}  // namespace zor::ksl
