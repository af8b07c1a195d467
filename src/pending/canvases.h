// What the canvases call of the frames, the rubber bands, input, scrolling canvases, the polyline
// buffer and the frame window of the multiple-document display, which are absent: nothing is made
// or drawn, and what acts on a canvas frame finds none.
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
