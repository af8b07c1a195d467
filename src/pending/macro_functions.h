// The bracketed functions of the macro language, which are absent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

void kslsvr_set_delimiters(std::string_view open, std::string_view close);

/// Replaces every call in `line`, whose quoted strings are hidden, by its result. A failure is
/// reported.
Status kslsvr_evaluate_line(std::string& line);

/// The argument forms of a function, one to a line; a line that begins with "+" continues a form.
[[nodiscard]] std::string_view function_forms(int code);

/// The value of a reserved variable, whose name is in capitals.
[[nodiscard]] std::optional<std::string> KSLGCM(std::string_view name);

/// The setting that [SHOW] is asked for.
[[nodiscard]] std::optional<std::string> KSLSHO(std::string_view request);

/// What the user answers to a prompt, which may be quoted.
[[nodiscard]] std::optional<std::string> FUNRSP(std::string_view prompt, std::string_view otherwise,
                                                bool echo);

enum class DateForm { vfull = 5 };
[[nodiscard]] std::string FUNDAT(DateForm form);

}  // namespace zor::ksl
