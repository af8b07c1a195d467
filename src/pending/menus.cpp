/*
 * Both switches return failure for any control and report no message.
 */
#include "pending/menus.h"

namespace zor::ksl {
Status PDENABLE(int, std::string_view, bool) { return Status::failed; }
Status FMENABLE(int, std::string_view, bool) { return Status::failed; }

}  // namespace zor::ksl
