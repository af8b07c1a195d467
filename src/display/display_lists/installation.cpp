/*
 * Assigns callbacks into the window layer's hook table and the map display's view marks; nothing
 * is captured or redrawn until those layers call them.
 */
#include "display/display_lists/installation.h"

#include "display/display_lists/capture_lists.h"
#include "display/display_lists/feature_capture.h"
#include "display/display_lists/redraw.h"
#include "display/maps/view_marks.h"
#include "window/map_layer/map_layer.h"

namespace zor::drawing::display_lists {

void install_display_lists() {
  window::MapLayer& hooks = window::map_layer();
  hooks.capture_active = capture_active;
  hooks.capture_stop = [] { SetCaptureActive(false); };
  // The command crosses by its number, so both enumerations must number their commands alike; the
  // 64-bit value is narrowed to 32 bits.
  hooks.capture_simple_command = [](window::CaptureCommand command, std::int64_t value) {
    return CaptureSimpleCommand(static_cast<Command>(command), static_cast<std::int32_t>(value));
  };
  hooks.draw_captured_line = CaptureLine;
  hooks.draw_captured_polyline = CapturePolyline;
  hooks.draw_captured_polygon = CapturePolygon;
  maps::view_marks() = {.active = [] { return getqtflag_() != 0; }, .mark = MarkCanvasesForRedraw};
}

}  // namespace zor::drawing::display_lists
