#include "pending/grid_datasets.h"

namespace zor {

bool CellLyrExists(std::string_view) { return false; }
bool StackExists(std::string_view) { return false; }
bool GenStackExists(std::string_view) { return false; }
void stawsconvC(std::string_view, int) {}

}  // namespace zor
