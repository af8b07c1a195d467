// Drawing on the current canvas: polylines, filled polygons, box outlines and dots. Polylines, the
// bulk of a map, are collected in a point buffer and drawn together with one context, one pen and
// one copy of the changed area from the backing store; the buffer is flushed before anything that
// must see them. Coordinates are kept wide: a point far off the window stays off it.
//
//   canvas_draw_lines(points, 0);  // kernel units, buffered
//   flush_draw_buffer();           // on the screen now
#pragma once

#include <cstdint>
#include <span>

#include "window/canvases/canvas_record.h"
#include "window/wrappers/drawing.h"

namespace zor::window {

/// The most points a polyline or polygon is meant to have; more are drawn all the same after the
/// assertion line.
inline constexpr int most_polyline_points = 510;
inline constexpr int most_polygon_points = 5010;

/// A polyline of x, y pairs on the current canvas: pixels from the bottom left when `pixels` is 1,
/// else kernel units. 1 once the canvas is found.
Status16 canvas_draw_lines(std::span<const float> coordinates, int pixels);
enum class FillMode : int { solid = 0, tiled = 1, tiled_transparent = 2 };
/// A polygon of pixel pairs from the bottom left without outline, closed when it is not.
Status16 canvas_fill_polygon(std::span<const float> coordinates, int mode);
/// The outline of the box (pixels from the bottom left, flipped in place) with the line pen.
Status16 canvas_draw_box(int& x1, int& y1, int& x2, int& y2);
/// A pixel, or for a size of 2 and more a circle outline of that diameter.
Status16 canvas_draw_dot(int x, int& y, int size);
/// The dot's square of a size of 2 and more at (x, y) from the top left.
[[nodiscard]] PixelRect dot_square(int x, int y, int size);

Status16 canvas_begin_batch();
Status16 canvas_end_batch();

/// Draws every buffered polyline; 1.
Status16 flush_draw_buffer();
void draw_buffer_discard();
void draw_buffer_release();
/// The buffered polylines and points.
struct BufferCounts {
  int polylines = 0;
  int points = 0;
};
[[nodiscard]] BufferCounts draw_buffer_counts();

/// The colour rubber bands and exclusive-or drawing are drawn in (CROSSHAIRCOLOR).
[[nodiscard]] Pixel xor_colour();
/// The exclusive-or mix that shows the crosshair colour on the background; the previous in `old`.
Status16 xor_rop_select(DrawingContext& context, std::int16_t& old);

}  // namespace zor::window
