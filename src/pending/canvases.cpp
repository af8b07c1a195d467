#include "pending/canvases.h"

namespace zor::window {

std::int16_t mdi_create() { return 0; }

std::int16_t canvas_create(std::string_view, const window_system::PixelRect&, int, int, int,
                           std::int16_t&) {
  return 0;
}

void canvas_number_reset() {}
void frame_show(int, int) {}
void frame_to_front(int) {}
void frame_protect(int) {}
void canvas_destroy_all() {}

void rubber_undraw(window_system::Window) {}
void marks_erase() {}
RubberState rubber_state(int) { return {}; }
void rubber_all_off() {}
void rubber_restore(const RubberState&) {}
void brush_stroke_end() {}

void input_character(const window_system::Message&) {}
void input_mouse_move(const window_system::Message&) {}
void input_button_down(const window_system::Message&) {}
void input_left_button_up(const window_system::Message&) {}

void scroll_window_take_bitmap(window_system::Window, const window_system::BitmapHandle&) {}
void scroll_window_refresh(window_system::Window) {}
std::int16_t blit_bitmap(const window_system::BitmapHandle&, int, int, int, int, int, int,
                         std::uint32_t) {
  return 0;
}

int drag_mode() { return 0; }
bool brush_mode_on() { return false; }
bool tracking_mode_on() { return false; }

std::int16_t fill_polygon(window_system::Window, std::span<const window_system::PixelPoint>,
                          const window_system::Brush*, window_system::Pixel, window_system::Pixel,
                          bool, int, int, const window_system::BitmapHandle&) {
  return 0;
}
std::int16_t draw_box(window_system::Window, const window_system::PixelRect&,
                      const window_system::Pen*, int, int, const window_system::BitmapHandle&) {
  return 0;
}
std::int16_t draw_dot(window_system::Window, window_system::PixelPoint, int,
                      const window_system::Pen*, window_system::Pixel, int, int,
                      const window_system::BitmapHandle&) {
  return 0;
}

void batch_open(window_system::Window, const window_system::Pen*, int,
                const window_system::BitmapHandle&, const window_system::Brush*) {}
void batch_close() {}
window_system::DrawingContext* batch_window_context() { return nullptr; }
window_system::DrawingContext* batch_memory_context() { return nullptr; }

}  // namespace zor::window
