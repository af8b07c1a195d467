// Running the user's own commands and programs.
#pragma once

#include <string>
#include <string_view>

#include "support/status.h"

namespace zor {

/// Hands `command` to /bin/sh and waits. A blank one starts the user's shell. Succeeds for exit
/// status 0.
Status OPRSYS(std::string_view command);

/// 1 when the last `OPRSYS` failed, else 0.
[[nodiscard]] int SCSTAT();

/// Runs `program` without a shell or arguments, and waits. It reads `input` as its standard input,
/// and its standard output becomes `output`. Succeeds for exit status 0.
Status TSKEXE(std::string_view program, std::string_view input, std::string_view output);

/// `text` as one word of a command for `OPRSYS`, whatever characters it holds.
[[nodiscard]] std::string shell_quoted(std::string_view text);

}  // namespace zor
