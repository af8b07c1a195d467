/*
 * Turns coordinates for the current canvas into window pixels with y running down, then draws them
 * through the open batch, the backing store or straight into the window. With buffering on,
 * canvas_draw_lines converts a polyline and widens the dirty rectangle, draw_polyline notes window
 * and pen outside a batch, and flush_draw_buffer later draws the lot. One LineState serves all
 * canvases, so a flush uses the last noted target for everything collected; a change of canvas,
 * pen or line colour needs a flush before it. Polygons, boxes and dots flush first, so that they
 * land on top of earlier lines.
 */
#include "window/canvases/drawing_operations.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <source_location>
#include <vector>

#include "window/canvases/canvas_services.h"
#include "window/canvases/repainting.h"
#include "window/checked_calls/api_error.h"
#include "window/primitives/batch.h"
#include "window/primitives/figures.h"
#include "window/primitives/interaction_state.h"
#include "window/settings/display_settings.h"
#include "window/wrappers/drawing.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::PixelPoint;

constexpr int not_a_canvas = -500;

/// The part of the window that drawing into the backing store changed; empty is turned over.
struct DirtyRect {
  // The turned-over start makes the first point set the left and top by itself: after take_in(50,
  // 60) they are 50 and 60, no longer 20000. Coordinates are window pixels, even when the drawing
  // goes to the backing store.
  int left = 20000, top = 20000, right = 0, bottom = 0;
  void take_in(int x, int y) {
    left = std::min(left, x), top = std::min(top, y);
    right = std::max(right, x), bottom = std::max(bottom, y);
  }
  [[nodiscard]] bool empty() const { return right < left || bottom < top; }
  void clear() { *this = {}; }
};

/// Where the buffered polylines are drawn.
struct BufferTarget {
  // Everything a flush needs is held here by value, so flush_draw_buffer draws without looking up
  // the canvas record again.
  Window window;
  std::optional<ws::Pen> pen;
  int drag = 0;
  int use_backing = 0;
  BitmapHandle backing;
};

struct LineState {
  std::vector<PixelPoint> points;  ///< allocated on first use to the point limit
  std::vector<int> lengths;        ///< to the polyline limit
  bool allocated = false;
  BufferTarget target;
  DirtyRect dirty;
  int refresh_flag = 0;
  int refresh_number = not_a_canvas;
  // One colour for all buffered dots: each draw_polyline call overwrites it, and draw_one reads it
  // only when it sets the pixel.
  ws::Pixel dot_colour = 0;
};

LineState& lines() {
  static LineState state;
  return state;
}

// The status of the first call is dropped on purpose: the lookup by window decides alone whether
// there is a canvas to draw on.
Status16 current(CanvasRec*& canvas) {
  Window window;
  (void)canvas_get_current(window);
  return canvas_find_by_window(window, canvas);
}

// Tells a scrolling window once that its pixels changed. The request holds a number, not a window,
// so a canvas that has gone in the meantime just fails the lookup. The request is cleared either
// way and is not tried again.
void run_pending_refresh() {
  LineState& state = lines();
  if (state.refresh_flag == 1 && state.refresh_number != not_a_canvas) {
    Window drawing;
    if (canvas_get_window(state.refresh_number, drawing) == 1)
      canvas_services().scroll_refresh(drawing);
  }
  state.refresh_flag = 0;
  state.refresh_number = not_a_canvas;
}

// There is room for one request only, so an outstanding one is carried out before it is
// overwritten. A flag of 0 still records the number, but run_pending_refresh then does nothing
// except reset it.
void arm_refresh(int flag, int number) {
  LineState& state = lines();
  if (state.refresh_number != not_a_canvas) run_pending_refresh();
  state.refresh_flag = flag;
  state.refresh_number = number;
}

/// One polyline: a single pixel for two equal points, else the path.
void draw_one(DrawingContext& context, std::span<const PixelPoint> points, PixelPoint offset) {
  // canvas_draw_lines sends a polyline that shrank to one pixel as two equal points, which end
  // here. The size is tested first, so points[1] is not read from a shorter span.
  if (points.size() == 2 && points[0].x == points[1].x && points[0].y == points[1].y) {
    context.set_pixel({points[0].x + offset.x, points[0].y + offset.y}, lines().dot_colour);
    return;
  }
  if (offset.x == 0 && offset.y == 0) return context.polyline(points);
  // The span may point into the shared buffer, so the shift into backing store coordinates is made
  // on a copy.
  std::vector<PixelPoint> moved(points.begin(), points.end());
  for (PixelPoint& point : moved)
    point.x += offset.x, point.y += offset.y;
  context.polyline(moved);
}

/// Selects the pen and the drag mix for as long as it is held.
class LineSetup {
 public:
  LineSetup(DrawingContext& context, const std::optional<ws::Pen>& pen, int drag)
      : context_(context) {
    // The pen must outlive this object, since only a pointer to it is handed over. Without a pen
    // the context keeps the one it has, and the destructor restores nothing.
    if (pen) (void)xl_SelectPen(context, &*pen, old_pen_);
    has_pen_ = pen.has_value();
    if (drag == 1) {
      mixed_ = true;
      // In tracking mode the lines invert what lies under them, whatever the pen colour; otherwise
      // xor_rop_select picks a mix that shows the crosshair colour. Both fill old_mix_ for the
      // destructor.
      if (tracking_mode_on())
        (void)xl_SetRop2Not(context, old_mix_);
      else
        (void)xor_rop_select(context, old_mix_);
    }
  }
  LineSetup(const LineSetup&) = delete;
  LineSetup& operator=(const LineSetup&) = delete;
  ~LineSetup() {
    if (has_pen_) (void)xl_RestorePen(context_, &old_pen_);
    if (mixed_) (void)xl_SetRop2(context_, old_mix_);
  }

 private:
  DrawingContext& context_;
  ws::Pen old_pen_;
  bool has_pen_ = false;
  bool mixed_ = false;
  std::int16_t old_mix_ = 0;
};

/// Copies the dirty rectangle, grown by 1, from the backing store to the window and empties it.
void copy_dirty(DrawingContext& window, DrawingContext& backing, PixelPoint offset) {
  DirtyRect& dirty = lines().dirty;
  if (!dirty.empty()) {
    // The dirty edges are pixels that were touched, while the box ends one past them. Dirty 98 to
    // 102 gives a box from 98 to 103, and with an offset of 30 it is read from 128 in the backing
    // store.
    const PixelRect box{dirty.left, dirty.top, dirty.right + 1, dirty.bottom + 1};
    window.copy_block(box, backing, {box.left + offset.x, box.top + offset.y},
                      ws::BlockOperation::source_copy);
  }
  dirty.clear();
}

/// Draws `each` polyline of the target into the window, or into the backing store followed by
/// one copy of the changed area.
template <class Each>
void draw_on(const BufferTarget& target, Each each) {
  // Without a device context nothing is drawn and no failure is passed on.
  Context window;
  (void)xl_GetDC(target.window, window);
  if (!window) return;
  if (target.use_backing != 1 || !target.backing) {
    const LineSetup setup(*window, target.pen, target.drag);
    each(*window, PixelPoint{});
  } else {
    const PixelPoint offset = backing_offset(target.window);
    Context memory;
    (void)xl_CreateCompatibleDC(window.get(), memory);
    if (memory && xl_SelectObject(*memory, target.backing) == 1) {
      {
        // The inner block ends the setup, and so restores pen and mix, while the memory context
        // still exists and before the copy to the window.
        const LineSetup setup(*memory, target.pen, target.drag);
        each(*memory, offset);
      }
      copy_dirty(*window, *memory, offset);
      (void)xl_DeleteDC(memory);
    }
  }
  (void)xl_ReleaseDC(target.window, window);
}

/// Draws through the open batch; false when none is open.
template <class Each>
bool draw_in_batch(Each each) {
  // No LineSetup is made here, because canvas_begin_batch already gave the batch its pen.
  DrawingBatch* batch = batch_get();
  if (!batch) return false;
  DrawingContext* window = batch->window_context.get();
  DrawingContext* memory = batch->memory_context.get();
  if (memory) {
    const PixelPoint offset = backing_offset(lines().target.window);
    each(*memory, offset);
    copy_dirty(*window, *memory, offset);
  } else {
    each(*window, PixelPoint{});
  }
  run_pending_refresh();
  // Without a memory context copy_dirty has not run, so the area is emptied here and does not
  // widen a later copy.
  lines().dirty.clear();
  return true;
}

/// Room for the polylines the limits allow; false when the limits are of no use or too large.
bool allocate_buffer() {
  LineState& state = lines();
  if (state.points.size() + state.lengths.size() != 0)
    assert_failed(source_name(std::source_location::current().file_name()),
                  std::source_location::current().line());
  // Limits are checked as 64-bit values before anything is reserved; the largest accepted is
  // 2147483647 / 8 = 268435455.
  const std::int64_t points = display_settings().max_buffer_points;
  const std::int64_t arcs = display_settings().max_buffer_arcs;
  constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max() / 8;
  if (points < 1 || arcs < 1 || points > most || arcs > most) return false;
  try {
    state.points.reserve(static_cast<std::size_t>(points));
    state.lengths.reserve(static_cast<std::size_t>(arcs));
  } catch (const std::bad_alloc&) {
    // Either reservation may be the one that failed, so both vectors are emptied. allocated stays
    // false, and the next polyline tries again.
    state.points = {}, state.lengths = {};
    return false;
  }
  state.allocated = true;
  return true;
}

/// Whether `count` more points fit the buffer as its limits are set.
bool fits(std::size_t count) {
  const LineState& state = lines();
  // Both comparisons are strict, so the buffer stays one short of each limit: with a limit of 100
  // points, 60 held and 39 more fit, but 40 more do not.
  return static_cast<std::int64_t>(state.lengths.size()) + 1 < display_settings().max_buffer_arcs &&
         static_cast<std::int64_t>(state.points.size() + count) <
             display_settings().max_buffer_points;
}

/// Adds the polyline to the buffer; false when it cannot hold it, to be drawn directly.
bool buffer(std::span<const PixelPoint> points) {
  LineState& state = lines();
  if (!fits(points.size())) flush_draw_buffer();
  if (!state.allocated && !allocate_buffer()) return false;
  // Asked again because a polyline that is too long by itself does not fit even an empty buffer.
  // The flush above has then already drawn the earlier ones, which keeps the order.
  if (!fits(points.size())) return false;
  state.points.insert(state.points.end(), points.begin(), points.end());
  state.lengths.push_back(static_cast<int>(points.size()));
  return true;
}

void draw_polyline(const CanvasRec& canvas, std::span<const PixelPoint> points) {
  LineState& state = lines();
  state.dot_colour = canvas.line_pixel;
  arm_refresh(canvas.type == canvas_scrolling ? 1 : 0, canvas.number);
  const int drag = drag_mode();
  const BufferTarget target{canvas.window, canvas.pen, drag, canvas.use_backing, canvas.backing};
  // Drag drawing and brush mode must show at once, so they bypass the buffer. With a batch open
  // the target is left alone, since the batch brings its own contexts.
  if (drag == 0 && !brush_mode_on() && display_settings().draw_buffer == 1) {
    if (!batch_is_open()) state.target = target;
    if (buffer(points)) return;
  }
  const auto each = [points](DrawingContext& context, PixelPoint offset) {
    draw_one(context, points, offset);
  };
  if (draw_in_batch(each)) return;
  draw_on(target, each);
  run_pending_refresh();
}

// Callers count y from the bottom, the window from the top: at height 400, y 30 becomes 370.
int flipped_y(const CanvasRec& canvas, int y) { return canvas.transform.height - y; }

void report_too_many(int count, int most) {
  if (count > most)
    assert_failed(source_name(std::source_location::current().file_name()),
                  std::source_location::current().line());
}

}  // namespace

Status16 canvas_draw_lines(std::span<const float> coordinates, int pixels) {
  // An odd last value has no partner and is ignored: 5 floats make 2 points.
  const int count = static_cast<int>(coordinates.size() / 2);
  report_too_many(count, most_polyline_points);
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  // Margin for wide pens: width 3 gives 2 pixels on each side. Width 0 gives -1, which merely
  // swaps the two corners taken in below and leaves a margin of 1.
  const int half = canvas->line_width - 1;
  const float gfac = canvas->transform.gfac;
  const int height = canvas->transform.height;
  std::vector<PixelPoint> points;
  points.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    const float cx = coordinates[2 * static_cast<std::size_t>(i)];
    const float cy = coordinates[2 * static_cast<std::size_t>(i) + 1];
    // Wide, so that a point far off the window is not folded back onto it.
    const PixelPoint point =
        pixels == 1
            ? PixelPoint{static_cast<int>(cx), static_cast<int>(static_cast<float>(height) - cy)}
            : PixelPoint{static_cast<int>(cx * gfac), height - static_cast<int>(cy * gfac)};
    // Points falling on the last kept pixel are dropped. In pixel mode x values 10.1 and 10.4 at
    // the same y both become 10, leaving one point, which is doubled below so that draw_one sets a
    // pixel.
    if (!points.empty() && points.back().x == point.x && points.back().y == point.y) continue;
    points.push_back(point);
    lines().dirty.take_in(point.x + half, point.y + half);
    lines().dirty.take_in(point.x - half, point.y - half);
  }
  if (points.empty()) return 1;
  if (points.size() == 1) points.push_back(points.front());
  draw_polyline(*canvas, points);
  return 1;
}

Status16 canvas_fill_polygon(std::span<const float> coordinates, int mode) {
  const int count = static_cast<int>(coordinates.size() / 2);
  report_too_many(count, most_polygon_points);
  flush_draw_buffer();
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  std::vector<PixelPoint> ring;
  ring.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; ++i)
    ring.push_back(
        {static_cast<int>(coordinates[2 * static_cast<std::size_t>(i)]),
         flipped_y(*canvas, static_cast<int>(coordinates[2 * static_cast<std::size_t>(i) + 1]))});
  // The first point is repeated only when the ring is open; an empty ring must not reach front()
  // or back().
  if (!ring.empty() && (ring.back().x != ring.front().x || ring.back().y != ring.front().y))
    ring.push_back(ring.front());
  const int drag = drag_mode();
  const ws::Brush* tiles = canvas->tile_brush ? &*canvas->tile_brush : nullptr;
  const Backing backing{canvas->use_backing, canvas->backing};
  switch (static_cast<FillMode>(mode)) {
    case FillMode::solid:
      (void)fill_polygon(canvas->window, ring, nullptr,
                         canvas->fill_brush ? &*canvas->fill_brush : nullptr, drag, backing);
      break;
    case FillMode::tiled:
      (void)fill_polygon(canvas->window, ring, nullptr, tiles, drag, backing,
                         std::pair{canvas->tile_color1, canvas->tile_color2});
      break;
    case FillMode::tiled_transparent:
      (void)fill_polygon_transparent(canvas->window, ring, tiles, canvas->tile_color2, backing);
      break;
    // An unknown mode draws nothing, yet returns 1 and skips the scroll refresh.
    default: return 1;
  }
  if (canvas->type == canvas_scrolling) canvas_services().scroll_refresh(canvas->window);
  return 1;
}

Status16 canvas_draw_box(int& x1, int& y1, int& x2, int& y2) {
  flush_draw_buffer();
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  // The caller's variables change too, so passing them again unchanged would flip them back to the
  // bottom-left values.
  y1 = flipped_y(*canvas, y1);
  y2 = flipped_y(*canvas, y2);
  (void)draw_box(canvas->window, {x1, y1, x2, y2}, canvas->pen ? &*canvas->pen : nullptr,
                 drag_mode(), {canvas->use_backing, canvas->backing});
  if (canvas->type == canvas_scrolling) canvas_services().scroll_refresh(canvas->window);
  return 1;
}

PixelRect dot_square(int x, int y, int size) {
  // Integer halving puts the spare pixel of an odd size on the right and bottom: size 5 at x 10
  // runs from 8 to 13, size 4 from 8 to 12.
  const int left = x - size / 2, top = y - size / 2;
  return {left, top, left + size, top + size};
}

Status16 canvas_draw_dot(int x, int& y, int size) {
  flush_draw_buffer();
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  y = flipped_y(*canvas, y);
  (void)draw_dot(canvas->window, dot_square(x, y, size), {x, y}, size, canvas->line_pixel,
                 canvas->pen ? &*canvas->pen : nullptr, drag_mode(),
                 {canvas->use_backing, canvas->backing});
  if (canvas->type == canvas_scrolling) canvas_services().scroll_refresh(canvas->window);
  return 1;
}

Status16 canvas_begin_batch() {
  // Batches do not nest: a second begin keeps the open one, and the first end closes it.
  if (batch_is_open()) return 1;
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  (void)batch_open(canvas->window, canvas->pen ? &*canvas->pen : nullptr, canvas->use_backing,
                   canvas->backing, canvas->fill_brush ? &*canvas->fill_brush : nullptr);
  return 1;
}

Status16 canvas_end_batch() {
  // What was buffered while the batch was open has no recorded context but the batch's own.
  if (batch_is_open()) (void)flush_draw_buffer();
  (void)batch_close();
  return 1;
}

Status16 flush_draw_buffer() {
  LineState& state = lines();
  if (state.lengths.empty()) return 1;
  const auto each = [&state](DrawingContext& context, PixelPoint offset) {
    // Polylines lie end to end in points, and only their lengths separate them: lengths 3 and 2
    // give points 0 to 2, then 3 and 4.
    std::size_t first = 0;
    for (const int length : state.lengths) {
      draw_one(context, std::span(state.points).subspan(first, static_cast<std::size_t>(length)),
               offset);
      first += static_cast<std::size_t>(length);
    }
  };
  if (!draw_in_batch(each)) draw_on(state.target, each);
  state.points.clear();
  state.lengths.clear();
  // The refresh comes after the pixels are drawn. If the batch path was taken it has already run,
  // and this call finds nothing pending.
  run_pending_refresh();
  state.dirty.clear();
  return 1;
}

void draw_buffer_discard() {
  // Drops the polylines undrawn but leaves allocated set, so buffering goes on without a new
  // reservation.
  lines().points.clear();
  lines().lengths.clear();
}

void draw_buffer_release() {
  LineState& state = lines();
  state.points = {};
  state.lengths = {};
  // Makes the next buffered polyline go through allocate_buffer again, with the limits set by
  // then.
  state.allocated = false;
}

BufferCounts draw_buffer_counts() {
  return {static_cast<int>(lines().lengths.size()), static_cast<int>(lines().points.size())};
}

Pixel xor_colour() {
  // Keeps the low 24 bits, so a setting of -1 becomes 0xFFFFFF.
  return static_cast<std::uint32_t>(display_settings().crosshair_color) & 0xFFFFFFU;
}

Status16 xor_rop_select(DrawingContext& context, std::int16_t& old) {
  const std::uint32_t colour = xor_colour();
  const bool black = display_black_background() == 1;
  // Plain exclusive-or on black shows the pen colour itself, but colour 0 would change nothing. On
  // white it shows the complement, so it serves only for 0xFFFFFF, which comes out black.
  // Otherwise the inverted form is used: on white, 0xFF0000 gives ~(0xFF0000 ^ 0xFFFFFF) =
  // 0xFF0000. With either mix, drawing the same line twice restores the screen.
  const bool plain_xor = black ? colour != 0 : colour == 0xFFFFFF;
  if (plain_xor) return xl_SetRop2Xor(context, old);
  // xl_SetRop2 does not hand back the previous mix, so it has to be read before the change.
  old = static_cast<std::int16_t>(context.mix());
  return xl_SetRop2(context, static_cast<std::int16_t>(ws::Mix::not_xor_pen));
}

}  // namespace zor::window
