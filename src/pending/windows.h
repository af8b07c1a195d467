// The window layer of the windowed terminal, which is absent.
#pragma once

#include <optional>

namespace zor::ksl {

struct FormRectangle {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

/// Where the window of a menu lies; nothing when it has none.
[[nodiscard]] std::optional<FormRectangle> GETFORMRECT(int menu_id);

}  // namespace zor::ksl
