#include "window/controls/centring.h"

#include <algorithm>

#include "platform/window_system/windows/windows.h"
#include "window/checked_calls/api_error.h"

namespace zor::window {

Status16 xl_CenterWindow(Window window) {
  int screen_width = 0, screen_height = 0;
  (void)screen_size(screen_width, screen_height);
  PixelRect reference{0, 0, screen_width, screen_height};
  if (const Window owner = window_system::parent_of(window); owner) {
    // An owner that is no longer a window counts as nothing at the origin.
    if (xl_GetWindowRect(owner, reference) != 1) reference = {};
  }
  PixelRect own;
  (void)xl_GetWindowRect(window, own);
  const int w = own.right - own.left, h = own.bottom - own.top;
  int x = (reference.right - reference.left - w) / 2 + reference.left;
  int y = (reference.bottom - reference.top - h) / 2 + reference.top;
  if (x < 0 || y < 0 || x + w > screen_width || y + h > screen_height) {
    x = (screen_width - w) / 2;
    y = (screen_height - h) / 2;
  }
  // The move is reported as the call it is, not as the placing of the wrappers.
  if (!window_system::move_window(window, {x, y, x + w, y + h}, true))
    (void)report_failure("MoveWindow");
  return 1;
}

std::optional<PixelRect> rect_intersect(const PixelRect& a, const PixelRect& b) {
  const PixelRect both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom)};
  if (both.empty()) return std::nullopt;
  return both;
}

}  // namespace zor::window
