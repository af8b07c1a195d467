// Copying and renaming a workspace, which are absent: each says so and fails.
#pragma once

#include <string_view>

#include "support/status.h"

namespace zor {

Status WRKCPY(std::string_view from, std::string_view to);
Status WRKRNM(std::string_view from, std::string_view to);

}  // namespace zor
