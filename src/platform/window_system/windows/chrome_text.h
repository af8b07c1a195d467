// The window system's own text: menu bars, captions, buttons and message boxes, written in the
// standard face without a background.
#pragma once

#include <string>
#include <string_view>

#include "platform/window_system/surface/surface.h"

namespace zor::window_system {

/// Writes one line with the top left corner of its cell at (x, y), nothing outside `clip`.
void write_chrome_text(Surface& surface, int x, int y, std::string_view text, Pixel colour,
                       const PixelRect& clip);
inline void write_chrome_text(Surface& surface, int x, int y, std::string_view text, Pixel colour) {
  write_chrome_text(surface, x, y, text, colour, surface.bounds());
}
/// A menu item's or button's text as it is shown: without its "&" marks, up to a tab.
[[nodiscard]] std::string chrome_label(std::string_view text);
/// The width and height that line takes.
[[nodiscard]] int chrome_text_width(std::string_view text);
[[nodiscard]] int chrome_text_height();

}  // namespace zor::window_system
