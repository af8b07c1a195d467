// Images on a page: the rows go to the current output driver, which takes one image header and
// then the pixels in strips of 16 rows. Where a source cell covers at least one output image pixel
// each way the output image has one pixel per source cell and the driver scales it; otherwise the
// rows are resampled here to the output image resolution. A break of the user ends the plot after
// the row in hand, the unfinished strip dropped.
//
//   plot_output().UPDIMG = ...;  // installed by the output drivers
//   if (imgPlotRows(record, sx, sy, page_height, kind, false) == -1) "Error in image file data"
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "display/images/record/image_record.h"

namespace zor::images {

/// The output driver's image calls. Each answers "absent" (resolution 0, nothing written) until
/// the output drivers install it.
struct PlotOutput {
  /// Sets the device cells per output image pixel when `resolution` is above 0; the current one.
  std::function<std::int32_t(std::int32_t resolution)> set_image_resolution;
  /// The image header: kind (-1 black and white, 1 grey, 0 colour), pixel columns and rows,
  /// device width and height, and the lower left corner in upward device coordinates.
  std::function<void(std::int32_t kind, std::int32_t columns, std::int32_t rows, std::int32_t width,
                     std::int32_t height, std::int32_t x, std::int32_t y)>
      UPDIMG;
  /// One strip: lower left corner, device width and height, pixel columns and rows, the values
  /// row after row from the strip's top.
  std::function<void(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     std::int32_t columns, std::int32_t rows, std::span<const std::int32_t> values)>
      UPDCEL;
};
[[nodiscard]] PlotOutput& plot_output();

/// The header's kind of an image of colour kind `colourKind`.
[[nodiscard]] std::int32_t plot_kind(const ImageRecord& record, int colourKind);

/// Plots the placed image's rows on a page `height` device rows high; 1, or -1 when a row cannot
/// be read, memory is short or the output has no resolution.
[[nodiscard]] int imgPlotRows(ImageRecord& record, float sx, float sy, std::int32_t height,
                              int colourKind, bool threeBand);
/// One pixel a source cell, scaled by the output; 0 or -1.
[[nodiscard]] int imgPlotEnlarged(ImageRecord& record, float sx, float sy, std::int32_t height,
                                  int colourKind, bool threeBand);
/// Resampled to `resolution` device cells a pixel; 0 or -1.
[[nodiscard]] int imgPlotReduced(ImageRecord& record, float u, float v, std::int32_t resolution,
                                 std::int32_t height, int colourKind);

}  // namespace zor::images
