// Showing statements as they are run. Nothing of an encoded macro is ever shown.
#pragma once

#include <string_view>

namespace zor::ksl {

[[nodiscard]] bool is_echoing();

/// Shows a statement in the form that &ECHO asks for, if any.
void KSLECO(std::string_view text);

/// The same for a statement whose quoted strings are hidden.
void KSLECX(std::string_view line);

/// Shows a command that &TEST keeps from the program, unless &ECHO has shown it.
void KSLTST(std::string_view text);

}  // namespace zor::ksl
