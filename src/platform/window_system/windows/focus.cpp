/*
 * Keeps the focus, the capture, the active window, the cursor shape and the pointer position as
 * fields of the one shared `state()`. A focus change stores the new window first, then tells the
 * old one, activates the top-level window and tells the new one. A handler that asks for the focus
 * meanwhile therefore gets the new value.
 */
#include "platform/window_system/windows/focus.h"

#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/cursors.h"
#include "platform/window_system/windows/mdi.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/state.h"

namespace zor::window_system {
namespace {

using detail::state;

// Word 1 tells a window that it becomes active, 0 that it stops; the data is the other window's
// id. The display is not called for a window that `focused_by_display` already names.
void activate(Window top) {
  const Window before = state().active;
  if (before == top) return;
  state().active = top;
  if (before) send_message(before, MessageKind::activate, 0, top.id);
  if (top) {
    send_message(top, MessageKind::activate, 1, before.id);
    if (top != state().focused_by_display) display().activate(top);
  }
}

}  // namespace

Window set_focus(Window window) {
  const Window before = state().focus;
  // A null window passes both checks: it clears the focus and leaves the active window as it was.
  if (window && !detail::find_or_fail(window)) return {};
  if (window == before) return before;
  if (window && !is_enabled(window)) return {};
  state().focus = window;
  if (before) send_message(before, MessageKind::kill_focus, window.id);
  // The `kill_focus` handler may have moved the focus elsewhere; this window is then neither
  // activated nor told.
  if (window && state().focus == window) {
    if (auto* top = detail::find(top_level_of(window))) top->last_focus = window;
    activate(top_level_of(window));
    send_message(window, MessageKind::set_focus, before.id);
  }
  return before;
}

Window focus() { return state().focus; }

Window set_capture(Window window) {
  const Window before = state().capture;
  if (detail::find(window)) state().capture = window;
  return before;
}

void release_capture() { state().capture = {}; }

Window capture() { return state().capture; }

Window active_window() { return state().active; }

bool set_foreground_window(Window window) {
  if (injected_failure("SetForegroundWindow")) return false;
  const Window top = top_level_of(window);
  auto* record = detail::find_or_fail(top);
  if (!record) return false;
  (void)set_z_order(top, ZOrder::top);
  // The remembered window may have been destroyed since, so it is looked up before use.
  const Window target = detail::find(record->last_focus) ? record->last_focus : top;
  if (top_level_of(state().focus) != top) set_focus(target);
  // Does the work when the focus already lay inside `top` or `set_focus` refused a disabled
  // target; otherwise it returns at once.
  activate(top);
  return true;
}

CursorShape set_cursor(CursorShape shape) {
  const CursorShape before = state().cursor;
  state().cursor = shape;
  // The shape is kept even when no window lies under the pointer.
  if (const Window under = window_at(state().pointer))
    display().show_cursor(top_level_of(under), shape);
  return before;
}

CursorShape current_cursor() { return state().cursor; }

PackedPoint cursor_position() { return state().pointer; }

bool set_cursor_position(int x, int y) {
  if (injected_failure("SetCursorPos")) return false;
  state().pointer = {x, y};
  display().move_pointer(x, y);
  return true;
}

}  // namespace zor::window_system
