// Start and end of the feature library in a program.
#pragma once

#include "support/status.h"

namespace zor {

/// Lets the library's settings travel between parent and child programs.
void FEATINIT();

/// Writes out whatever open feature files and tables still hold. Fails when anything written to
/// them has not reached its file.
Status FEATEND();

}  // namespace zor
