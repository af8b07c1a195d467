// The measure read-out of a frame's status line: as the mouse moves with a rubber band on, the
// cursor position, its offsets and distance from the last anchor and, by shape, the box's area,
// the circle's radius or the area of the polygon drawn so far. Anchors of a polygon band are
// kept as its vertices, every fourth one after the first two.
//
//   canvas_record_anchor(1, 1);               // the band is anchored at (1, 1)
//   canvas_show_stats(drawing, 4, 5, 1);      // "X:4.00000 Y:5.00000 dx:3.00000 ... Area 12.00000"
#pragma once

#include <cstdint>
#include <string>

#include "window/wrappers/wrappers.h"

namespace zor::window {

/// Rubber-band shapes as the canvas reports them with a mouse move.
enum class MeasureShape : std::int32_t { polyline = 0, box = 1, circle = 2, polygon = 3, none = 4 };

/// Shows the read-out for the cursor at (x, y) in the status line of the window's frame.
void canvas_show_stats(Window window, float x, float y, std::int32_t shape);
/// A rubber-band anchor was set at (x, y).
void canvas_record_anchor(float x, float y);

/// The read-out's text for the cursor at (x, y), as `canvas_show_stats` shows it.
[[nodiscard]] std::string measure_text(float x, float y, std::int32_t shape);
/// Forgets the anchor and the vertices, as at the start.
void measure_reset();

}  // namespace zor::window
