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

/// A pixel of the client area as the input keeps it, 16 bits a coordinate.
struct InputPixel {
  std::int16_t x = 0, y = 0;
  friend constexpr bool operator==(const InputPixel&, const InputPixel&) = default;
};
/// A position in canvas units.
struct UnitPoint {
  double x = 0, y = 0;
};

struct InteractionState {
  std::int32_t track_on = 0;
  std::int32_t dragze_on = 0;
  UnitPoint drag_start;
  std::int32_t drag_mode = 0;
  std::int32_t pan_on = 0;
  InputPixel pan_anchor;
  InputPixel pan_current;
  std::int32_t brush_on = 0;
  InputPixel brush_last{no_brush_point, no_brush_point};
  std::uint32_t brush_color = 0;
  std::int16_t brush_width = 0;
  /// The points the caller's arrays hold, no more than either array's size.
  std::int16_t brush_capacity = 0;
  /// The caller's count and arrays of the stroke being collected, in map units; none when no
  /// stroke is set up.
  std::int32_t* brush_count = nullptr;
  std::span<double> brush_x, brush_y;
  std::int16_t last_key = 0;
  InputPixel last_mouse;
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
