// The arguments of each bracketed function, as its usage text shows them.
#pragma once

#include <string_view>

#include "ksl/text/function_names.h"

namespace zor::ksl {

/// One form to a line; a line that begins with "+" continues a form. Empty for a function without
/// arguments.
[[nodiscard]] std::string_view function_forms(Function function);

}  // namespace zor::ksl
