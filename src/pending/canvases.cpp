#include "pending/canvases.h"

namespace zor::window {

void set_form_event(int, int, int) {}
void form_field_event(window_system::Window, int, int) {}
void window_scroll_range(window_system::Window, int, int, int) {}
void window_scroll_position(window_system::Window, int, int) {}
std::optional<window_system::Font> font_create_checked(window_system::Window, std::string_view,
                                                       int) {
  return std::nullopt;
}

}  // namespace zor::window
