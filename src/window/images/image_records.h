// Image records: how raster pictures reach a canvas a block of rows at a time. A record holds a
// bitmap of fixed size tied to the canvas that was current when it was made, the caller's pixel
// rows in the display's own format (24 bits: blue, green, red a pixel, rows padded to 4 bytes;
// 8 bits: palette indexes), and a one-bit mask of the pixels that are not 0, so that a block can
// be copied opaquely or only where the picture has pixels.
//
//   std::unique_ptr<ImageRecord> image;
//   if (image_create(64, 32, image) != 1) return;
//   image_set_pixels(image.get(), rows);
//   image_put(image.get(), {0, 0, 64, 32}, 1, 0);       // the mask of the rows
//   image_set_bits(image.get(), {10, 10, 74, 42}, 1);  // through it
//   image_free(image);
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "window/wrappers/drawing.h"

namespace zor::window {

struct ImageRecord {
  Window window;
  Context image_dc;
  BitmapHandle image;
  int use_palette = 0;
  std::span<const std::uint8_t> pixels;
  int depth = 0;
  int width = 0;
  int height = 0;
  int has_backing = 0;
  Context backing_dc;
  BitmapHandle backing;
  Pixel mask_color = 0;
  std::vector<std::uint8_t> mask_rows;
  BitmapHandle mask;
  Context mask_dc;
  int put_mode = 0;

  /// Bytes of one row of pixels.
  [[nodiscard]] std::size_t row_bytes() const;
};

/// 1 and the record for the current canvas; else no record, and 999 when memory ran out or 0 when
/// a context or the bitmap could not be made.
Status16 image_create(std::int16_t width, std::int16_t height,
                      std::unique_ptr<ImageRecord>& record);
/// Keeps the rows (not owned) for the next blocks; gives them back, nothing for no record.
std::span<const std::uint8_t> image_set_pixels(ImageRecord* record,
                                               std::span<const std::uint8_t> rows);
/// Copies the block's rows into the bitmap, then onto the canvas at the rectangle: opaquely
/// (mode 0) or through the last mask (mode 1); window and backing store. 0 when the block is
/// taller than the record, turned over, or longer than the rows given.
Status16 image_set_bits(ImageRecord* record, const PixelRect& rect, int mode);
/// Builds the mask of the block's rows; `put_mode` 1 later copies the picture through it, else
/// paints `colour`. 0 as for `image_set_bits`, or when the mask cannot be made.
Status16 image_put(ImageRecord* record, const PixelRect& rect, int put_mode, Pixel colour);
/// 0 for no record; else releases everything, 1.
Status16 image_free(std::unique_ptr<ImageRecord>& record);

}  // namespace zor::window
