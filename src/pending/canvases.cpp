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
window_system::Window frame_focused() { return {}; }
void set_cursor_kind(int) {}
int canvas_number_next() { return -1; }
void form_field_event(window_system::Window, int, int) {}
void window_scroll_range(window_system::Window, int, int, int) {}
void window_scroll_position(window_system::Window, int, int) {}
std::optional<window_system::Font> font_create_checked(window_system::Window, std::string_view,
                                                       int) {
  return std::nullopt;
}

}  // namespace zor::window
