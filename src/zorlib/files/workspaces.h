// Workspaces: the directories that hold coverages and their tables. Failures are told by the result
// alone.
#pragma once

#include <string>
#include <string_view>

#include "platform/vkbase/workspace.h"
#include "support/status.h"

namespace zor {

/// Makes a new directory, or a plain one that exists, a workspace. Fails for a workspace.
Status WRKCRE(std::string_view name);

/// Deletes a workspace with everything in it. Fails for any other directory.
Status WRKDEL(std::string_view name);

enum class [[nodiscard]] WorkspaceChange { ok = 0, plain_directory = -1, failed = -2 };

/// Makes a directory the current one, and tells whether it is a workspace.
WorkspaceChange WRKSET(std::string_view name);

/// The current workspace.
[[nodiscard]] inline std::string WRKGET() { return DGET(); }

}  // namespace zor
