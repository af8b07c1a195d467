// What the display layer calls of the canvas frames and the frame window of the multiple-document
// display, which are absent: nothing is made, and what acts on a canvas frame finds none.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/window_system/drawing/text/font.h"
#include "platform/window_system/messages/messages.h"
#include "platform/window_system/surface/surface.h"

namespace zor::window {

/// Creates the frame window that holds every canvas when the settings ask for one; 0.
std::int16_t mdi_create();
/// Makes a canvas frame with its drawing window; 0, no canvas.
[[nodiscard]] std::int16_t canvas_create(std::string_view title,
                                         const window_system::PixelRect& rect, int type, int units,
                                         int zoom, std::int16_t& number);
/// Hands out canvas numbers from 0 again.
void canvas_number_reset();
void frame_show(int number, int flag);
void frame_to_front(int number);
/// Keeps the user from closing the canvas's frame.
void frame_protect(int number);
/// Destroys every canvas frame with its canvas.
void canvas_destroy_all();
/// The frame window that last got the keyboard focus, whose accelerators the waits translate;
/// none.
[[nodiscard]] window_system::Window frame_focused();
/// A bold font of the face at the size in points, when the face found is that one; none.
[[nodiscard]] std::optional<window_system::Font> font_create_checked(window_system::Window window,
                                                                     std::string_view face,
                                                                     int size);
/// The next free canvas number; -1, none is free.
[[nodiscard]] int canvas_number_next();
/// Tells the form of the owner window that its field `id` had the event; nothing.
void form_field_event(window_system::Window owner, int id, int event);
/// The range and position of a window's vertical (bar 1) or horizontal scroll bar; there are none.
void window_scroll_range(window_system::Window window, int bar, int minimum, int maximum);
void window_scroll_position(window_system::Window window, int bar, int position);
/// Stores the kind of cursor the drawing windows show; nothing.
void set_cursor_kind(int kind);

}  // namespace zor::window
