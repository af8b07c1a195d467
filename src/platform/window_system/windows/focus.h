// Keyboard focus, mouse capture and the active window. Focus goes to one window at a time; the
// top-level window that holds it is the active one. Capture sends every mouse message to one
// window, wherever the pointer is, until it is released.
#pragma once

#include "platform/window_system/messages/messages.h"

namespace zor::window_system {

/// Gives the window the focus, telling the old one `kill_focus` and the new one `set_focus`, and
/// activates its top-level window; gives the window that had it.
Window set_focus(Window window);
[[nodiscard]] Window focus();

Window set_capture(Window window);
void release_capture();
[[nodiscard]] Window capture();

[[nodiscard]] Window active_window();
/// Raises and activates the top-level window of `window` and gives it the focus.
bool set_foreground_window(Window window);

}  // namespace zor::window_system
