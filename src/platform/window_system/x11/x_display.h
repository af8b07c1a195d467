// The X display: every top-level window becomes an X window that shows its picture, pushed with
// XPutImage where it changed (through shared memory when the server offers it), and X input comes
// back as the window system's messages. Only programs that may show windows link this library;
// they install `open_x_display` as the display opener.
//
//   window_system::set_display_opener(window_system::open_x_display);
#pragma once

#include <memory>
#include <string_view>

#include "platform/window_system/windows/screen.h"

namespace zor::window_system {

/// Connects to the X display of that name; null when it cannot be reached or offers no 24-bit
/// true-colour visual. A connection lost later ends the process through `display_lost`.
[[nodiscard]] std::unique_ptr<Display> open_x_display(std::string_view name);

}  // namespace zor::window_system
