#include "pending/canvases.h"

#include "platform/window_system/windows/windows.h"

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

std::int64_t canvas_wndproc(const window_system::Message& message) {
  return window_system::default_procedure(message);
}

std::int16_t backing_store_create(window_system::Window, window_system::BitmapHandle&) { return 0; }

void polyline_flush() {}
bool polyline_batch_close() { return false; }
void polyline_batch_open() {}

}  // namespace zor::window
