// What is done to a statement's text before it is run: abbreviations, variables, functions, and the
// value of an expression. Failures are reported.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

/// Whether the first word begins with the suppression string, which turns all of this off.
[[nodiscard]] bool is_suppressed(std::string_view line);

/// Replaces the first word by the local or else global variable of that name, if there is one.
/// Fails, silently, when the line gets too long.
Status KSLABB(std::string& line);

/// Replaces every variable reference. The line's quoted strings are hidden, before and after.
Status KSLVAR(std::string& line);

/// `KSLVAR`, then the bracketed functions.
Status substitute(std::string& line);

/// The bracketed functions are evaluated above this layer, which installs `evaluate` at start-up:
/// it replaces the calls of a line by their results. Until then a line has no calls.
void install_function_evaluator(Status (*evaluate)(std::string& line));

/// The same for a text with its quoted strings in it.
[[nodiscard]] std::optional<std::string> substituted(std::string_view text);

/// The value of a numeric or logical expression, as text.
[[nodiscard]] std::optional<std::string> FUNCLC(std::string_view expression);

/// The truth of a logical expression; nothing for any other text.
[[nodiscard]] std::optional<bool> truth_of(std::string_view expression);

/// What a variable is set to: the value of `text` if it has a blank and is a numeric or logical
/// expression, else the text itself.
[[nodiscard]] std::optional<std::string> expression_value(std::string_view text);

}  // namespace zor::ksl
