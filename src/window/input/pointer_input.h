// Pointer and key input on the drawing windows. Normally a button press or a digit key becomes an
// input event (canvas, button code, x, y from the bottom) that ends the event wait, and motion
// moves the rubber bands. Drag-zoom, pan and brush modes change that: the map follows a held left
// button, the picture is shifted with the mouse, or a free-hand stroke is drawn and its points
// collected in map units. The map layer hears of drags, pans, focus and tracked positions through
// DRVDM1 to DRVDM4.
//
// Button codes: left 1, middle 2, right 3; Shift adds 3, Ctrl 6 (Ctrl wins); the digit keys 1 to
// 9 give the same codes.
//
//   install_canvas_interaction();   // the canvases hand their input here from now on
#pragma once

#include <cstdint>
#include <span>

#include "platform/window_system/messages/messages.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

/// The code of a button message under the key state; 0 for another message.
[[nodiscard]] int button_code(window_system::MessageKind kind, std::uint32_t keys);

Status16 canvas_on_mouse_move(Window window, std::uint32_t keys, int x, int y);
Status16 canvas_on_button_down(Window window, window_system::MessageKind kind, std::uint32_t keys,
                               int x, int y);
Status16 canvas_on_left_up(Window window, int x, int y);
/// 0 for a character other than '1' to '9'.
Status16 canvas_on_char(Window window, std::uint32_t character);
/// Posts the input event with y counted from the bottom of the client area.
void canvas_post_button(Window window, int code, int x, int y);
/// The code of the last input event, which is then forgotten.
[[nodiscard]] std::int16_t canvas_take_key();

/// Starts a stroke of at most `capacity` points (and no more than either array holds) into the
/// caller's count and arrays, which must outlive it.
void brush_setup(int capacity, std::int32_t& count, std::span<double> x, std::span<double> y);
/// Brush mode off, the stroke forgotten, the event (0, code, 0, 0) posted.
void brush_end(int code);
/// The focus left a drawing window: a stroke with points ends with code 0.
void brush_focus_lost();

/// Hands the canvases' input, rubber bands, marked lines and scroll windows to the layers that
/// serve them.
void install_canvas_interaction();

}  // namespace zor::window
