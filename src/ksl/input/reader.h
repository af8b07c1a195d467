// From the lines of the current source to single statements: comments are cut, continued lines
// joined, and lines with separators taken apart.
#pragma once

#include <string>
#include <string_view>

#include "ksl/input/constructs.h"
#include "support/status.h"

namespace zor::ksl {

enum class [[nodiscard]] Reading {
  ok = 0,
  failed = -1,  ///< And reported.
  end_of_source = -2,
  end_of_input = -3,  ///< The terminal has nothing more, or there is none.
};

/// The next statement, which may be empty. Its quoted strings are as written.
Reading SRCGET(std::string& statement);

/// The next line of the current source as it stands.
Reading SRCRDL(std::string& line);

/// Makes a statement of the current macro file the next one read.
Status SRCMOV(FilePosition position);

/// Notes a request from another application, which stands in for the line that is being read.
void SRCIAC(std::string_view request);

}  // namespace zor::ksl
