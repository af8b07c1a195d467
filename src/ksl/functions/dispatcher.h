// Running one bracketed function, and telling the user why it failed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ksl/functions/call.h"
#include "ksl/text/function_names.h"
#include "ksl/text/tokens.h"

namespace zor::ksl {

/// Null for a code that no function has.
[[nodiscard]] const FunctionDefinition* definition_of(Function function);

/// Checks the number of arguments, runs the body, and checks the length of its result.
Answer kslsvr_dispatch(Function function, const Arguments& arguments);

/// Runs the chooser of a function that offers a list, for a form field's popup: the answer as it
/// was chosen, empty when nothing was. A failure has been reported, without the usage.
[[nodiscard]] Answer kslsvr_choose(Function function, const Arguments& arguments);

/// The result of the function that `name` stands for; `fragments` is what followed the name, with
/// nested calls already replaced. Nothing after a failure, which has been reported.
[[nodiscard]] std::optional<std::string> kslsvr_call_function(std::string_view name,
                                                              std::span<const Token> fragments);

}  // namespace zor::ksl
