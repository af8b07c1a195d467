/*
 * Copies pixels between windows, contexts and bitmaps and draws the parts of picture buttons. To
 * be read or written, a bitmap gets a short-lived `BitmapContext`, and each plain block copy then
 * goes through `copy`, which may drop it when the drawing call is refused. A dropped call is not
 * reported: apart from `blit_bitmap`, which gives 1 in every case, the bitmap functions return 0
 * only when a bitmap or context cannot be had. Pens, brushes and colours changed in a caller's
 * context are put back before returning, so drawing here leaves its settings as they were.
 */
#include "window/bitmaps/bitmap_operations.h"

#include <array>

#include "platform/window_system/windows/metrics.h"
#include "window/checked_calls/api_error.h"

namespace zor::window {
namespace {

namespace ws = window_system;

// `from` is the source pixel that lands on the top left of `rect`. A refused call leaves the
// target as it was, and the caller cannot tell.
void copy(DrawingContext& target, const PixelRect& rect, const DrawingContext& source,
          PixelPoint from, BlockOperation operation = BlockOperation::source_copy) {
  if (!drawing_call_refused("BitBlt")) target.copy_block(rect, source, from, operation);
}

// The caller's pen is selected again at the end, so several calls in a row can each use their own
// colour.
void polyline_with(DrawingContext& context, Pixel colour, std::span<const PixelPoint> points) {
  const Pen old = context.select_pen(Pen::solid(colour));
  context.polyline(points);
  (void)context.select_pen(old);
}

}  // namespace

Status16 blit_bitmap(Window window, const BitmapHandle& bitmap, int x, int y, int width, int height,
                     int source_x, int source_y, BlockOperation operation, const Backing& backing) {
  const WindowContext on_window(window);
  if (!on_window.get() || !bitmap) return 1;
  const BitmapContext source(bitmap, on_window.get());
  if (!source.get()) return 1;
  // Right and bottom are one past the last pixel: x 10 with width 32 gives 10 to 42.
  const PixelRect box{x, y, x + width, y + height};
  copy(*on_window.get(), box, *source.get(), {source_x, source_y}, operation);
  // The window is already drawn by now, so a backing store that is off, absent or without a
  // context changes neither the window nor the result.
  if (backing.use == 1 && backing.bitmap) {
    const BitmapContext on_backing(backing.bitmap, on_window.get());
    if (on_backing.get())
      copy(*on_backing.get(), moved_by(box, backing_offset(window)), *source.get(),
           {source_x, source_y}, operation);
  }
  return 1;
}

Status16 bitmap_draw(DrawingContext& context, const BitmapHandle& bitmap, const PixelRect& rect) {
  return bitmap_draw_from(context, bitmap, rect, {0, 0});
}

Status16 bitmap_draw_from(DrawingContext& context, const BitmapHandle& bitmap,
                          const PixelRect& rect, PixelPoint source) {
  const BitmapContext from(bitmap, &context);
  if (!from.get()) return 0;
  copy(context, rect, *from.get(), source);
  return 1;
}

Status16 bitmap_capture(const DrawingContext& context, const BitmapHandle& bitmap,
                        const PixelRect& rect) {
  const BitmapContext into(bitmap, &context);
  if (!into.get()) return 0;
  // The context is the source here. With `rect` at (10, 10), the context's pixel (0, 0) lands on
  // the bitmap's (10, 10).
  copy(*into.get(), rect, context, {0, 0});
  return 1;
}

Status16 bitmap_extract(const BitmapHandle& source, const BitmapHandle& target,
                        const PixelRect& rect) {
  const BitmapContext from(source), into(target);
  if (!from.get() || !into.get()) return 0;
  // A `rect` of {8, 4, 24, 20} reads 16 by 16 pixels from (8, 4) and writes them at (0, 0).
  copy(*into.get(), {0, 0, rect.width(), rect.height()}, *from.get(), {rect.left, rect.top});
  return 1;
}

Status16 bitmap_insert(const BitmapHandle& source, const BitmapHandle& target,
                       const PixelRect& rect) {
  const BitmapContext from(source), into(target);
  if (!from.get() || !into.get()) return 0;
  copy(*into.get(), rect, *from.get(), {0, 0});
  return 1;
}

Status16 bitmap_stretch(const DrawingContext& context, int source_width, int source_height,
                        const PixelRect& rect, const BitmapHandle& bitmap, BitmapHandle& made) {
  // The old handle is let go even when the call then fails. If a context cannot be had further
  // down, `made` already holds the new bitmap although 0 is returned, so go by the status and not
  // by the handle.
  made.reset();
  if (xl_CreateCompatibleBitmap(rect.width(), rect.height(), context, made) != 1) return 0;
  const BitmapContext from(bitmap), into(made);
  if (!from.get() || !into.get()) return 0;
  if (!drawing_call_refused("StretchBlt"))
    into.get()->stretch_block(made->bounds(), *from.get(), {0, 0, source_width, source_height},
                              BlockOperation::source_copy);
  return 1;
}

Status16 bitmap_draw_disabled(DrawingContext& context, const BitmapHandle& bitmap,
                              const PixelRect& rect) {
  if (!bitmap) return 0;
  const int width = rect.width(), height = rect.height();
  BitmapHandle mask;
  if (xl_CreateBitmap(width, height, {}, mask) != 1) return 0;
  const BitmapContext bits(mask), picture(bitmap);
  if (!bits.get() || !picture.get()) return 0;
  // Starts the mask as all white, so it has a known content whatever the copy below covers.
  bits.get()->brush_block(mask->bounds(), BlockOperation::white);
  // Light grey in the picture becomes 1 in the mask, everything else 0.
  Pixel old_background = 0;
  (void)xl_SetBkColor(*picture.get(), ws::button_face, old_background);
  // The picture's background colour must be set before this copy, as it decides which colour turns
  // into 1 in the one-bit mask.
  copy(*bits.get(), mask->bounds(), *picture.get(), {0, 0});
  // These two colours decide how the one-bit mask expands when it is copied to the context: 0 as
  // black, 1 as white.
  Pixel old_text = 0, target_background = 0;
  (void)xl_SetTextColor(context, ws::black, old_text);
  (void)xl_SetBkColor(context, ws::white, target_background);
  const auto emboss = [&](Pixel colour, const PixelRect& box) {
    const Brush old = context.select_brush(Brush::solid(colour));
    copy(context, box, *bits.get(), {0, 0}, BlockOperation::brush_where_source_clear);
    (void)context.select_brush(old);
  };
  // For a `rect` of {0, 0, 32, 32} the highlight box is {1, 1, 31, 31}, so the shifted copy stays
  // inside. It must come before the shadow, which covers it where the two overlap.
  emboss(ws::button_highlight,
         {rect.left + 1, rect.top + 1, rect.left + width - 1, rect.top + height - 1});
  emboss(ws::button_shadow, rect);
  (void)xl_RestoreTextColor(context, old_text);
  (void)xl_RestoreBkColor(context, target_background);
  (void)xl_RestoreBkColor(*picture.get(), old_background);
  return 1;
}

Status16 draw_button_face(DrawingContext& context, const PixelRect& rect, int pressed) {
  (void)fill_rect_color(context, rect, ws::frame_colour);
  // The whole rectangle was filled with the frame colour, and the face now covers all but a border
  // of one pixel: {0, 0, 40, 20} leaves {1, 1, 39, 19}.
  PixelRect inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  (void)fill_rect_color(context, inner, ws::button_face);
  // Just the value 1 means pressed; any other draws the raised face.
  if (pressed == 1) {
    polyline_with(
        context, ws::button_shadow,
        std::array{PixelPoint{inner.left, inner.bottom}, PixelPoint{inner.left, inner.top},
                   PixelPoint{inner.right, inner.top}});
    return 1;
  }
  // From one past the face to its last pixels, as the lines run on pixels: {1, 1, 39, 19} becomes
  // {1, 1, 38, 18}.
  inner.right -= 1, inner.bottom -= 1;
  const auto [l, t, r, b] = inner;
  polyline_with(context, ws::button_highlight,
                std::array{PixelPoint{l, b}, PixelPoint{l, t}, PixelPoint{r, t}});
  polyline_with(context, ws::button_highlight,
                std::array{PixelPoint{l + 1, b}, PixelPoint{l + 1, t + 1}, PixelPoint{r, t + 1}});
  // The shadow comes after the highlight and wins where they meet, such as pixel (37, 2) of the 40
  // by 20 example.
  polyline_with(context, ws::button_shadow,
                std::array{PixelPoint{r, t}, PixelPoint{r, b}, PixelPoint{l, b}});
  polyline_with(
      context, ws::button_shadow,
      std::array{PixelPoint{r - 1, t + 1}, PixelPoint{r - 1, b - 1}, PixelPoint{l + 1, b - 1}});
  return 1;
}

Status16 fill_rect_color(DrawingContext& context, const PixelRect& rect, Pixel colour) {
  Pixel old = 0;
  (void)xl_SetBkColor(context, colour, old);
  // The box is filled by the text call with the context's background colour, which is why that
  // colour is swapped around it.
  if (!drawing_call_refused("ExtTextOut")) context.text_in_box({rect.left, rect.top}, rect, "");
  (void)xl_RestoreBkColor(context, old);
  return 1;
}

Status16 draw_focus_rect(DrawingContext& context, const PixelRect& rect) {
  // {0, 0, 40, 20} gives a frame of {5, 5, 35, 15}; a side must be longer than 10 for anything to
  // be left.
  if (!drawing_call_refused("DrawFocusRect"))
    context.focus_frame({rect.left + 5, rect.top + 5, rect.right - 5, rect.bottom - 5});
  return 1;
}

}  // namespace zor::window
