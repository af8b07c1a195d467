// What display acceleration asks of the workstation's canvases: the window's size, the drawing
// target, and the drawing calls a redraw replays its commands through. Each call reaches the
// window layer unless a test drives the lists without a display.
//
//   workstation().window_size = [] { return std::optional<PixelSize>{{1000, 800}}; };
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace zor::drawing::display_lists {

struct PixelSize {
  int width = 0;
  int height = 0;
};

struct PixelPoint {
  int x = 0;
  int y = 0;  ///< from the top
};

struct Workstation {
  /// The workstation window's size in pixels; none without one.
  std::function<std::optional<PixelSize>()> window_size;
  /// Makes the workstation canvas the drawing target.
  std::function<void()> select;
  /// The current canvas's number; none when no canvas is current.
  std::function<std::optional<int>()> current_canvas;
  /// A world point of a canvas in its window's pixels.
  std::function<std::optional<PixelPoint>(int canvas, double x, double y)> to_pixel;
  /// The current canvas's graphics factor (point-list units to pixels); none or 0 when unknown.
  std::function<float()> graphics_factor;
  /// The pen of a canvas as the capture records it; none when the window layer cannot say.
  std::function<std::optional<std::uint32_t>(int canvas)> line_color, fill_color;
  std::function<std::optional<std::int32_t>(int canvas)> line_width, line_cap, line_join;
  // The drawing calls of a redraw.
  std::function<void(int left, int top, int right, int bottom)> clear_rect;
  std::function<void(std::uint32_t pixel)> set_line_color, set_fill_color;
  std::function<void(int width)> set_line_width;
  std::function<void(std::int32_t style)> set_line_cap, set_line_join;
  /// A polyline: pixels from the bottom left when `pixels`, else point-list units.
  std::function<void(std::span<const float> points, bool pixels)> draw_lines;
  /// A solid polygon, pixels from the bottom left.
  std::function<void(std::span<const float> points)> fill_polygon;
};

/// The calls in use; at start they reach the window layer.
[[nodiscard]] Workstation& workstation();

}  // namespace zor::drawing::display_lists
