// Splits a text that the program supplies into the line interpreter's tokens, without touching the
// current command line.
//
//   DINSET("utm 17");
//   const Token projection = DINTRP();
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zorlib/commands/token.h"

namespace zor {

/// Sets the text to split.
void DINSET(std::string_view text);

/// The next token of the text; `token::end_of_line` from its end on. A string that is not closed
/// runs to the end of the text.
[[nodiscard]] Token DINTRP();

/// Takes the rest of the text; nothing when it is used up.
[[nodiscard]] std::optional<std::string> DINRST();

}  // namespace zor
