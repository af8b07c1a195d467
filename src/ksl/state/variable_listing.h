// Listing variables as messages, and writing them to a file.
#pragma once

#include <string_view>

#include "ksl/state/variables.h"

namespace zor::ksl {

/// Lists every variable of one kind under its heading.
void SYMLST(VariableKind kind);

/// Lists by name, by wildcard pattern, or by kind: ".*", ":*", and "*" for all.
void VARLST(std::string_view pattern);

enum class ListedVariables { local = 1, global = 2, all = 3, program = 4 };

/// Fills `form` with the name and the value of each variable that `pattern` matches, or of all
/// those in `which` when it is blank. The lines are appended to `file`, or shown if that is blank.
void SYMWRT(ListedVariables which, std::string_view pattern, std::string_view form,
            std::string_view file);

}  // namespace zor::ksl
