// How the table library complains. A diagnostic is a line on standard error: it has no severity,
// does not pass through the message layer, and the routine goes on to return its failure value.
#pragma once

#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace zor::vpf {

/// Writes `text` as it is, and a line end.
void vpf_diagnostic(std::string_view text);

template <class... Values>
void diagnose(fmt::format_string<Values...> format, Values&&... values) {
  vpf_diagnostic(fmt::format(format, std::forward<Values>(values)...));
}

}  // namespace zor::vpf
