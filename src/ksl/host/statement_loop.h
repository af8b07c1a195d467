// The statement loop: runs the statements of the input sources until one is for the program.
#pragma once

#include <string>

namespace zor::ksl {

enum class LoopResult {
  command,       ///< Yet to be expanded and repeated.
  verbatim,      ///< A command to be given as it stands.
  suspended,     ///< A directive waits for the program: see `loop_state().fault`.
  end_of_input,  ///< Nothing is left to read.
};

/// Goes on with the suspended directive, if there is one. The command is left in `line`.
[[nodiscard]] LoopResult KSLRDL(std::string& line);

}  // namespace zor::ksl
