// Copying and renaming whole workspaces. Every coverage, grid and stack of the result is marked
// external again, so that its tables are found where they now are.
//
//   if (WRKCPY("maps", "backup") != CopyWorkspaceStatus::ok) ...
//   if (WRKRNM("backup", "maps-2024") != RenameWorkspaceStatus::ok) ...
#pragma once

#include <string_view>

#include "workspace/externals.h"

namespace zor {

enum class CopyWorkspaceStatus {
  ok = 0,
  not_a_workspace = -1,   ///< The source is no workspace.
  target_exists = -2,     ///< The target is a workspace or a directory.
  copy_failed = -3,       ///< The files could not be copied, or the copy could not take its name.
  externals_failed = -4,  ///< Marking the datasets external or converting the names failed.
  no_source = -5,         ///< Nothing of the source's name exists.
};

/// Copies a workspace to a new directory and marks its datasets external, converting its file
/// names to the new form when they are in the old. The copy is made under a hidden name beside the
/// target and takes the target's name only when it is complete: a copy that fails or is stopped
/// leaves no target. The source is never changed. No messages but those of the datasets.
[[nodiscard]] CopyWorkspaceStatus WRKCPY(std::string_view from, std::string_view to);

enum class RenameWorkspaceStatus {
  ok = 0,
  failed = -1,  ///< Refused or failed, nothing changed; or renamed, but a dataset was not found.
  externals_refused = -10,  ///< Renamed, but a coverage's tables could not be marked external.
};

/// Renames a workspace, never over a directory that exists, and marks its datasets external. Once
/// the rename is done the status is that of the marking. No messages but those of the datasets.
[[nodiscard]] RenameWorkspaceStatus WRKRNM(std::string_view from, std::string_view to);

/// Marks every coverage, grid and stack under the directory `workspace` external, logging
/// "externalall" for coverages, and goes on after a failure. The first failure is the result; the
/// search never follows a symbolic link. `shown_as` is what the messages call `workspace`.
[[nodiscard]] ExternalStatus WRKEXT(std::string_view workspace, std::string_view shown_as);
[[nodiscard]] inline ExternalStatus WRKEXT(std::string_view workspace) {
  return WRKEXT(workspace, workspace);
}

}  // namespace zor
