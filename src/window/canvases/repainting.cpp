/*
 * Answers the messages of the drawing windows and treats the picture of the current canvas as
 * blocks of pixels. The window procedure finds the record by window, lets a handler act on the
 * message and then usually passes it to the window's earlier procedure; a size message leads
 * through a new backing store to the owner's redraw callback. Rectangle clearing, restoring and
 * mask drawing look up the current canvas, work out a pixel box and run one operation on the
 * window and the backing store alike. A flag against nested resizes, the saved region and a kept
 * mask bitmap live on between calls.
 */
#include "window/canvases/repainting.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/window_system/windows/windows.h"
#include "window/bitmaps/bitmap_operations.h"
#include "window/canvases/canvas_services.h"
#include "window/canvases/drawing_operations.h"
#include "window/primitives/drawing_frame.h"
#include "window/settings/display_settings.h"
#include "window/wrappers/drawing.h"
#include "zorlib/display/placeholders.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::BlockOperation;
using ws::MessageKind;
using ws::PixelPoint;

// True while `handle_size` is at work. The redraw callback runs inside that time, so a size
// message it causes is left alone instead of starting a second resize within the first.
bool resizing = false;
// One region for all canvases: `canvas_save_rect` replaces it and `canvas_restore_at` reads it
// without using it up, so it can be put back several times, also on another canvas.
BitmapHandle saved_region;

// The setting is read at each clear, so a change of background shows from the next clear on and
// needs no record updated.
BlockOperation background_operation() {
  return display_black_background() == 1 ? BlockOperation::black : BlockOperation::white;
}

PixelRect client_of(Window window) {
  PixelRect client;
  (void)xl_GetClientRect(window, client);
  return client;
}

// The result of `canvas_get_current` is dropped; the status of the lookup decides, and callers use
// `canvas` only when that is 1.
Status16 current(CanvasRec*& canvas) {
  Window window;
  (void)canvas_get_current(window);
  return canvas_find_by_window(window, canvas);
}

/// Runs `draw` on the window's context and, when the canvas uses its backing store, on the
/// backing store's with the pan offset.
template <class Draw>
void on_window_and_backing(const CanvasRec& canvas, Draw draw) {
  // The callbacks get the pan offset as an argument and add it to their box themselves with
  // `moved_by`.
  draw_in_window_and_backing(canvas.window, {canvas.use_backing, canvas.backing}, {}, draw);
}

// The scrolling side is handed the backing bitmap on a resize, so it has to be told when the
// bitmap's pixels change.
void refresh_if_scrolling(const CanvasRec& canvas) {
  if (canvas.type == canvas_scrolling) canvas_services().scroll_refresh(canvas.window);
}

/// Kernel units to a pixel of the current canvas, rounded, y from the top.
PixelPoint kernel_pixel(const CanvasRec& canvas, double x, double y) {
  // With a client area of 800 x 500 `gfac` is 5 and the height 500, so the kernel point (10, 20)
  // becomes x = 50 and y = 500 - 100 = 400. Each product is rounded before the flip.
  const float gfac = canvas.transform.gfac;
  return {static_cast<std::int16_t>(std::lround(x * gfac)),
          canvas.transform.height - static_cast<std::int16_t>(std::lround(y * gfac))};
}

/// The bytes of the words into `bytes`, which holds exactly as many, the high byte of each first: the
/// first pixel of a word is its highest bit.
void put_high_bytes_first(std::span<const std::uint16_t> words, std::span<std::uint8_t> bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    // The machine holds the low byte first: the two of each word change places on the way,
    // eight words at a time.
    using EightWords = std::uint16_t __attribute__((vector_size(8 * sizeof(std::uint16_t))));
    std::size_t at = 0;
    // Sixteen bytes a pass, as long as a full group still fits; the loop after it takes the words
    // left over.
    for (; at + sizeof(EightWords) <= bytes.size(); at += sizeof(EightWords)) {
      EightWords eight;
      // Copying through `memcpy` asks for no alignment of the words or the bytes, which a cast to
      // the vector type would.
      std::memcpy(&eight, words.data() + at / 2, sizeof eight);
      // A word 0x1234 becomes 0x3412, which this machine stores as the bytes 12, 34: the high byte
      // of the original first.
      eight = eight << 8 | eight >> 8;
      std::memcpy(bytes.data() + at, &eight, sizeof eight);
    }
    // At most seven words remain here. `at` counts bytes and goes up by two, so `at / 2` is the
    // word being split.
    for (; at < bytes.size(); at += 2) {
      bytes[at] = static_cast<std::uint8_t>(words[at / 2] >> 8U);
      bytes[at + 1] = static_cast<std::uint8_t>(words[at / 2] & 0xFFU);
    }
  } else {
    std::memcpy(bytes.data(), words.data(), bytes.size());
  }
}

/// A one-bit bitmap of `width` x `height` for a mask, the one of the last mask when it has that
/// size: a mask drawn again and again would otherwise take fresh pages and clear them each time.
/// Kept only up to a size that costs little to hold.
[[nodiscard]] BitmapHandle mask_bitmap(int width, int height) {
  // Holds its pixels from the last mask, so whoever gets it must write every byte before using it,
  // as `canvas_draw_mask` does.
  static BitmapHandle kept;
  constexpr std::size_t most_kept = std::size_t{1} << 20;
  // A use count of 1 means that this static is the sole holder. While an earlier caller still has
  // the bitmap, a second request gets one of its own and cannot overwrite the first one's bits.
  if (kept && kept.use_count() == 1 && kept->width() == width && kept->height() == height)
    return kept;
  // Let go before the new one is made, so that this function does not hold two at once.
  kept.reset();
  BitmapHandle made;
  if (xl_CreateBitmap(width, height, {}, made) != 1) return {};
  // Up to 1048576 bytes of pixels are kept; a larger bitmap lives only as long as its caller's
  // handle.
  if (made->mono_bits()->bytes().size() <= most_kept) kept = made;
  return made;
}

/// The pixels of `box` from the backing store when the canvas uses it, else from the window.
BitmapHandle extract(const CanvasRec& canvas, const PixelRect& box) {
  BitmapHandle bitmap;
  const WindowContext window(canvas.window);
  // Made to match the window's context, so the block copy below needs no change of pixel format.
  if (!window.get() ||
      xl_CreateCompatibleBitmap(box.width(), box.height(), *window.get(), bitmap) != 1)
    return {};
  const BitmapContext target(bitmap);
  if (!target.get()) return {};
  const PixelRect at_origin{0, 0, box.width(), box.height()};
  // The backing store is preferred because it also has the parts of the picture that other windows
  // cover on the screen.
  if (canvas.use_backing == 1 && canvas.backing) {
    const BitmapContext backing(canvas.backing);
    if (backing.get()) {
      // `box` is in window pixels; the offset moves it to where the visible part begins in the
      // backing store.
      const PixelPoint from = backing_offset(canvas.window);
      target.get()->copy_block(at_origin, *backing.get(), {box.left + from.x, box.top + from.y},
                               BlockOperation::source_copy);
    }
  } else {
    target.get()->copy_block(at_origin, *window.get(), {box.left, box.top},
                             BlockOperation::source_copy);
  }
  return bitmap;
}

/// The clamped box of two pixel corners; nothing when it is turned over.
std::optional<PixelRect> clamped_box(int left, int top, int right, int bottom) {
  // Corners left of or above the window move to its edge: (-5, 10, 20, 30) becomes (0, 10, 20,
  // 30). The far side is not limited to the client area.
  left = std::max(left, 0), top = std::max(top, 0), right = std::max(right, 0),
  bottom = std::max(bottom, 0);
  // Left 30 with right 20 gives nothing, while equal edges pass as a box without extent.
  if (right < left || bottom < top) return std::nullopt;
  return PixelRect{left, top, right, bottom};
}

void handle_size(const ws::Message& message, Window window, bool& pass_on) {
  if (resizing) return;
  resizing = true;
  const auto size = ws::unpack_point(message.data);
  // The bands come down while the picture beneath them is still in place; the resize then clears
  // it.
  canvas_services().rubber_undraw(window);
  // A size under 2 on either side would leave next to nothing to scale to, so it is swallowed: no
  // resize, and `canvas_wndproc` returns 0 without asking the old procedure. A minimize message
  // with a larger size skips the resize but is still passed on.
  if (size.x < 2 || size.y < 2) {
    pass_on = false;
  } else if (message.word != static_cast<std::uint32_t>(ws::SizeKind::minimized)) {
    (void)canvas_resize(window);
  }
  resizing = false;
}

}  // namespace

std::int64_t canvas_wndproc(const ws::Message& message) {
  const Window window = message.window;
  CanvasRec* canvas = nullptr;
  // A window without a record has no handlers and no old procedure to look up here, so the message
  // gets the default treatment.
  if (canvas_find_by_window(window, canvas) != 1) return ws::default_procedure(message);
  bool pass_on = true;
  switch (message.kind) {
    case MessageKind::size: handle_size(message, window, pass_on); break;
    case MessageKind::set_focus: canvas_focus(window); break;
    case MessageKind::paint:
      canvas_services().rubber_undraw(window);
      canvas_paint(window);
      // Painting ends here: the old procedure does not see the message and cannot paint over the
      // copied picture.
      return 0;
    case MessageKind::set_cursor:
      // A callback that returns 1 has dealt with the cursor. Any other result lets the old
      // procedure choose it.
      if (canvas->cursor_cb && canvas->cursor_cb(window) == 1) return 0;
      break;
    case MessageKind::character: canvas_services().on_character(message); break;
    case MessageKind::mouse_move: canvas_services().on_mouse_move(message); break;
    case MessageKind::left_button_down:
    case MessageKind::right_button_down:
    case MessageKind::middle_button_down: canvas_services().on_button_down(message); break;
    case MessageKind::left_button_up: canvas_services().on_left_up(message); break;
    default: break;
  }
  if (!pass_on) return 0;
  // What was handled may have taken the record away.
  const Procedure old = canvas_original_wndproc(window);
  return old ? old(message) : ws::default_procedure(message);
}

Status16 backing_store_create(Window window, BitmapHandle& bitmap) {
  PixelRect client = client_of(window);
  // A client area of 400 x 300 gets a store of 1200 x 900 under dynamic pan, which leaves a full
  // window size on every side of the visible middle.
  const int scale = display_settings().dynamic_pan == 1 ? 3 : 1;
  const WindowContext context(window);
  if (!context.get() || xl_CreateCompatibleBitmap(client.width() * scale, client.height() * scale,
                                                  *context.get(), bitmap) != 1)
    return 0;
  const BitmapContext memory(bitmap);
  // Filled at once, so that a paint before the first drawing copies the background and not
  // whatever the new bitmap holds.
  if (memory.get()) memory.get()->brush_block(bitmap->bounds(), background_operation());
  return 1;
}

void canvas_paint(Window window) {
  BitmapHandle backing;
  if (canvas_get_backing_store(window, backing) != 1 || !backing) return;
  // Paired with `end_paint` below, which is reached even when one of the contexts cannot be had.
  const ws::PaintArea paint = ws::begin_paint(window);
  // Both contexts belong to this block and are given back before the paint ends.
  if (const WindowContext target(window); target.get()) {
    const BitmapContext source(backing);
    // The damaged area keeps its place in the window but is read further in: with an offset of
    // (400, 300), the area at (10, 20) comes from (410, 320).
    const PixelPoint from = backing_offset(window);
    if (source.get())
      target.get()->copy_block(paint.area, *source.get(),
                               {paint.area.left + from.x, paint.area.top + from.y},
                               BlockOperation::source_copy);
  }
  ws::end_paint(window);
}

Status16 canvas_resize(Window window) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = canvas_find_by_window(window, canvas); status != 1) return status;
  // The old picture was drawn to the old scale, so the window is wiped before the new scale is
  // set.
  if (const WindowContext context(window); context.get())
    context.get()->brush_block(client_of(window), background_operation());
  if (canvas->use_backing == 1) {
    // Dropping the old store first lets its memory go before the new one is asked for, unless
    // something else still holds it.
    canvas->backing.reset();
    (void)backing_store_create(window, canvas->backing);
    // The scrolling side would otherwise go on with the bitmap of the old size.
    if (canvas->type == canvas_scrolling)
      canvas_services().scroll_take_bitmap(window, canvas->backing);
  }
  const PixelRect client = client_of(window);
  // The shorter side spans 100 kernel units: 800 x 500 pixels give 5 pixels a unit. This and the
  // height must be set before the redraw, because `kernel_pixel` works from them.
  canvas->transform.gfac = static_cast<float>(std::min(client.width(), client.height())) / 100.0F;
  canvas->transform.height = static_cast<std::int16_t>(client.height());
  // Copied out, since selecting the canvas and running the owner's callback are calls after which
  // `canvas` is no longer relied on.
  const int number = canvas->number;
  (void)canvas_select(number);
  if (const RedrawCallback redraw = canvas_get_redraw_callback(number)) {
    // The callback is told the map layer's number for the canvas, not the canvas's own.
    std::int32_t known_as = map_layer_number(number);
    redraw(known_as);
  }
  return 1;
}

Status16 canvas_redraw(int number) {
  CanvasRec* canvas = nullptr;
  if (canvas_find(number, canvas) != 1) return 0;
  // Read before the bands are switched off, or there would be nothing to restore. The restore also
  // runs when the canvas has no callback.
  const RubberState bands = canvas_services().rubber_state(number);
  canvas_services().rubber_all_off();
  if (canvas->redraw_cb) {
    std::int32_t known_as = map_layer_number(number);
    canvas->redraw_cb(known_as);
  }
  canvas_services().rubber_restore(number, bands);
  return 1;
}

void canvas_focus(Window window) {
  set_focus(window);
  CanvasRec* canvas = nullptr;
  // The focus is set for any window; just this step needs a canvas record.
  if (canvas_find_by_window(window, canvas) == 1) DRVDM1(map_layer_number(canvas->number));
}

void canvas_unfocus(Window) {
  // The window is not looked at: an open brush stroke ends first, then the map layer is given -1
  // in place of a canvas number.
  canvas_services().brush_stroke_end();
  DRVDM1(-1);
}

void canvas_resend_mouse(Window window) {
  PackedPoint point;
  // When either call fails nothing is sent. Otherwise x goes into the low 16 bits of the message
  // data and y above it; the casts to unsigned keep the sign of a negative x out of y, so (-1, 2)
  // is sent as 0x2FFFF.
  if (xl_GetCursorPos(point) != 1 || xl_ScreenToClient(window, point) != 1) return;
  (void)send_message(window, MessageKind::mouse_move, 0,
                     static_cast<std::int64_t>(static_cast<std::uint16_t>(point.x)) |
                         static_cast<std::int64_t>(static_cast<std::uint16_t>(point.y)) << 16);
  (void)send_message(window, MessageKind::set_cursor, 0, 0);
}

Status16 canvas_clear() {
  // Drawing still in the buffer is dropped, not flushed, because the clear would cover it. This
  // happens before the lookup, so it is dropped even when there is no current canvas.
  draw_buffer_discard();
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  canvas_services().rubber_undraw(canvas->window);
  canvas_services().unmark(canvas->number);
  if (const WindowContext window(canvas->window); window.get())
    window.get()->brush_block(client_of(canvas->window), background_operation());
  // The whole bitmap is cleared, not just the part the window shows, so that panning does not
  // bring old drawing back into view.
  if (canvas->use_backing == 1 && canvas->backing) {
    if (const BitmapContext backing(canvas->backing); backing.get())
      backing.get()->brush_block(canvas->backing->bounds(), background_operation());
  }
  refresh_if_scrolling(*canvas);
  return 1;
}

Status16 canvas_clear_rect(int x1, int y1, int x2, int y2) {
  draw_buffer_discard();
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  canvas_services().rubber_undraw(canvas->window);
  // These are window pixels with y from the top, not kernel units, so no conversion takes place.
  const PixelRect box{x1, y1, x2, y2};
  on_window_and_backing(*canvas, [&box](DrawingContext& context, PixelPoint offset) {
    context.brush_block(moved_by(box, offset), background_operation());
  });
  refresh_if_scrolling(*canvas);
  return 1;
}

Status16 canvas_set_clip(int left, int top, int right, int bottom) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  const int height = canvas->transform.height;
  const PixelRect clip{left, height - bottom, right, height - top};
  // The drawing windows keep no context of their own: the clip goes with the contexts.
  on_window_and_backing(
      *canvas, [&clip](DrawingContext& context, PixelPoint) { (void)context.set_clip(clip); });
  return 1;
}

Status16 canvas_save_rect(double x1, double y1, double x2, double y2, int& width, int& height) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  // Kernel y grows upwards, so the second point gives the top edge. At 5 pixels a unit and height
  // 500, (10, 20) to (30, 60) becomes left 50, top 200, right 150, bottom 400: a width of 100 and
  // a height of 200.
  const PixelPoint first = kernel_pixel(*canvas, x1, y1), second = kernel_pixel(*canvas, x2, y2);
  const auto box = clamped_box(first.x, second.y, second.x, first.y);
  if (!box) return 0;
  // Both sizes are in pixels and stay untouched when the function returns 0.
  width = box->width();
  height = box->height();
  saved_region.reset();
  saved_region = extract(*canvas, *box);
  return 1;
}

Status16 canvas_restore_at(double x, double y) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  if (!saved_region) return 0;
  const PixelPoint at = kernel_pixel(*canvas, x, y);
  const BitmapContext source(saved_region);
  if (!source.get()) return 0;
  // The size comes from the saved bitmap, so the region goes back unscaled even if the canvas has
  // another scale by now.
  const PixelRect box{at.x, at.y, at.x + saved_region->width(), at.y + saved_region->height()};
  on_window_and_backing(*canvas, [&](DrawingContext& context, PixelPoint offset) {
    context.copy_block(moved_by(box, offset), *source.get(), {0, 0}, BlockOperation::source_copy);
  });
  return 1;
}

Status16 canvas_space_after(double x, double y, int& px, int& py, int& width, int& height) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  const PixelPoint at = kernel_pixel(*canvas, x, y);
  const PixelRect client = client_of(canvas->window);
  px = at.x, py = at.y;
  // What is left to the right of the point and below it: (700, 450) in an 800 x 500 client area
  // leaves 100 x 50. A point beyond the edge gives a negative number.
  width = client.width() - at.x;
  height = client.height() - at.y;
  return 1;
}

Status16 canvas_copy_region(int number, int whole, double x1, double y1, double x2, double y2,
                            BitmapHandle& bitmap) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = canvas_find(number, canvas); status != 1) return status;
  std::optional<PixelRect> box;
  if (whole == 1) {
    box = client_of(canvas->window);
  } else {
    const CanvasTransform& t = canvas->transform;
    // (x1, y2) is the upper left corner, since y grows upwards in the canvas's units and downwards
    // in pixels.
    int left = 0, top = 0, right = 0, bottom = 0;
    (void)units_to_pixel(canvas->window, t.units, x1, y2, t.map_fwd, t.vgk_fwd, left, top);
    (void)units_to_pixel(canvas->window, t.units, x2, y1, t.map_fwd, t.vgk_fwd, right, bottom);
    box = clamped_box(left, top, right, bottom);
  }
  if (!box) return 0;
  // The caller's handle is replaced only once there is a box; when the extraction fails it is left
  // empty and the status is 0.
  bitmap = extract(*canvas, *box);
  return bitmap ? 1 : 0;
}

Status16 canvas_draw_mask(std::span<const std::uint16_t> words, int width, int height, int x, int y,
                          std::uint32_t colour) {
  // Buffered drawing was asked for earlier, so it has to reach the canvas before the mask is laid
  // over it.
  flush_draw_buffer();
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  // `width` counts words, not pixels. The product is formed in `size_t`, where two large `int`
  // values do not overflow as they could in `int`.
  if (width < 1 || height < 1 ||
      words.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return 0;
  // The bitmap's rows are whole words, so its bits are the words' bytes one after the other.
  const BitmapHandle mask = mask_bitmap(width * 16, height);
  if (!mask) return 0;
  ws::MonoBitmap& bits = *mask->mono_bits();
  const auto used = words.first(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const std::span<std::uint8_t> bytes{bits.row(0),
                                      bits.row_bytes() * static_cast<std::size_t>(height)};
  // Both sides must have the same length, as `put_high_bytes_first` writes exactly that much: 2
  // words by 3 rows are 12 bytes and a mask of 32 x 3 pixels. It also makes sure that a reused
  // bitmap is overwritten completely.
  if (bytes.size() != used.size_bytes()) return 0;
  put_high_bytes_first(used, bytes);
  const BitmapContext source(mask);
  if (!source.get()) return 0;
  const PixelRect box{x, y, x + width * 16, y + height};
  on_window_and_backing(*canvas, [&](DrawingContext& context, PixelPoint offset) {
    paint_through_mask(context, *source.get(), moved_by(box, offset), colour);
  });
  return 1;
}

Status16 canvas_blit_bitmap(const BitmapHandle& bitmap, int x, int y, int width, int height,
                            int source_x, int source_y, std::uint32_t operation) {
  // Flushed first for the same reason as in `canvas_draw_mask`: what was drawn before must lie
  // beneath the bitmap.
  flush_draw_buffer();
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  return blit_bitmap(canvas->window, bitmap, x, y, width, height, source_x, source_y,
                     static_cast<window_system::BlockOperation>(operation),
                     {canvas->use_backing, canvas->backing});
}

}  // namespace zor::window
