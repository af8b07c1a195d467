// What the pointer is doing to the canvases, for the whole program: position tracking, drag-zoom,
// pan and brush strokes, the drawing of drag mode, and the last input seen. The input handlers
// keep it; drawing reads the modes, because drag and brush drawing bypass the line buffer.
//
//   interaction().drag_mode = 1;   // DRAGMODE 1: lines by exclusive-or, areas inverted
//   if (brush_mode_on()) ...
#pragma once

#include <cstdint>
#include <span>

namespace zor::window {

/// Where a brush stroke has no point yet.
inline constexpr std::int16_t no_brush_point = -25;

struct InteractionState {
  std::int32_t track_on = 0;
  std::int32_t dragze_on = 0;
  double drag_start_x = 0, drag_start_y = 0;
  std::int32_t drag_mode = 0;
  std::int32_t pan_on = 0;
  std::int16_t pan_anchor_x = 0, pan_anchor_y = 0;
  std::int16_t pan_current_x = 0, pan_current_y = 0;
  std::int32_t brush_on = 0;
  std::int16_t brush_last_x = no_brush_point, brush_last_y = no_brush_point;
  std::uint32_t brush_color = 0;
  std::int16_t brush_width = 0;
  /// The caller's count and arrays of the stroke being collected, in map units; none when no
  /// stroke is set up.
  std::int32_t* brush_count = nullptr;
  std::span<double> brush_x, brush_y;
  std::int16_t last_key = 0;
  std::int16_t last_mouse_x = 0, last_mouse_y = 0;
  /// The last cursor and anchor positions in canvas units, kept by the rubber bands.
  double cursor_x = 0, cursor_y = 0;
  double anchor_x = 0, anchor_y = 0;
};

[[nodiscard]] InteractionState& interaction();

/// Switches drag-zoom, which forgets where the last drag began.
void set_dragze(std::int32_t on);
/// Switches pan mode, which forgets where the last pan began.
void set_pan(std::int32_t on);
/// Switches brush mode; off also forgets the stroke.
void set_brush(std::int32_t on);

[[nodiscard]] inline int drag_mode() { return interaction().drag_mode; }
[[nodiscard]] inline bool brush_mode_on() { return interaction().brush_on != 0; }
[[nodiscard]] inline bool tracking_mode_on() {
  return interaction().track_on != 0 || interaction().dragze_on != 0;
}

}  // namespace zor::window
