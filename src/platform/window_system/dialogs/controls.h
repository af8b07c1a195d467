// The controls of dialogs, private to this library.
#pragma once

#include <string_view>

#include "platform/window_system/windows/windows.h"

namespace zor::window_system {

/// Registers the button, text and icon classes once.
void register_dialog_controls();
/// The width the window system's own text takes.
[[nodiscard]] int text_width(std::string_view text);

}  // namespace zor::window_system
