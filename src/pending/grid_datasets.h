// The grid library's part of converting a workspace's file names. It is not written yet: no stack
// name is converted.
#pragma once

#include <string_view>

namespace zor {

/// Converts the names of the stacks in `workspace` to the new form (`to_new` 1) or the old (0).
void stawsconvC(std::string_view workspace, int to_new);

}  // namespace zor
