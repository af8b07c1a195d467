// Reading a file of the program's own keywords through the interpreter, so that variables,
// functions and directives work in it.
//
//   const auto reading = read_control_file(path);
//   if (!reading) ERROR(" Unable to read from %1%.", path);
//   ...  // `RDLINE` gives the file's commands, then "END", then nothing.
#pragma once

#include <optional>
#include <string_view>

#include "support/rollback.h"

namespace zor::ksl {

/// Makes the file the input for as long as the result lives. However much of it has been read by
/// then, the input goes on where it was before: nothing of the file reaches the macro that started
/// this program, and nothing of that macro passes for a line of the file.
[[nodiscard]] std::optional<Rollback> read_control_file(std::string_view path);

/// The line of the file, counted from 1 as the file has them, blank ones included, on which the
/// statement read last begins; 0 when that did not come from a file.
[[nodiscard]] int control_file_line();

}  // namespace zor::ksl
