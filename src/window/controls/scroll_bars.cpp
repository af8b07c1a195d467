/*
 * Passes scroll-bar requests to the window system and turns its answers into Status16 results. The
 * functions for a scroll-bar control address it as ScrollBar::control, while those for a window
 * choose one of its own two bars through bar_of. Nothing is kept here between calls.
 */
#include "window/controls/scroll_bars.h"

#include "platform/window_system/controls/controls.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/queue.h"
#include "window/checked_calls/api_error.h"

namespace zor::window {

namespace ws = window_system;

namespace {

ws::ScrollBar bar_of(int bar) {
  return bar == vertical_bar ? ws::ScrollBar::vertical : ws::ScrollBar::horizontal;
}

}  // namespace

Status16 xl_SetScrollRange(Window scroll_bar, int minimum, int maximum) {
  // Here a refused range reaches the caller as 0; window_scroll_range reports the same failure but
  // still returns 1, so its result says nothing about success.
  if (ws::set_scroll_range(scroll_bar, ws::ScrollBar::control, minimum, maximum)) return 1;
  (void)report_failure("SetScrollRange");
  return 0;
}

Status16 scroll_control_position(Window scroll_bar, int position) {
  ws::set_scroll_position(scroll_bar, ws::ScrollBar::control, position);
  return 1;
}

Status16 window_scroll_range(Window window, int bar, int minimum, int maximum) {
  if (!ws::set_scroll_range(window, bar_of(bar), minimum, maximum))
    (void)report_failure("SetScrollRange");
  return 1;
}

Status16 window_scroll_position(Window window, int bar, int position) {
  ws::set_scroll_position(window, bar_of(bar), position);
  return 1;
}

Status16 scroll_enable_arrows(Window scroll_bar, int flag) {
  (void)ws::post_message(scroll_bar, ws::MessageKind::enable_arrows, flag == 1 ? 1 : 0);
  return 1;
}

int scroll_control_value(Window scroll_bar) {
  return ws::scroll_state(scroll_bar, ws::ScrollBar::control).position;
}

}  // namespace zor::window
