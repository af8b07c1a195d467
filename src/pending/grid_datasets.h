// What the grid library tells of grids (cell layers) and stacks of grids, and its part of converting
// a workspace's file names. It is not written yet: no grid or stack is found, none is converted.
#pragma once

#include <string_view>

namespace zor {

[[nodiscard]] bool CellLyrExists(std::string_view name);
[[nodiscard]] bool StackExists(std::string_view name);
/// A stack of any of the grid library's kinds.
[[nodiscard]] bool GenStackExists(std::string_view name);

/// Converts the names of the stacks in `workspace` to the new form (`to_new` 1) or the old (0).
void stawsconvC(std::string_view workspace, int to_new);

}  // namespace zor
