#include "pending/canvases.h"

namespace zor::window {

void rubber_undraw(window_system::Window) {}
void marks_erase() {}
RubberState rubber_state(int) { return {}; }
void rubber_all_off() {}
void rubber_restore(const RubberState&) {}
void brush_stroke_end() {}
void canvas_rubber_mode(int, double) {}
void canvas_rubber_erase(int) {}
void canvas_rubber_off(int) {}
void canvas_rubber_reproject() {}
void canvas_rubber_move(int, double, double, int) {}
InteractionPositions interaction_positions() { return {}; }
void canvas_mark_line(double, double, double, double) {}
void canvas_unmark_all() {}
void canvas_set_symbol_box(int, int, float, float, float, float) {}

InputEvent event_wait() { return {.code = 9}; }
void event_drain() {}
void event_discard_buttons() {}

void set_tracking(int) {}
void set_drag_zoom(int) {}
bool drag_zoom_on() { return false; }
void set_pan_mode(int) {}
bool pan_mode_on() { return false; }
void set_brush_mode(int) {}
void set_drag_mode(int) {}
void brush_set_width(int) {}
void brush_set_color(std::uint32_t) {}
void brush_setup(int, std::int32_t& count, std::span<double>, std::span<double>) { count = 0; }
int canvas_take_key() { return 0; }

void set_form_event(int, int, int) {}
void xl_CenterWindow(window_system::Window) {}

std::int16_t statline_create(window_system::Window, int, std::string_view, int, std::string_view) {
  return 0;
}
std::int16_t statline_destroy(window_system::Window) { return 0; }
std::int16_t statline_set_text(window_system::Window, std::string_view) { return 0; }
std::int16_t statline_layout(window_system::Window) { return 0; }
std::int16_t statline_height(window_system::Window, int& height) {
  height = 0;
  return 0;
}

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
