// Replacing the bracketed function calls of a line by their results, the innermost first.
//
//   std::string line = "x [UPCASE [SUBSTR abcdef 3 2]] y";
//   if (kslsvr_evaluate_line(line) == Status::ok) use(line);  // x CD y
#pragma once

#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

/// `line` comes with its quoted strings hidden (reserved_symbols.h), so that delimiters in them are
/// plain text. Without a delimiter it is left as it is; otherwise the quoted strings are put back.
/// A failure is reported and empties the line. A result that outgrows a line is cut, with a
/// warning.
Status kslsvr_evaluate_line(std::string& line);

/// Requests from other applications are held back while a line is evaluated. After this call none
/// of the evaluations under way lets them in again.
void keep_communication_off();

}  // namespace zor::ksl
