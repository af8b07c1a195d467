#include "pending/windows.h"

namespace zor::ksl {

std::optional<FormRectangle> GETFORMRECT(int) { return std::nullopt; }

int VKWININIT(int) {
  constexpr int display_not_started = -2;
  return display_not_started;
}

}  // namespace zor::ksl
