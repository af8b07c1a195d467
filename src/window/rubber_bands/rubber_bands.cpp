/*
 * Keeps rubber-band shapes in step across all canvases. A position arrives in the units of one
 * window's canvas, is converted through each canvas's own transform, and is handed to the figure
 * routines together with the stored anchor pixels and the record of what was last drawn. Switching
 * a shape on only sets flags; anchoring fills in the anchors, and tracking does the drawing.
 * Marked lines and the symbol box work apart from this: they are inverted once to appear and once
 * more to vanish, so their pixel coordinates are stored with the canvas.
 */
#include "window/rubber_bands/rubber_bands.h"

#include <array>
#include <cmath>

#include "window/canvases/canvas_services.h"
#include "window/primitives/drawing_frame.h"
#include "window/primitives/figures.h"
#include "window/primitives/interaction_state.h"
#include "window/rubber_bands/rubber_figures.h"
#include "zorlib/display/placeholders.h"

namespace zor::window {
namespace {

/// What the event callback is told the cursor is shaping.
enum class ShapeCode : std::int32_t { polyline = 0, box = 1, circle = 2, polygon = 3, none = 4 };

bool any_on(const CanvasRec& canvas) {
  return canvas.crosshair.on || canvas.circle.on || canvas.cursor_circle.on || canvas.box.on ||
         canvas.polyline.on || canvas.polygon.on || canvas.parallel.on;
}

// The crosshair and the cursor circle are absent because they depend on the cursor alone; a canvas
// showing just those has nothing to anchor or reproject.
bool anchored_on(const CanvasRec& canvas) {
  return canvas.circle.on || canvas.polyline.on || canvas.box.on || canvas.parallel.on ||
         canvas.polygon.on;
}

// The units come from the caller while the transforms come from the canvas, which lets a position
// given in one canvas's units be placed on another canvas.
Status16 to_pixel(const CanvasRec& canvas, int units, double x, double y, PixelPair& pixel) {
  const CanvasTransform& t = canvas.transform;
  return units_to_pixel(canvas.window, units, x, y, t.map_fwd, t.vgk_fwd, pixel.x, pixel.y);
}

std::int16_t narrow(int value) { return static_cast<std::int16_t>(value); }

/// Draws each shape that is on at the cursor pixel, in the fixed order, each taking its old
/// drawing away; the code of the last one on.
ShapeCode move_shapes(CanvasRec& canvas, PixelPair cursor) {
  const Window window = canvas.window;
  const std::int16_t x = narrow(cursor.x), y = narrow(cursor.y);
  // Later shapes overwrite the code, so a box and a polygon that are both on report 3. The
  // crosshair and the cursor circle never set it, and alone they leave 4.
  ShapeCode code = ShapeCode::none;
  if (canvas.crosshair.on)
    (void)rubber_crosshair_move(window, x, y, canvas.crosshair.vertical,
                                canvas.crosshair.horizontal);
  if (canvas.circle.on) {
    (void)rubber_circle_move(window, x, y, canvas.circle.anchor_pixel, canvas.circle.drawn);
    code = ShapeCode::circle;
  }
  if (canvas.cursor_circle.on)
    (void)rubber_cursor_circle_move(window, x, y, canvas.cursor_circle.radius,
                                    canvas.cursor_circle.drawn);
  if (canvas.box.on) {
    // The ratio box shares the anchor and the drawn record of the plain box, so exactly one of the
    // two routines may run for a move.
    if (canvas.box.ratio_on)
      (void)rubber_ratio_box_move(window, x, y, canvas.box.ratio, canvas.box.anchor_pixel,
                                  canvas.box.drawn);
    else
      (void)rubber_box_move(window, x, y, canvas.box.anchor_pixel, canvas.box.drawn);
    code = ShapeCode::box;
  }
  if (canvas.polyline.on) {
    (void)rubber_segment_move(window, x, y, canvas.polyline.anchor_pixel, canvas.polyline.drawn);
    code = ShapeCode::polyline;
  }
  if (canvas.polygon.on) {
    (void)rubber_polygon_move(window, x, y, canvas.polygon.last_pixel, canvas.polygon.first_pixel,
                              canvas.polygon.drawn);
    code = ShapeCode::polygon;
  }
  if (canvas.parallel.on) {
    (void)rubber_parallel_move(window, x, y, canvas.parallel.first_pixel,
                               canvas.parallel.second_pixel, canvas.parallel.drawn);
    code = ShapeCode::polygon;
  }
  // Refreshed once, after all the shapes of this canvas have moved, rather than after each shape.
  if (canvas.type == canvas_scrolling) canvas_services().scroll_refresh(window);
  return code;
}

void undraw(CanvasRec& canvas) {
  // Apart from the parallelogram, the erase calls run without looking at the on flags; each gets
  // the record of what was drawn.
  const Window window = canvas.window;
  (void)rubber_crosshair_erase(window, canvas.crosshair.vertical, canvas.crosshair.horizontal);
  (void)rubber_circle_erase(window, canvas.circle.drawn);
  (void)rubber_circle_erase(window, canvas.cursor_circle.drawn);
  (void)rubber_box_erase(window, canvas.box.drawn);
  (void)rubber_segment_erase(window, canvas.polyline.drawn);
  (void)rubber_polygon_erase(window, canvas.polygon.drawn);
  // The parallelogram keeps its points, so it is taken off only while it is on.
  if (canvas.parallel.on) {
    (void)rubber_parallel_erase(window, canvas.parallel.drawn);
    // The points are cleared here so that the next move starts with no old parallelogram to take
    // off.
    canvas.parallel.drawn = {};
  }
}

void undraw_everywhere() {
  for (CanvasRec* canvas : canvas_all())
    undraw(*canvas);
}

/// Inverts one line in the window and, when it is used, the backing store.
void invert_line(const CanvasRec& canvas, PixelPoint from, PixelPoint to) {
  // Drag mode 1 draws by exclusive-or, so drawing the same line a second time restores the pixels.
  // canvas_unmark depends on this, and both passes must therefore use the same pen and endpoints.
  const Pen pen = Pen::solid(window_system::black);
  draw_in_window_and_backing(
      canvas.window, {canvas.use_backing, canvas.backing}, {.pen = &pen, .drag = 1},
      [&](DrawingContext& context, PixelPoint offset) {
        const std::array points{PixelPoint{from.x + offset.x, from.y + offset.y},
                                PixelPoint{to.x + offset.x, to.y + offset.y}};
        context.polyline(points);
      });
}

void record_mark(CanvasRec& canvas, PixelPair from, PixelPair to) {
  if (static_cast<std::size_t>(canvas.mark_count) + 4 >= most_marks) canvas.mark_count = 0;
  // mark_count counts coordinates, four to a line: the second line recorded starts at index 4 and
  // leaves the count at 8. The order x, y, x, y is the one canvas_unmark reads back.
  const auto at = static_cast<std::size_t>(canvas.mark_count);
  canvas.marks[at] = narrow(from.x), canvas.marks[at + 1] = narrow(from.y);
  canvas.marks[at + 2] = narrow(to.x), canvas.marks[at + 3] = narrow(to.y);
  canvas.mark_count = static_cast<std::int16_t>(canvas.mark_count + 4);
}

// x goes in the low half and y in the high half. Casting to unsigned 16 bits first keeps a
// negative x from spreading its sign bits over y: (3, -2) becomes 0xFFFE0003.
std::uint32_t pack(PixelPair pixel) {
  return static_cast<std::uint16_t>(pixel.x) |
         static_cast<std::uint32_t>(static_cast<std::uint16_t>(pixel.y)) << 16U;
}
// The casts to signed 16 bits bring the sign back, so 0xFFFE0003 gives (3, -2) again.
PixelPair unpack(std::uint32_t packed) {
  return {static_cast<std::int16_t>(packed & 0xFFFFU), static_cast<std::int16_t>(packed >> 16U)};
}

// Reads the corners from the record, so they must be stored before the call. The same call serves
// to show the box and to take it away.
void invert_symbol_box(const CanvasRec& canvas) {
  const PixelPair first = unpack(canvas.symbol_box.first),
                  second = unpack(canvas.symbol_box.second);
  (void)draw_symbol_box(canvas.window, {first.x, first.y, second.x, second.y},
                        {canvas.use_backing, canvas.backing});
}

}  // namespace

void canvas_rubber_mode(int flags, double value) {
  for (CanvasRec* canvas : canvas_all()) {
    if ((flags & rubber_circle) != 0) canvas->circle.on = 1;
    if ((flags & rubber_polyline) != 0) canvas->polyline.on = 1;
    if ((flags & rubber_polygon) != 0) canvas->polygon.on = 1;
    // Crosshair and box exclude each other, and whichever is already on wins. When both flags
    // arrive for a canvas with neither on, the crosshair is tested first and the box is refused.
    if ((flags & rubber_crosshair) != 0 && !canvas->box.on) canvas->crosshair.on = 1;
    if ((flags & rubber_box) != 0 && !canvas->crosshair.on) canvas->box.on = 1;
    if ((flags & rubber_ratio_box) != 0 && !canvas->crosshair.on) {
      canvas->box.on = 1;
      canvas->box.ratio_on = 1;
      canvas->box.ratio = value;
    }
    if ((flags & rubber_parallel) != 0 && !canvas->crosshair.on) canvas->parallel.on = 1;
    if ((flags & rubber_cursor_circle) != 0) {
      canvas->cursor_circle.on = 1;
      // The radius is the pixel distance between x = value and x = 0, so the map's offset cancels
      // out. If 0 falls on pixel 300 and the value on pixel 400, the radius is 100.
      PixelPair far, origin;
      const int units = canvas->transform.units;
      (void)to_pixel(*canvas, units, value, 0, far);
      (void)to_pixel(*canvas, units, 0, 0, origin);
      canvas->cursor_circle.radius = narrow(far.x - origin.x);
    }
  }
}

void canvas_rubber_erase(int flags) {
  // The every-flag value is the sum of all shape flags without rubber_all itself: 127 for the
  // flags from 1 to 64, plus 256, makes 383.
  if ((flags & rubber_all) != 0) flags = rubber_every_flag;
  // Must come before the resets, because the blocks hold the drawn records needed to take the
  // shapes off. Unflagged shapes are taken down as well but stay on, and the next track draws them
  // again.
  undraw_everywhere();
  for (CanvasRec* canvas : canvas_all()) {
    if ((flags & rubber_crosshair) != 0 && canvas->crosshair.on) canvas->crosshair = {};
    if ((flags & rubber_circle) != 0 && canvas->circle.on) canvas->circle = {};
    if ((flags & rubber_cursor_circle) != 0 && canvas->cursor_circle.on) canvas->cursor_circle = {};
    // Both kinds of box live in one block, so either flag clears the anchor, the ratio and the
    // drawn record together.
    if ((flags & (rubber_box | rubber_ratio_box)) != 0 && canvas->box.on) canvas->box = {};
    if ((flags & rubber_polyline) != 0 && canvas->polyline.on) canvas->polyline = {};
    if ((flags & rubber_polygon) != 0 && canvas->polygon.on) canvas->polygon = {};
    if ((flags & rubber_parallel) != 0 && canvas->parallel.on) canvas->parallel = {};
  }
}

void canvas_rubber_off(int flags) {
  if ((flags & rubber_all) != 0) flags = rubber_every_flag;
  undraw_everywhere();
  for (CanvasRec* canvas : canvas_all()) {
    // Only the on flag changes here, in contrast to canvas_rubber_erase, so a shape switched on
    // again still has its anchor.
    if ((flags & rubber_crosshair) != 0) canvas->crosshair.on = 0;
    if ((flags & rubber_circle) != 0) canvas->circle.on = 0;
    if ((flags & rubber_cursor_circle) != 0) canvas->cursor_circle.on = 0;
    if ((flags & (rubber_box | rubber_ratio_box)) != 0) canvas->box.on = 0;
    if ((flags & rubber_polyline) != 0) canvas->polyline.on = 0;
    if ((flags & rubber_polygon) != 0) canvas->polygon.on = 0;
    if ((flags & rubber_parallel) != 0) canvas->parallel.on = 0;
  }
}

RubberState canvas_rubber_state(int canvas_number) {
  CanvasRec* canvas = nullptr;
  RubberState state;
  // An unknown canvas yields the default state, the same answer as a canvas with no shape on.
  if (canvas_find(canvas_number, canvas) != 1) return state;
  if (canvas->circle.on) state.flags |= rubber_circle;
  if (canvas->crosshair.on) state.flags |= rubber_crosshair;
  if (canvas->box.on) {
    state.flags |= rubber_box;
    if (canvas->box.ratio_on) {
      state.flags |= rubber_ratio_box;
      state.value = canvas->box.ratio;
    }
  }
  if (canvas->polyline.on) state.flags |= rubber_polyline;
  if (canvas->parallel.on) state.flags |= rubber_parallel;
  if (canvas->polygon.on) state.flags |= rubber_polygon;
  if (canvas->cursor_circle.on) {
    state.flags |= rubber_cursor_circle;
    state.value = canvas->cursor_circle.radius;
  }
  return state;
}

Status16 canvas_rubber_move(int canvas_number, double x, double y, int anchor) {
  Window window;
  if (const Status16 status = canvas_get_window(canvas_number, window); status != 1) return status;
  // Anchoring goes first so that the track that follows already draws from the new anchor; if it
  // fails, nothing is tracked.
  if (anchor == 1) {
    if (const Status16 status = rubber_set_anchor(window, x, y); status != 1) return status;
  }
  return rubber_track(window, x, y);
}

Status16 rubber_track(Window window, double x, double y) {
  // Stored before the window is looked up, so the position is remembered even when the call fails
  // later. rubber_restore moves the shapes back to it.
  interaction().cursor_x = x, interaction().cursor_y = y;
  CanvasRec* own = nullptr;
  if (const Status16 status = canvas_find_by_window(window, own); status != 1) return status;
  // x and y are in the units of the canvas under the cursor, so these units are used for every
  // canvas in the loop, not each canvas's own.
  const int units = own->transform.units;
  const EventCallback event_cb = own->event_cb;
  ShapeCode code = ShapeCode::none;
  for (CanvasRec* canvas : canvas_all()) {
    if (!any_on(*canvas)) continue;
    PixelPair cursor;
    // A failed conversion ends the whole call: canvases handled earlier have already moved, and
    // the event callback is not told.
    if (const Status16 status = to_pixel(*canvas, units, x, y, cursor); status != 1) return status;
    // The code reported is that of the last canvas in the walk with a shape on, which need not be
    // the one under the cursor.
    code = move_shapes(*canvas, cursor);
  }
  if (interaction().track_on != 0) {
    // Copies are passed, so the event callback below still gets x and y as they came in.
    double tracked_x = x, tracked_y = y;
    DRVDM2(tracked_x, tracked_y);
  }
  if (event_cb)
    event_cb(window, static_cast<float>(x), static_cast<float>(y), static_cast<std::int32_t>(code));
  return 1;
}

Status16 rubber_set_anchor(Window window, double x, double y) {
  CanvasRec* own = nullptr;
  if (const Status16 status = canvas_find_by_window(window, own); status != 1) return status;
  const int units = own->transform.units;
  const PositionCallback position_cb = own->position_cb;
  for (CanvasRec* canvas : canvas_all()) {
    if (!anchored_on(*canvas)) continue;
    PixelPair pixel;
    if (const Status16 status = to_pixel(*canvas, units, x, y, pixel); status != 1) return status;
    const CanvasPoint point{x, y};
    if (canvas->circle.on) canvas->circle.anchor = point, canvas->circle.anchor_pixel = pixel;
    if (canvas->box.on) canvas->box.anchor = point, canvas->box.anchor_pixel = pixel;
    if (canvas->polyline.on) canvas->polyline.anchor = point, canvas->polyline.anchor_pixel = pixel;
    if (canvas->parallel.on) {
      ParallelBand& band = canvas->parallel;
      // The first press sets both ends to one point; later presses move only the second. After
      // presses at A, B and C, first is A and second is C.
      if (!band.first_set) band.first = point, band.first_pixel = pixel, band.first_set = 1;
      band.second = point, band.second_pixel = pixel;
    }
    if (canvas->polygon.on) {
      PolygonBand& band = canvas->polygon;
      // The first vertex stays fixed as the closing corner while last follows each press, so the
      // moving figure spans last, cursor and first.
      if (!band.first_set) band.first = point, band.first_pixel = pixel, band.first_set = 1;
      band.last = point, band.last_pixel = pixel;
    }
  }
  // Reached only when every conversion succeeded, so a failed call leaves the remembered anchor as
  // it was, although some canvases may already hold the new one.
  interaction().anchor_x = x, interaction().anchor_y = y;
  if (position_cb) position_cb(static_cast<float>(x), static_cast<float>(y));
  return 1;
}

void rubber_undraw(Window window) {
  CanvasRec* canvas = nullptr;
  if (canvas_find_by_window(window, canvas) == 1) undraw(*canvas);
}

void canvas_rubber_reproject() {
  for (CanvasRec* canvas : canvas_all()) {
    // One anchored shape is enough to recompute all the anchors of the canvas, including those of
    // shapes that are off.
    if (!anchored_on(*canvas)) continue;
    const int units = canvas->transform.units;
    const auto again = [&](const CanvasPoint& point, PixelPair& pixel) {
      (void)to_pixel(*canvas, units, point.x, point.y, pixel);
    };
    again(canvas->circle.anchor, canvas->circle.anchor_pixel);
    again(canvas->box.anchor, canvas->box.anchor_pixel);
    again(canvas->parallel.first, canvas->parallel.first_pixel);
    again(canvas->parallel.second, canvas->parallel.second_pixel);
    again(canvas->polyline.anchor, canvas->polyline.anchor_pixel);
    again(canvas->polygon.first, canvas->polygon.first_pixel);
    again(canvas->polygon.last, canvas->polygon.last_pixel);
  }
}

// Clears the flags that canvas_rubber_state reads, so a caller that wants rubber_restore
// afterwards must take the state first.
void rubber_all_off() { canvas_rubber_off(rubber_all); }

void rubber_restore(int canvas_number, const RubberState& state) {
  if (state.flags == 0) return;
  // The cursor circle is held back because canvas_rubber_mode would convert the value from canvas
  // units, while the state holds a radius already in pixels. A saved 40 is put straight into the
  // radius below.
  canvas_rubber_mode(state.flags & ~rubber_cursor_circle, state.value);
  if ((state.flags & rubber_cursor_circle) != 0) {
    for (CanvasRec* canvas : canvas_all()) {
      canvas->cursor_circle.on = 1;
      canvas->cursor_circle.radius = static_cast<std::int16_t>(state.value);
    }
  }
  // Tracking draws from the stored anchor pixels, so these must match the present transform before
  // the move. The move passes anchor 0 and leaves the anchors where they are.
  canvas_rubber_reproject();
  const InteractionState& at = interaction();
  (void)canvas_rubber_move(canvas_number, at.cursor_x, at.cursor_y, 0);
}

Status16 canvas_mark_line(double x1, double y1, double x2, double y2) {
  for (CanvasRec* canvas : canvas_all()) {
    const int units = canvas->transform.units;
    PixelPair from, to;
    if (const Status16 status = to_pixel(*canvas, units, x1, y1, from); status != 1) return status;
    // Both ends are converted before anything is drawn, so a failure leaves no half-done line on
    // this canvas; canvases earlier in the walk keep theirs.
    if (const Status16 status = to_pixel(*canvas, units, x2, y2, to); status != 1) return status;
    invert_line(*canvas, {from.x, from.y}, {to.x, to.y});
    if (canvas->type == canvas_scrolling) canvas_services().scroll_refresh(canvas->window);
    record_mark(*canvas, from, to);
  }
  return 1;
}

Status16 canvas_unmark(int canvas_number) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = canvas_find(canvas_number, canvas); status != 1) return status;
  if (canvas->mark_count == 0) return 1;
  if (canvas->mark_count % 4 != 0) return 0;
  // Inverting each recorded line again takes it off. The stored pixels are used as they are, not
  // recomputed from map positions.
  for (std::size_t at = 0; at < static_cast<std::size_t>(canvas->mark_count); at += 4)
    invert_line(*canvas, {canvas->marks[at], canvas->marks[at + 1]},
                {canvas->marks[at + 2], canvas->marks[at + 3]});
  if (canvas->type == canvas_scrolling) canvas_services().scroll_refresh(canvas->window);
  canvas->mark_count = 0;
  return 1;
}

void canvas_unmark_all() {
  for (CanvasRec* canvas : canvas_all())
    (void)canvas_unmark(canvas->number);
}

Status16 canvas_set_symbol_box(int canvas_number, int on, float x1, float y1, float x2, float y2) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = canvas_find(canvas_number, canvas); status != 1) return status;
  // The old box is inverted away at its stored corners, which must happen before the record is
  // cleared. Any value of on other than 1 ends with no box.
  if (canvas->symbol_box.on) invert_symbol_box(*canvas);
  canvas->symbol_box = {};
  if (on == 1) {
    const int units = canvas->transform.units;
    PixelPair first, second;
    (void)to_pixel(*canvas, units, x1, y1, first);
    (void)to_pixel(*canvas, units, x2, y2, second);
    // Stored first because invert_symbol_box takes its corners from the record.
    canvas->symbol_box.first = pack(first), canvas->symbol_box.second = pack(second);
    invert_symbol_box(*canvas);
    canvas->symbol_box.on = 1;
  }
  if (canvas->type == canvas_scrolling) canvas_services().scroll_refresh(canvas->window);
  return 1;
}

InteractionPositions interaction_positions() {
  const InteractionState& state = interaction();
  return {state.anchor_x, state.anchor_y, state.cursor_x, state.cursor_y};
}

}  // namespace zor::window
