/*
 * Draws most figures by handing a small lambda to `draw_in_window_and_backing`, which runs it on
 * the window and then, shifted, on the backing store. Filled polygons take another path while a
 * batch is open and use the contexts already prepared there. The transparent fill instead builds a
 * one-bit mask of the polygon and paints through it on both targets.
 */
#include "window/primitives/figures.h"

#include <algorithm>
#include <vector>

#include "window/primitives/batch.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::BlockOperation;

// Works on a copy, because the caller's points are read-only and are needed unshifted for the
// other target.
std::vector<PixelPoint> moved_points(std::span<const PixelPoint> points, PixelPoint by) {
  std::vector<PixelPoint> moved(points.begin(), points.end());
  for (PixelPoint& point : moved)
    point.x += by.x, point.y += by.y;
  return moved;
}

void polygon_at(DrawingContext& context, std::span<const PixelPoint> points, PixelPoint offset) {
  // The window itself has offset (0, 0), so the usual case draws the caller's points without
  // copying them.
  if (offset == PixelPoint{}) return context.polygon(points);
  context.polygon(moved_points(points, offset));
}

}  // namespace

Status16 fill_polygon(Window window, std::span<const PixelPoint> points, const Pen* pen,
                      const Brush* brush, int drag, const Backing& backing,
                      PatternColours colours) {
  // From here the window, pen, brush, drag and backing arguments go unused, as the batch has its
  // own. A caller must therefore have opened the batch with the same ones.
  if (batch_is_open()) return fill_polygon_batched(points, colours);
  draw_in_window_and_backing(window, backing,
                             {.pen = pen, .brush = brush, .drag = drag, .colours = colours},
                             [points](DrawingContext& context, PixelPoint offset) {
                               polygon_at(context, points, offset);
                             });
  return 1;
}

Status16 fill_polygon_batched(std::span<const PixelPoint> points, PatternColours colours) {
  DrawingBatch* batch = batch_get();
  if (!batch) return 0;
  // Pattern colours are not part of the batch's selected objects, so they are set and restored
  // around each polygon; otherwise they would carry over to the next figure in the batch.
  const auto fill = [&](DrawingContext& context, PixelPoint offset) {
    Pixel old_text = 0, old_background = 0;
    if (colours) {
      (void)xl_SetTextColor(context, colours->first, old_text);
      (void)xl_SetBkColor(context, colours->second, old_background);
    }
    polygon_at(context, points, offset);
    if (colours) {
      (void)xl_RestoreTextColor(context, old_text);
      (void)xl_RestoreBkColor(context, old_background);
    }
  };
  fill(*batch->window_context, {});
  if (batch->memory_context) fill(*batch->memory_context, backing_offset(batch->window));
  return 1;
}

Status16 fill_polygon_transparent(Window window, std::span<const PixelPoint> points,
                                  const Brush* pattern, Pixel background, const Backing& backing) {
  // The mask starts at the window's origin and reaches the polygon's far corner, but never
  // beyond the window.
  PixelRect client;
  (void)xl_GetClientRect(window, client);
  // Points (10, 10), (60, 10) and (60, 40) in a client area 50 wide and 100 high give a mask of 50
  // by 40. Starting from 0 means that an empty list, or a polygon wholly left of or above the
  // window, leaves a side at 0 and ends in the return of 0 below.
  int width = 0, height = 0;
  for (const PixelPoint& point : points)
    width = std::max(width, point.x), height = std::max(height, point.y);
  width = std::min(width, client.width());
  height = std::min(height, client.height());
  BitmapHandle mask;
  if (width < 1 || height < 1 || xl_CreateBitmap(width, height, {}, mask) != 1) return 0;
  const WindowContext on_window(window);
  if (!on_window.get()) return 0;
  const BitmapContext on_mask(mask, on_window.get());
  if (!on_mask.get()) return 0;
  DrawingContext& bits = *on_mask.get();
  // Clears the whole mask first, so that everything outside the polygon counts as not painted.
  bits.brush_block(mask->bounds(), BlockOperation::black);
  {
    // The brush is declared before the selection and so outlives it. With no pen given, the null
    // pen is selected and no outline is added to the mask.
    const Brush white = Brush::solid(ws::white);
    const SelectedObjects inside(bits, {.brush = &white});
    bits.polygon(points);
  }
  // The pattern is drawn over the white interior and leaves set just the bits it has set. Without
  // a pattern the interior stays white, and the whole polygon is painted in `background`.
  if (pattern) {
    const SelectedObjects tiles(bits, {.brush = pattern});
    bits.polygon(points);
  }
  const PixelRect box{0, 0, width, height};
  paint_through_mask(*on_window.get(), bits, box, background);
  if (backing.use == 1 && backing.bitmap) {
    const BitmapContext on_backing(backing.bitmap, on_window.get());
    // The window is already painted by now, so a backing store without a context is passed over
    // and the result is still 1.
    if (on_backing.get())
      paint_through_mask(*on_backing.get(), bits, moved_by(box, backing_offset(window)),
                         background);
  }
  return 1;
}

Status16 draw_box(Window window, const PixelRect& box, const Pen* pen, int drag,
                  const Backing& backing) {
  // No brush is named, so the null brush is selected and the inside of the box stays as it was.
  draw_in_window_and_backing(window, backing, {.pen = pen, .drag = drag},
                             [&box](DrawingContext& context, PixelPoint offset) {
                               context.rectangle(moved_by(box, offset));
                             });
  return 1;
}

Status16 draw_symbol_box(Window window, const PixelRect& box, const Backing& backing) {
  // The pen's colour does not matter, since the inverting mix flips the pixels already there; a
  // pen is needed merely for an outline to be drawn.
  const Pen any = Pen::solid(ws::black);
  draw_in_window_and_backing(window, backing, {.pen = &any, .drag = 1},
                             [&box](DrawingContext& context, PixelPoint offset) {
                               context.rectangle(moved_by(box, offset));
                             });
  return 1;
}

Status16 draw_dot(Window window, const PixelRect& bounds, PixelPoint point, int size, Pixel colour,
                  const Pen* pen, int drag, const Backing& backing) {
  draw_in_window_and_backing(
      window, backing, {.pen = pen, .drag = drag}, [&](DrawingContext& context, PixelPoint offset) {
        // A small dot uses `point` and `colour` and ignores `bounds` and the pen; a larger one
        // does the reverse. Size 1 at (5, 7) with offset (400, 300) sets pixel (405, 307).
        if (size < 2)
          context.set_pixel({point.x + offset.x, point.y + offset.y}, colour);
        else
          context.ellipse(moved_by(bounds, offset));
      });
  return 1;
}

}  // namespace zor::window
