// What the parser tells a user who got a keyword's line wrong.
#pragma once

#include "zorlib/commands/token.h"

namespace zor::project {

/// Reports the forms of the keyword with that token code.
void report_usage(TokenCode keyword);

}  // namespace zor::project
