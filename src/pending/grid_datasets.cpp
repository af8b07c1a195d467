/*
 * Returns without touching the workspace, whichever direction is asked for.
 */
#include "pending/grid_datasets.h"

namespace zor {

void stawsconvC(std::string_view, int) {}

}  // namespace zor
