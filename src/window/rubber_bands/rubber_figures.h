// The elastic figures that follow the mouse over a drawing window: a polygon's closing edges, a
// box (or a box of fixed proportions), a circle, a parallelogram and a crosshair. They are drawn
// in the window only, one pixel wide in the exclusive-or colour under the exclusive-or mix, so
// drawing a figure again at the same place takes it away. Each move draws the stored figure
// (taking it off) and then the new one, which it stores; an erase draws the stored figure once.
// A figure never drawn is all zeros.
//
//   rubber_box_move(window, x, y, anchor, canvas.box.drawn);
//   rubber_box_erase(window, canvas.box.drawn);
#pragma once

#include <array>
#include <cstdint>

#include "window/canvases/canvas_record.h"

namespace zor::window {

using PolygonFigure = std::array<PixelPair, 3>;
using BoxFigure = std::array<PixelPair, 4>;
using ParallelFigure = std::array<PixelPair, 4>;
using Segment = std::array<PixelPair, 2>;

/// The last fixed vertex, the cursor and the first vertex; only the first two when the vertices
/// are one point.
Status16 rubber_polygon_move(Window window, std::int16_t x, std::int16_t y, PixelPair last,
                             PixelPair first, PolygonFigure& figure);
Status16 rubber_polygon_erase(Window window, PolygonFigure& figure);
Status16 rubber_box_move(Window window, std::int16_t x, std::int16_t y, PixelPair anchor,
                         BoxFigure& figure);
/// A box of height over width `ratio` from the anchor toward the cursor; a ratio of 0 writes the
/// assertion line and gives a box of width 0.
Status16 rubber_ratio_box_move(Window window, std::int16_t x, std::int16_t y, double ratio,
                               PixelPair anchor, BoxFigure& figure);
Status16 rubber_box_erase(Window window, BoxFigure& figure);
/// The circle about the centre through the cursor.
Status16 rubber_circle_move(Window window, std::int16_t x, std::int16_t y, PixelPair centre,
                            PixelRect& figure);
Status16 rubber_cursor_circle_move(Window window, std::int16_t x, std::int16_t y,
                                   std::int16_t radius, PixelRect& figure);
Status16 rubber_circle_erase(Window window, PixelRect& figure);
/// The parallelogram on the base (first, second) through the cursor; the erase keeps the points.
Status16 rubber_parallel_move(Window window, std::int16_t x, std::int16_t y, PixelPair first,
                              PixelPair second, ParallelFigure& figure);
Status16 rubber_parallel_erase(Window window, const ParallelFigure& figure);
/// Lines across the whole client area through the cursor; the status of reading the client area
/// when it cannot be read.
Status16 rubber_crosshair_move(Window window, std::int16_t x, std::int16_t y, Segment& vertical,
                               Segment& horizontal);
Status16 rubber_crosshair_erase(Window window, Segment& vertical, Segment& horizontal);
/// The segment from the anchor to the cursor of a line being digitized.
Status16 rubber_segment_move(Window window, std::int16_t x, std::int16_t y, PixelPair anchor,
                             Segment& figure);
Status16 rubber_segment_erase(Window window, Segment& figure);

}  // namespace zor::window
