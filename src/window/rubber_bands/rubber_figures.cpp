/*
 * Toggles figure outlines in a window as the cursor moves. A move function works out the new
 * corners from the cursor and the fixed points, then hands them, with the caller's stored figure,
 * to a swap that stores the new corners and draws old and new through rubber_draw. An erase takes
 * the same drawing path with the stored figure alone. Nothing is remembered here between calls:
 * the caller owns the figure and must pass the same one to the moves and to the erase, because its
 * old corners are what takes the last outline off the window.
 */
#include "window/rubber_bands/rubber_figures.h"

#include <cmath>
#include <source_location>
#include <vector>

#include "window/canvases/drawing_operations.h"
#include "window/checked_calls/api_error.h"
#include "window/primitives/drawing_frame.h"

namespace zor::window {
namespace {

PixelPoint point_of(PixelPair pair) { return {pair.x, pair.y}; }

/// Draws on the window's context with the exclusive-or pen and mix and the null brush.
template <class Draw>
Status16 rubber_draw(Window window, Draw draw) {
  const WindowContext on_window(window);
  // A window that yields no context counts as done: callers get 1 although nothing was drawn.
  if (!on_window.get()) return 1;
  DrawingContext& context = *on_window.get();
  const Pen pen = Pen::solid(xor_colour());
  // Declared after the pen, so it is destroyed before the pen it refers to.
  const SelectedObjects selected(context, {.pen = &pen});
  std::int16_t old_mix = 0;
  (void)xor_rop_select(context, old_mix);
  draw(context);
  (void)xl_SetRop2(context, old_mix);
  return 1;
}

void polygon_edges(DrawingContext& context, const PolygonFigure& figure) {
  const std::array points{point_of(figure[0]), point_of(figure[1]), point_of(figure[2])};
  // When the first and last vertices coincide, both edges lie on the same pixels and the second
  // would toggle the first away. From (10, 10) to the cursor at (50, 20) and back to (10, 10),
  // just the first two points are drawn.
  const bool closed = figure[0].x == figure[2].x && figure[0].y == figure[2].y;
  context.polyline(std::span(points).first(closed ? 2 : 3));
}

void box_outline(DrawingContext& context, const BoxFigure& figure) {
  const std::array points{point_of(figure[0]), point_of(figure[1]), point_of(figure[2]),
                          point_of(figure[3])};
  // The polygon call joins the last corner to the first itself; parallel_outline draws a polyline
  // and so has to repeat its first point.
  context.polygon(points);
}

void parallel_outline(DrawingContext& context, const ParallelFigure& figure) {
  const std::array points{point_of(figure[0]), point_of(figure[1]), point_of(figure[2]),
                          point_of(figure[3]), point_of(figure[0])};
  context.polyline(points);
}

void segment_line(DrawingContext& context, const Segment& segment) {
  const std::array points{point_of(segment[0]), point_of(segment[1])};
  context.polyline(points);
}

// Lists the corners in order round the box, so that neighbours share a side and the outline does
// not cross itself. Anchor (10, 20) and cursor (50, 60) give (10, 20), (50, 20), (50, 60), (10,
// 60).
BoxFigure box_of(PixelPair anchor, int x, int y) {
  return {anchor, PixelPair{x, anchor.y}, PixelPair{x, y}, PixelPair{anchor.x, y}};
}

/// Replaces the stored figure by `next`, drawing the old one away and the new one in one pass.
template <class Figure, class Draw>
Status16 swap_figure(Window window, Figure& stored, const Figure& next, Draw draw) {
  // Copied before the store, because the drawing below still needs the old corners to take the old
  // outline off.
  const Figure old = stored;
  stored = next;
  return rubber_draw(window, [&](DrawingContext& context) {
    draw(context, old);
    draw(context, next);
  });
}

void ellipse_of(DrawingContext& context, const PixelRect& box) { context.ellipse(box); }

// The swap of each figure kind.
Status16 rubber_polyline_swap(Window window, PolygonFigure& stored, const PolygonFigure& next) {
  return swap_figure(window, stored, next, polygon_edges);
}
Status16 rubber_box_swap(Window window, BoxFigure& stored, const BoxFigure& next) {
  return swap_figure(window, stored, next, box_outline);
}
Status16 rubber_circle_swap(Window window, PixelRect& stored, const PixelRect& next) {
  return swap_figure(window, stored, next, ellipse_of);
}
Status16 rubber_parallel_swap(Window window, ParallelFigure& stored, const ParallelFigure& next) {
  return swap_figure(window, stored, next, parallel_outline);
}
/// Old vertical, old horizontal, new vertical, new horizontal, in that order.
Status16 rubber_crosshair_swap(Window window, Segment& vertical, Segment& horizontal,
                               const Segment& next_vertical, const Segment& next_horizontal) {
  // The two segments are references into the caller's data and are overwritten next, so the lines
  // to take off have to be copied first.
  const Segment old_vertical = vertical, old_horizontal = horizontal;
  vertical = next_vertical, horizontal = next_horizontal;
  return rubber_draw(window, [&](DrawingContext& context) {
    segment_line(context, old_vertical);
    segment_line(context, old_horizontal);
    segment_line(context, vertical);
    segment_line(context, horizontal);
  });
}

/// Draws the stored figure once, which takes it away, and clears it.
template <class Figure, class Draw>
Status16 erase(Window window, Figure& figure, Draw draw) {
  (void)rubber_draw(window, [&](DrawingContext& context) { draw(context, figure); });
  // Cleared after the drawing, which reads the figure through the reference. The next move then
  // starts from an all-zero figure instead of toggling the erased one back on.
  figure = {};
  return 1;
}

}  // namespace

// Puts the cursor between the two fixed vertices; polygon_edges relies on that order when it
// compares points 0 and 2.
Status16 rubber_polygon_move(Window window, std::int16_t x, std::int16_t y, PixelPair last,
                             PixelPair first, PolygonFigure& figure) {
  return rubber_polyline_swap(window, figure, PolygonFigure{last, PixelPair{x, y}, first});
}

Status16 rubber_polygon_erase(Window window, PolygonFigure& figure) {
  return erase(window, figure, polygon_edges);
}

Status16 rubber_box_move(Window window, std::int16_t x, std::int16_t y, PixelPair anchor,
                         BoxFigure& figure) {
  return rubber_box_swap(window, figure, box_of(anchor, x, y));
}

// Keeps the cursor's direction from the anchor and lengthens the side that is too short for the
// ratio, so the box reaches at least as far as the cursor on both axes, apart from the part of a
// pixel lost in rounding toward zero.
Status16 rubber_ratio_box_move(Window window, std::int16_t x, std::int16_t y, double ratio,
                               PixelPair anchor, BoxFigure& figure) {
  auto dx = static_cast<std::int16_t>(anchor.x - x);
  auto dy = static_cast<std::int16_t>(anchor.y - y);
  // Handled before the other cases because the last one divides by the ratio. The height still
  // follows the cursor.
  if (ratio == 0) {
    assert_failed(source_name(std::source_location::current().file_name()),
                  std::source_location::current().line());
    dx = 0;
  } else if (std::abs(dy) < ratio * std::abs(dx)) {
    // Too flat, so the height grows. With ratio 0.5, anchor (100, 100) and cursor (140, 110), dx
    // is -40 and dy is -10; 10 is below 20, so dy becomes -20 and the corner is (140, 120).
    const auto height = static_cast<std::int16_t>(std::trunc(ratio * std::abs(dx)));
    dy = dy > 0 ? height : static_cast<std::int16_t>(-height);
  } else {
    // Tall enough, so the width follows the height. With the same anchor and ratio and the cursor
    // at (110, 130), dy is -30, the width is 60 and the corner is (160, 130). A dx of 0 takes the
    // negative sign, which puts the box to the right of the anchor.
    const auto width = static_cast<std::int16_t>(std::trunc(std::abs(dy) / ratio));
    dx = dx > 0 ? width : static_cast<std::int16_t>(-width);
  }
  const auto corner_x = static_cast<std::int16_t>(anchor.x - dx);
  const auto corner_y = static_cast<std::int16_t>(anchor.y - dy);
  return rubber_box_swap(window, figure, box_of(anchor, corner_x, corner_y));
}

Status16 rubber_box_erase(Window window, BoxFigure& figure) {
  return erase(window, figure, box_outline);
}

Status16 rubber_circle_move(Window window, std::int16_t x, std::int16_t y, PixelPair centre,
                            PixelRect& figure) {
  const auto dx = static_cast<std::int16_t>(centre.x - x);
  const auto dy = static_cast<std::int16_t>(centre.y - y);
  // The distance is cut to whole pixels: offsets 3 and 4 give 5, offsets 1 and 1 give 1.
  const auto r = static_cast<std::int16_t>(
      std::trunc(std::hypot(static_cast<double>(dx), static_cast<double>(dy))));
  return rubber_circle_swap(window, figure,
                            PixelRect{centre.x - r, centre.y - r, centre.x + r, centre.y + r});
}

// Here the circle is centred on the cursor and its size is fixed, unlike rubber_circle_move, where
// the cursor sets the radius. Both store a bounding rectangle, so rubber_circle_erase serves
// either.
Status16 rubber_cursor_circle_move(Window window, std::int16_t x, std::int16_t y,
                                   std::int16_t radius, PixelRect& figure) {
  return rubber_circle_swap(window, figure,
                            PixelRect{x - radius, y - radius, x + radius, y + radius});
}

Status16 rubber_circle_erase(Window window, PixelRect& figure) {
  return erase(window, figure, ellipse_of);
}

Status16 rubber_parallel_move(Window window, std::int16_t x, std::int16_t y, PixelPair first,
                              PixelPair second, ParallelFigure& figure) {
  // The fourth corner is the cursor moved by first minus second, which makes the far side parallel
  // to the base and as long. Base (0, 0) to (40, 0) with the cursor at (50, 30) gives (10, 30).
  const ParallelFigure next{first, second, PixelPair{x, y},
                            PixelPair{x + first.x - second.x, y + first.y - second.y}};
  return rubber_parallel_swap(window, figure, next);
}

// Does not go through erase, which would clear the corners. Drawing toggles, so a second call with
// the same corners puts the outline back.
Status16 rubber_parallel_erase(Window window, const ParallelFigure& figure) {
  return rubber_draw(window,
                     [&figure](DrawingContext& context) { parallel_outline(context, figure); });
}

Status16 rubber_crosshair_move(Window window, std::int16_t x, std::int16_t y, Segment& vertical,
                               Segment& horizontal) {
  PixelRect client;
  // Read before anything is stored or drawn, so a failure leaves the old crosshair both on the
  // window and in the caller's segments.
  if (const Status16 status = xl_GetClientRect(window, client); status != 1) return status;
  return rubber_crosshair_swap(window, vertical, horizontal,
                               {PixelPair{x, 0}, PixelPair{x, client.bottom}},
                               {PixelPair{0, y}, PixelPair{client.right, y}});
}

Status16 rubber_crosshair_erase(Window window, Segment& vertical, Segment& horizontal) {
  (void)rubber_draw(window, [&](DrawingContext& context) {
    segment_line(context, vertical);
    segment_line(context, horizontal);
  });
  // Both lines are forgotten together, after being drawn off, as erase does for a single figure.
  vertical = {}, horizontal = {};
  return 1;
}

Status16 rubber_segment_move(Window window, std::int16_t x, std::int16_t y, PixelPair anchor,
                             Segment& figure) {
  return swap_figure(window, figure, Segment{anchor, PixelPair{x, y}}, segment_line);
}

Status16 rubber_segment_erase(Window window, Segment& figure) {
  return erase(window, figure, segment_line);
}

}  // namespace zor::window
