// The commands of &SYSTEM and &DATA. Two programs of the installation are known by name; any other
// command is the shell's. What a command answers is not looked at.
#pragma once

#include <string_view>

#include "support/status.h"

namespace zor::ksl {

/// Runs `command` with the file `input`, if one is named, as its standard input; a blank command
/// starts the user's shell. Fails when that file is missing, and as `OSDABL` does.
Status OSEXEC(std::string_view command, std::string_view input = {});

/// Runs the tabular-database program in `directory`: "*" is the workspace, a blank its table
/// directory. Fails when that cannot be entered.
Status OSDABL(std::string_view directory, std::string_view input, std::string_view output);

}  // namespace zor::ksl
