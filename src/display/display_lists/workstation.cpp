/*
 * Fills the Workstation table with lambdas that forward to the window layer and turn its status
 * codes into the answers a redraw works with. A read that fails comes back as an empty optional,
 * or as 0 for the graphics factor. Setters and drawing calls drop their status, so a replay
 * carries on after one of them fails. The table is built once, on the first call of workstation,
 * and shared from then on.
 */
#include "display/display_lists/workstation.h"

#include "display/maps/tables.h"
#include "platform/window_system/windows/windows.h"
#include "window/canvases/canvas_record.h"
#include "window/canvases/drawing_operations.h"
#include "window/canvases/repainting.h"
#include "window/colours/colours.h"
#include "window/entries/driver_entries.h"

namespace zor::drawing::display_lists {
namespace {

// Value has to be the exact type that the window function fills by reference, which is why the
// line width is read as 16 bits and widened afterwards.
template <typename Value, typename Read>
std::optional<Value> read_pen(int canvas, Read read) {
  Value value{};
  if (read(canvas, value) == 0) return std::nullopt;
  return value;
}

Workstation window_layer() {
  Workstation calls;
  // The drawing area's size: the capture grid is that of the pixels drawn, not of the frame.
  calls.window_size = []() -> std::optional<PixelSize> {
    window::CanvasRec* canvas = nullptr;
    const int number = window::canvas_number_in(maps::workstation_window);
    // Both the answer and the pointer are tested, because the window handle is read through the
    // pointer next.
    if (window::canvas_find(number, canvas) != 1 || !canvas) return std::nullopt;
    const auto client = window_system::client_rect(canvas->window);
    if (!client) return std::nullopt;
    return PixelSize{client->width(), client->height()};
  };
  calls.select = [] { (void)window::SELECTCANVAS(maps::workstation_window); };
  calls.current_canvas = []() -> std::optional<int> {
    std::int16_t number = 0;
    if (window::canvas_current_number(number) == 0) return std::nullopt;
    return number;
  };
  calls.to_pixel = [](int canvas, double x, double y) -> std::optional<PixelPoint> {
    PixelPoint p;
    if (window::canvas_point_to_pixel(canvas, x, y, p.x, p.y) == 0) return std::nullopt;
    return p;
  };
  calls.graphics_factor = [] {
    float gfac = 0;
    // The redraw's graphics_factor turns this 0 into a factor of 1, so a failed read still leaves
    // a usable divisor.
    return window::canvas_get_gfac(gfac) == 0 ? 0.0F : gfac;
  };
  calls.line_color = [](int c) {
    return read_pen<std::uint32_t>(c, window::canvas_get_line_color);
  };
  calls.fill_color = [](int c) {
    return read_pen<std::uint32_t>(c, window::canvas_get_fill_color);
  };
  calls.line_width = [](int c) -> std::optional<std::int32_t> {
    const auto width = read_pen<std::int16_t>(c, window::canvas_get_line_width);
    if (!width) return std::nullopt;
    return *width;
  };
  calls.line_cap = [](int c) { return read_pen<std::int32_t>(c, window::canvas_get_line_cap); };
  calls.line_join = [](int c) { return read_pen<std::int32_t>(c, window::canvas_get_line_join); };
  calls.clear_rect = [](int l, int t, int r, int b) {
    (void)window::canvas_clear_rect(l, t, r, b);
  };
  calls.set_line_color = [](std::uint32_t pixel) { (void)window::canvas_set_line_color(pixel); };
  calls.set_fill_color = [](std::uint32_t pixel) {
    // The saved pixel and the canvas's fill colour are given the same value and have to change
    // together.
    window::set_saved_fill_pixel(pixel);
    (void)window::canvas_set_fill_color(pixel);
  };
  calls.set_line_width = [](int width) {
    (void)window::canvas_set_line_width(static_cast<std::int16_t>(width));
  };
  calls.set_line_cap = [](std::int32_t style) { (void)window::canvas_set_line_cap(style); };
  calls.set_line_join = [](std::int32_t style) { (void)window::canvas_set_line_join(style); };
  calls.draw_lines = [](std::span<const float> points, bool pixels) {
    (void)window::canvas_draw_lines(points, pixels ? 1 : 0);
  };
  calls.fill_polygon = [](std::span<const float> points) {
    (void)window::canvas_fill_polygon(points, static_cast<int>(window::FillMode::solid));
  };
  return calls;
}

}  // namespace

// The reference is to the one shared table, so a member assigned through it takes effect for later
// calls everywhere.
Workstation& workstation() {
  static Workstation calls = window_layer();
  return calls;
}

}  // namespace zor::drawing::display_lists
