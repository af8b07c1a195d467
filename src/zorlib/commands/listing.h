// Lists of words in columns. Private to this library.
#pragma once

#include <span>
#include <string_view>

#include "support/status.h"

namespace zor::commands {

/// Whether `word` begins with `pattern` or matches it as a wildcard, whatever the case.
[[nodiscard]] bool is_listed(std::string_view word, std::string_view pattern);

/// Writes `words`, four to a line, into the open paged output. Fails when the user ends the paging.
Status list_in_columns(std::span<const std::string_view> words);

}  // namespace zor::commands
