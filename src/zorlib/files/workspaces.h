// Workspaces: the directories that hold coverages and their tables. Failures are told by the result
// alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/vkbase/workspace.h"
#include "support/result.h"
#include "support/status.h"

namespace zor {

/// Makes a new directory, or a plain one that exists, a workspace. Fails for a workspace.
Status WRKCRE(std::string_view name);

/// Deletes a workspace with everything in it. Fails for any other directory.
Status WRKDEL(std::string_view name);

enum class [[nodiscard]] WorkspaceChange { ok = 0, plain_directory = -1, failed = -2 };

/// Makes a directory the current one, and tells whether it is a workspace.
WorkspaceChange WRKSET(std::string_view name);

enum class CoverageListing { ok = 0, not_a_workspace = -1, unreadable = -2 };

/// Up to `most` names of the coverages in `workspace`, in directory order, from its entry number
/// `cursor` (from 1) on. The cursor moves past every entry looked at, so that the next call goes on
/// from there; an empty list means there are no more.
[[nodiscard]] Result<std::vector<std::string>, CoverageListing> WRKCOV(std::string_view workspace,
                                                                       std::size_t most,
                                                                       int& cursor);

/// The current workspace.
[[nodiscard]] inline std::string WRKGET() { return DGET(); }

}  // namespace zor
