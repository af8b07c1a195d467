// The pointer: its position on the screen and the cursor it shows.
#pragma once

#include "platform/window_system/messages/messages.h"
#include "platform/window_system/windows/windows.h"

namespace zor::window_system {

/// Shows the cursor and gives the one it replaced.
CursorShape set_cursor(CursorShape shape);
[[nodiscard]] CursorShape current_cursor();
[[nodiscard]] PackedPoint cursor_position();
/// Moves the pointer, as the display allows; the window under it is sent `mouse_move`.
bool set_cursor_position(int x, int y);

}  // namespace zor::window_system
