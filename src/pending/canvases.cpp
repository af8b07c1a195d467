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
void polyline_drop() {}

void polyline_flush() {}
bool polyline_batch_close() { return false; }
void polyline_batch_open() {}

}  // namespace zor::window
