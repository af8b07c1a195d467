// What the display layer calls of the forms, the scroll-bar and font operations of the controls,
// which are absent: no form hears of an event, no scroll bar is set, no checked font is made.
#pragma once

#include <optional>
#include <string_view>

#include "platform/window_system/drawing/text/font.h"
#include "platform/window_system/messages/messages.h"

namespace zor::window {

/// Posts the event (form, value, code) to the form manager; nothing waits for it.
void set_form_event(int form, int value, int code);
/// Tells the form of the owner window that its field `id` had the event; nothing.
void form_field_event(window_system::Window owner, int id, int event);
/// The range and position of a window's vertical (bar 1) or horizontal scroll bar; there are none.
void window_scroll_range(window_system::Window window, int bar, int minimum, int maximum);
void window_scroll_position(window_system::Window window, int bar, int position);
/// A bold font of the face at the size in points, when the face found is that one; none.
[[nodiscard]] std::optional<window_system::Font> font_create_checked(window_system::Window window,
                                                                     std::string_view face,
                                                                     int size);

}  // namespace zor::window
