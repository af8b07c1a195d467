// What the canvases, their frames and the display entries call of the rubber bands, the event
// waits, input, the drawing status line, scrolling canvases and the drawing primitives, which are
// absent: nothing is drawn, no input ever comes, and a status line is never made.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/window_system/drawing/attributes.h"
#include "platform/window_system/drawing/bitmaps/bitmap.h"
#include "platform/window_system/drawing/context.h"
#include "platform/window_system/messages/messages.h"
#include "platform/window_system/surface/surface.h"

namespace zor::window {

// Rubber bands and marked lines: there are none to take down or bring back.
void rubber_undraw(window_system::Window window);
void marks_erase();
struct RubberState {
  int flags = 0;
  double value = 0;
};
[[nodiscard]] RubberState rubber_state(int canvas_number);
void rubber_all_off();
void rubber_restore(const RubberState& state);
/// A brush stroke in progress ends; there is none.
void brush_stroke_end();
/// Switches the shapes of `flags` on for every canvas; nothing is drawn.
void canvas_rubber_mode(int flags, double value);
/// Takes the shapes of `flags` down (128 all).
void canvas_rubber_erase(int flags);
/// Switches the shapes of `flags` off, keeping their anchors.
void canvas_rubber_off(int flags);
/// Recomputes the shapes' pixels after the map transformation changed.
void canvas_rubber_reproject();
/// Moves the shapes of the canvas to the point, anchoring them there first with `anchor` 1.
void canvas_rubber_move(int canvas_number, double x, double y, int anchor);
struct InteractionPositions {
  double anchor_x = 0, anchor_y = 0, cursor_x = 0, cursor_y = 0;
};
/// The last anchor and cursor position of the rubber bands; all 0.
[[nodiscard]] InteractionPositions interaction_positions();
void canvas_mark_line(double x1, double y1, double x2, double y2);
void canvas_unmark_all();
void canvas_set_symbol_box(int canvas_number, int on, float x1, float y1, float x2, float y2);

// The event waits: no input is ever posted.
struct InputEvent {
  std::int16_t canvas = 0, code = 0, x = 0, y = 0;
};
/// Waits for the next input event on a canvas; none comes, so the code is 9 (cancel) at once.
[[nodiscard]] InputEvent event_wait();
void event_drain();
void event_discard_buttons();

// The interaction modes beside drag mode: all stay off.
void set_tracking(int on);
void set_drag_zoom(int on);
[[nodiscard]] bool drag_zoom_on();
void set_pan_mode(int on);
[[nodiscard]] bool pan_mode_on();
void set_brush_mode(int on);
void set_drag_mode(int mode);
void brush_set_width(int width);
void brush_set_color(std::uint32_t pixel);
void brush_setup(int capacity, std::int32_t& count, std::span<double> x, std::span<double> y);
/// The last key or button code of the canvases, taken; 0 when there is none.
[[nodiscard]] int canvas_take_key();

// The forms: no form waits for an event, and no window is centred.
void set_form_event(int form, int value, int code);
void xl_CenterWindow(window_system::Window window);

// The drawing status line of a canvas frame: none is ever made.
std::int16_t statline_create(window_system::Window frame, int id, std::string_view face, int size,
                             std::string_view text);
std::int16_t statline_destroy(window_system::Window frame);
std::int16_t statline_set_text(window_system::Window frame, std::string_view text);
std::int16_t statline_layout(window_system::Window frame);
/// 0 and a height of 0 without a status line.
std::int16_t statline_height(window_system::Window frame, int& height);

// Input on a drawing window: none is taken further.
void input_character(const window_system::Message& message);
void input_mouse_move(const window_system::Message& message);
void input_button_down(const window_system::Message& message);
void input_left_button_up(const window_system::Message& message);

// Scrolling canvases and their bitmaps.
void scroll_window_take_bitmap(window_system::Window drawing,
                               const window_system::BitmapHandle& bitmap);
void scroll_window_refresh(window_system::Window drawing);
/// Copies a bitmap onto the current canvas; 0, nothing is drawn.
std::int16_t blit_bitmap(const window_system::BitmapHandle& bitmap, int x, int y, int width,
                         int height, int source_x, int source_y, std::uint32_t operation);

// The drawing modes: drag mode draws by inverting or exclusive-or; brush strokes and tracking
// keep polylines out of the buffer. All are off.
[[nodiscard]] int drag_mode();
[[nodiscard]] bool brush_mode_on();
[[nodiscard]] bool tracking_mode_on();

// The drawing primitives under the canvases: each draws into the window and, with the backing
// store in use, into it too; 0, nothing is drawn.
std::int16_t fill_polygon(window_system::Window window,
                          std::span<const window_system::PixelPoint> points,
                          const window_system::Brush* brush, window_system::Pixel text_colour,
                          window_system::Pixel background_colour, bool transparent, int drag,
                          int use_backing, const window_system::BitmapHandle& backing);
std::int16_t draw_box(window_system::Window window, const window_system::PixelRect& box,
                      const window_system::Pen* pen, int drag, int use_backing,
                      const window_system::BitmapHandle& backing);
std::int16_t draw_dot(window_system::Window window, window_system::PixelPoint at, int size,
                      const window_system::Pen* pen, window_system::Pixel colour, int drag,
                      int use_backing, const window_system::BitmapHandle& backing);

// The drawing batch of a canvas, which is never open.
void batch_open(window_system::Window window, const window_system::Pen* pen, int use_backing,
                const window_system::BitmapHandle& backing, const window_system::Brush* brush);
void batch_close();
/// The batch's context on the window and on the backing store; null when none is open.
[[nodiscard]] window_system::DrawingContext* batch_window_context();
[[nodiscard]] window_system::DrawingContext* batch_memory_context();

}  // namespace zor::window
