// The frames that show canvases. A frame is a top-level window (or a child of the frame of all
// canvases when there is one) with a title, the Pan/Zoom menu bar, an optional status line and
// one child, the drawing window, which carries the canvas record. Each frame has a record in the
// registry's frame list, newest first, and a canvas number from 0 to 98. The frame's procedure
// runs the Pan/Zoom commands, which ask the map layer to change the canvas's extent.
//
//   std::int16_t number = -1;
//   if (canvas_create("", rect, canvas_plain, 0, 1, number) != 1) return -1;  // nothing is left
//   frame_show(number, 1);
//   canvas_destroy(frame);  // the canvas and its record go, the map layer is told
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window_system/messages/messages.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

inline constexpr std::int16_t frame_marker = 101;
inline constexpr Status16 frame_invalid = 101;
/// Canvas numbers run from 0 to this.
inline constexpr int last_canvas_number = 98;

struct FrameRec {
  Window frame;
  Window drawing;
  std::int32_t type = 0;
  std::int16_t number = 0;
  std::int16_t marker = 0;
};

/// Makes the frame, its drawing window, status line and records, captioned `title` or "View <n>".
/// 1 and the number; on any failure nothing made is left: 0 when a window cannot be made or all
/// numbers are taken, else the failing step's status.
[[nodiscard]] Status16 canvas_create(std::string_view title, const PixelRect& rect,
                                     std::int32_t type, std::int32_t units, std::int32_t zoom,
                                     std::int16_t& number);
/// Destroys the frame with its canvas and status line and tells the map layer. 1; 0 for the
/// workstation canvas, which stays; else the failing step's status, what was done staying done.
Status16 canvas_destroy(Window frame);
/// Destroys every frame; each is tried once, so one that cannot go stays.
void canvas_destroy_all();
/// Destroys every frame inside the client of the frame of all canvases, the workstation canvas's
/// too, whose number becomes -1.
void canvas_destroy_within(Window client);

/// 1 and the record; 0 when there is none, 101 for a record that is not valid.
[[nodiscard]] Status16 frame_find(int number, FrameRec*& record);
[[nodiscard]] Status16 frame_find_by_window(Window frame, FrameRec*& record);
[[nodiscard]] Status16 frame_get_window(int number, Window& frame);

/// Shows the frame for 1, hides it for any other value.
void frame_show(int number, int flag);
/// Brings the frame in front of the others and gives it the focus.
void frame_to_front(int number);
/// Without the frame of all canvases: no Quit in the bar, Close greyed.
void frame_protect(int number);
/// Keeps the frame's place and width and sets its outer height.
Status16 frame_set_height(int number, int height);
/// `canvas_enable_panzoom` on every frame of the internal type.
void frame_zoom_enable_by_type(std::int32_t type, std::int32_t flag);
/// Enables (1) or greys (0) the first popup of every frame of the internal type.
void frame_zoom_grey_by_type(std::int32_t type, std::int32_t flag);
/// With ZORPANZOOM on: the items as the flag says, Create, Get Extent and Quit always enabled;
/// off: no menu bar.
void canvas_enable_panzoom(Window frame, std::int32_t flag);
/// A new Pan/Zoom bar for the frame; none inside the frame of all canvases.
void canvas_build_panzoom_menu(Window frame);

/// The next frame made goes into the topmost layer, once.
void set_next_topmost(int flag);
/// Cursor kinds, which the drawing windows show.
void set_cursor_kind(int kind);
[[nodiscard]] int get_cursor_kind();
/// The drawing window's set-cursor callback: 1 when the cursor lies in the client area (edges
/// included) and the cursor kind has a cursor of its own, which is then shown; else 0, and the
/// window's own cursor handling goes on.
std::int32_t canvas_set_kind_cursor(Window window);
/// The frame that last got the keyboard focus; none after it lost it.
[[nodiscard]] Window get_focused_frame();
void canvas_number_reset();
/// The next free canvas number; -1 when all 99 are taken.
[[nodiscard]] int canvas_number_next();

/// Lets the layers below reach the focus, the cursor and the canvas numbers of the frames
/// (`canvas_services`); the display layer's start does it.
void install_frame_services();

/// The procedure of frames and, until the canvas takes them, drawing windows.
std::int64_t frame_wndproc(const window_system::Message& message);

/// The map layer's canvas class of an internal type.
[[nodiscard]] int canvas_class_of_type(std::int32_t type);

}  // namespace zor::window
