/*
 * Draws images on a canvas window and its backing store, either whole or through a one-bit mask.
 * image_create ties a record to the current canvas and prepares its contexts and bitmap, and
 * image_set_pixels attaches the caller's rows. image_put draws nothing: it builds the mask and
 * stores the put mode and colour, which image_set_bits uses when called with mode 1.
 * image_set_bits does the drawing, and image_free ends the record.
 */
#include "window/images/image_records.h"

#include <new>

#include "platform/window_system/errors/errors.h"
#include "window/canvases/canvas_record.h"
#include "window/checked_calls/api_error.h"
#include "window/colours/colours.h"
#include "window/primitives/drawing_frame.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::BlockOperation;

/// What the mask rows are filled with before the first mask is built.
constexpr std::uint8_t unbuilt_mask_byte = 0x30;

/// The number of rows of the block, when the record and the rows hold them.
std::optional<int> block_rows(const ImageRecord& record, const PixelRect& rect) {
  const int rows = rect.bottom - rect.top;
  // The sign is checked before the cast below, where a negative count would turn into a huge one.
  // Only the rectangle's height is tested; its width plays no part.
  if (rows < 0 || rows > record.height) return std::nullopt;
  if (record.pixels.size() < static_cast<std::size_t>(rows) * record.row_bytes())
    return std::nullopt;
  return rows;
}

/// The colour of pixel `x` of a row in the display's format.
Pixel pixel_of(const ImageRecord& record, const std::uint8_t* row, int x,
               const ColourTable* palette) {
  const auto ux = static_cast<std::size_t>(x);
  if (record.depth == 8) {
    const std::uint8_t index = row[ux];
    // Without a palette, or with an index past its end, the index itself serves as a grey level.
    if (palette && index < palette->red.size())
      return ws::colour_of(static_cast<std::uint8_t>(palette->red[index]),
                           static_cast<std::uint8_t>(palette->green[index]),
                           static_cast<std::uint8_t>(palette->blue[index]));
    return ws::colour_of(index, index, index);
  }
  const std::size_t step = static_cast<std::size_t>(record.depth) / 8;
  const std::uint8_t* pixel = row + ux * step;
  // The bytes lie as blue, green, red, while colour_of takes red first.
  return ws::colour_of(pixel[2], pixel[1], pixel[0]);
}

bool pixel_set(const ImageRecord& record, const std::uint8_t* row, int x) {
  // Zero means not set: index 0 at depth 8, black otherwise. These pixels stay clear in the mask.
  if (record.depth == 8) return row[x] != 0;
  const std::size_t step = static_cast<std::size_t>(record.depth) / 8;
  const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * step;
  return (pixel[0] | pixel[1] | pixel[2]) != 0;
}

/// The rows into the image bitmap, as setting the bits of a device bitmap does.
bool set_rows(ImageRecord& record, int rows) {
  // A failure injected for this call is reported and ends the work before any pixel changes.
  if (ws::injected_failure("SetDIBits")) {
    report_failure("SetDIBits");
    return false;
  }
  ws::Surface* pixels = record.image->colour_pixels();
  if (!pixels) return false;
  int has_palette = 0, entries = 0;
  const ColourTable* table = nullptr;
  (void)palette_table(has_palette, entries, table);
  const ColourTable* palette = has_palette == 1 ? table : nullptr;
  // The narrower of the record and the bitmap, so no pixel is written past the row.
  const int width = std::min(record.width, pixels->width());
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* row =
        record.pixels.data() + static_cast<std::size_t>(y) * record.row_bytes();
    for (int x = 0; x < width; ++x)
      pixels->set(x, y, pixel_of(record, row, x, palette));
  }
  return true;
}

void put_block(DrawingContext& target, ImageRecord& record, const PixelRect& box, int mode) {
  // Mode 1 needs the mask context and passes the image along only for put mode 1; otherwise a null
  // image goes with the stored colour. Mode 0 copies the image whole, and other modes draw
  // nothing.
  if (mode == 1 && record.mask_dc)
    paint_through_mask(target, *record.mask_dc, box, record.mask_color,
                       record.put_mode == 1 ? record.image_dc.get() : nullptr);
  else if (mode == 0)
    target.copy_block(box, *record.image_dc, {0, 0}, BlockOperation::source_copy);
}

}  // namespace

std::size_t ImageRecord::row_bytes() const {
  // Rounds a row up to whole 32-bit units. Ten pixels at depth 24 are 240 bits, which takes 32
  // bytes; at depth 8 they take 12. The caller's rows must have this padding.
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(depth) + 31) / 32 * 4;
}

Status16 image_create(std::int16_t width, std::int16_t height,
                      std::unique_ptr<ImageRecord>& record) {
  // Cleared first and filled only at the very end, so the caller holds a record exactly when the
  // answer is 1. Of the failures, 999 means short memory and 0 a bad size or a refused window
  // call.
  record.reset();
  if (width < 1 || height < 1) return 0;
  // Memory that runs short is the record's answer 999, as the system's allocation reports it.
  if (ws::injected_failure("LocalAlloc")) return 999;
  std::unique_ptr<ImageRecord> made(new (std::nothrow) ImageRecord);
  if (!made) return 999;
  // Only a palette display takes indexes; every other one takes blue, green and red.
  made->depth = display_bits_per_pixel() == 8 ? 8 : 24;
  made->use_palette = palette_is_fixed() == 1 ? 0 : 1;
  made->width = width, made->height = height;
  // The window is remembered in the record, so later drawing goes there even if another canvas has
  // become current.
  if (canvas_get_current(made->window) != 1 || !made->window) return 0;
  const WindowContext on_window(made->window);
  if (!on_window.get()) return 0;
  (void)xl_CreateCompatibleDC(on_window.get(), made->mask_dc);
  (void)xl_CreateCompatibleDC(on_window.get(), made->image_dc);
  if (made->image_dc) made->image_dc->set_stretch_mode(ws::StretchMode::colour_on_colour);
  // The mask context gets no bitmap yet, as image_put makes the mask and selects it.
  if (!made->mask_dc || !made->image_dc ||
      xl_CreateCompatibleBitmap(width, height, *on_window.get(), made->image) != 1 ||
      xl_SelectObject(*made->image_dc, made->image) != 1)
    return 0;
  // A canvas without a backing store is no failure; image_set_bits then draws to the window only.
  if (canvas_get_backing_store(made->window, made->backing) == 1 && made->backing) {
    made->has_backing = 1;
    (void)xl_CreateCompatibleDC(on_window.get(), made->backing_dc);
    if (!made->backing_dc || xl_SelectObject(*made->backing_dc, made->backing) != 1) return 0;
  }
  // More room than the mask needs: for width 20 this reserves 32 bytes a row, while image_put uses
  // 4. As block_rows limits the rows to the height, the mask always fits.
  const std::size_t mask_bytes =
      static_cast<std::size_t>(height) * static_cast<std::size_t>(width + 16 - width % 16);
  try {
    made->mask_rows.assign(mask_bytes, unbuilt_mask_byte);
  } catch (const std::bad_alloc&) {
    return 999;
  }
  record = std::move(made);
  return 1;
}

std::span<const std::uint8_t> image_set_pixels(ImageRecord* record,
                                               std::span<const std::uint8_t> rows) {
  if (!record) return {};
  // The record keeps a view, not a copy, so the caller must keep the rows alive for as long as
  // image_put or image_set_bits may read them. Their size is checked there, not here.
  record->pixels = rows;
  return rows;
}

Status16 image_set_bits(ImageRecord* record, const PixelRect& rect, int mode) {
  if (!record) return 0;
  const auto rows = block_rows(*record, rect);
  // The bitmap is filled again from the rows on each call, so pixels the caller changed since the
  // last one show up.
  if (!rows || !set_rows(*record, *rows)) return 0;
  const PixelRect box{rect.left, rect.top, rect.right, rect.top + *rows};
  // A window's context lasts only while its pixels do, so each block takes a fresh one.
  if (const WindowContext on_window(record->window); on_window.get())
    put_block(*on_window.get(), *record, box, mode);
  // The backing store gets the same block, shifted by its offset from the window. This happens
  // even when no window context could be had, and the answer is still 1.
  if (record->has_backing == 1 && record->backing_dc)
    put_block(*record->backing_dc, *record, moved_by(box, backing_offset(record->window)), mode);
  return 1;
}

Status16 image_put(ImageRecord* record, const PixelRect& rect, int put_mode, Pixel colour) {
  if (!record) return 0;
  const auto rows = block_rows(*record, rect);
  if (!rows) return 0;
  record->put_mode = put_mode;
  // On an 8-bit display the colour is an index, so its low 16 bits are kept and flagged as a
  // palette index.
  record->mask_color =
      display_bits_per_pixel() == 8 ? (colour & 0xFFFFU) | palette_index_flag : colour;
  // Rows of the mask are the width rounded up to 16 bits, the first pixel in the highest bit.
  const std::size_t mask_row = (static_cast<std::size_t>(record->width) + 15) / 16 * 2;
  // The loop only switches bits on, so bits of an earlier mask would remain without this.
  std::fill(record->mask_rows.begin(), record->mask_rows.end(), 0);
  for (int y = 0; y < *rows; ++y) {
    const std::uint8_t* row =
        record->pixels.data() + static_cast<std::size_t>(y) * record->row_bytes();
    // For width 20 a mask row is 4 bytes, and pixel 10 sets bit 0x20 of byte 1.
    std::uint8_t* bits = record->mask_rows.data() + static_cast<std::size_t>(y) * mask_row;
    for (int x = 0; x < record->width; ++x)
      if (pixel_set(*record, row, x)) bits[x / 8] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
  }
  record->mask.reset();
  // Only the rows in use are handed over: 5 rows of 4 bytes make 20 bytes, however large the
  // buffer is.
  const auto used = std::span(record->mask_rows).first(static_cast<std::size_t>(*rows) * mask_row);
  if (xl_CreateBitmap(record->width, *rows, used, record->mask) != 1) return 0;
  if (xl_SelectObject(*record->mask_dc, record->mask) != 1) return 0;
  return 1;
}

Status16 image_free(std::unique_ptr<ImageRecord>& record) {
  if (!record) return 0;
  // The contexts go before the record, because a bitmap cannot be deleted while it is selected
  // into one. The pointer is null afterwards, so a second call answers 0.
  if (record->backing_dc) (void)xl_DeleteDC(record->backing_dc);
  if (record->mask_dc) (void)xl_DeleteDC(record->mask_dc);
  if (record->image_dc) (void)xl_DeleteDC(record->image_dc);
  record.reset();
  return 1;
}

}  // namespace zor::window
