// The families of bracketed functions, each in the file of its name.
#pragma once

#include "ksl/functions/call.h"

namespace zor::ksl {

// Each accessor takes no arguments and returns the definitions of one group. What file_functions
// returns, for example, is a constant table whose rows pair a function with its smallest and
// largest argument counts, the way its arguments are split and the handler that runs it.
[[nodiscard]] FunctionFamily angle_functions();
[[nodiscard]] FunctionFamily choice_functions();
[[nodiscard]] FunctionFamily dataset_functions();
[[nodiscard]] FunctionFamily date_functions();
[[nodiscard]] FunctionFamily file_functions();
[[nodiscard]] FunctionFamily iac_functions();
[[nodiscard]] FunctionFamily item_functions();
[[nodiscard]] FunctionFamily list_functions();
[[nodiscard]] FunctionFamily menu_functions();
[[nodiscard]] FunctionFamily number_functions();
[[nodiscard]] FunctionFamily path_functions();
[[nodiscard]] FunctionFamily prompt_functions();
[[nodiscard]] FunctionFamily task_functions();
[[nodiscard]] FunctionFamily text_functions();
[[nodiscard]] FunctionFamily unit_functions();
[[nodiscard]] FunctionFamily value_functions();

}  // namespace zor::ksl
