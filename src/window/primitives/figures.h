// The figures the canvas operations put into a drawing window and, when the canvas keeps one, into
// the same place of its backing store: filled polygons (solid, patterned, or a pattern's set bits
// only), box outlines, the inverted symbol box and dots. They know nothing of canvases: they are
// given the window, pixels from the top left, the objects and the flags, and give 1.
//
//   fill_polygon(window, ring, nullptr, &brush, drag_mode(), {use_backing, backing});
#pragma once

#include <optional>
#include <span>
#include <utility>

#include "window/primitives/drawing_frame.h"

namespace zor::window {

/// The text and background colours a pattern brush is drawn in: its clear bits take the first,
/// its set bits the second.
using PatternColours = std::optional<std::pair<Pixel, Pixel>>;

/// The polygon with the pen and brush, through the open drawing batch when there is one.
Status16 fill_polygon(Window window, std::span<const PixelPoint> points, const Pen* pen,
                      const Brush* brush, int drag, const Backing& backing,
                      PatternColours colours = {});
/// The polygon through the open batch with its pen and brush; 0 when no batch is open.
Status16 fill_polygon_batched(std::span<const PixelPoint> points, PatternColours colours = {});
/// Inside the polygon, the pixels under the pattern's set bits in `background`; those under its
/// clear bits, and all outside, stay. 0 when the mask cannot be made.
Status16 fill_polygon_transparent(Window window, std::span<const PixelPoint> points,
                                  const Brush* pattern, Pixel background, const Backing& backing);
/// The outline of the box with the pen.
Status16 draw_box(Window window, const PixelRect& box, const Pen* pen, int drag,
                  const Backing& backing);
/// The outline of the box, inverted: drawing it twice restores what was under it.
Status16 draw_symbol_box(Window window, const PixelRect& box, const Backing& backing);
/// One pixel in `colour` for a size below 2, else the circle outline of `bounds` with the pen.
Status16 draw_dot(Window window, const PixelRect& bounds, PixelPoint point, int size, Pixel colour,
                  const Pen* pen, int drag, const Backing& backing);

}  // namespace zor::window
