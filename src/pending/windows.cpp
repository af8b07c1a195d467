/*
 * Returns nullopt for any menu id, so callers find no window rectangle.
 */
#include "pending/windows.h"

namespace zor::ksl {

std::optional<FormRectangle> GETFORMRECT(int) { return std::nullopt; }

}  // namespace zor::ksl
