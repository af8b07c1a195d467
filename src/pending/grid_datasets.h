// Whether a name is a grid (a cell layer) or a stack of grids, which the grid library tells. It is
// not written yet: no grid or stack is found.
#pragma once

#include <string_view>

namespace zor {

[[nodiscard]] bool CellLyrExists(std::string_view name);
[[nodiscard]] bool StackExists(std::string_view name);
/// A stack of any of the grid library's kinds.
[[nodiscard]] bool GenStackExists(std::string_view name);

}  // namespace zor
