// How the directives and functions are used. A usage text counts as an error.
#pragma once

#include "ksl/text/directive_names.h"
#include "ksl/text/function_names.h"

namespace zor::ksl {

void KSLUSG(Directive directive);
void KSLUSG(Function function);

}  // namespace zor::ksl
