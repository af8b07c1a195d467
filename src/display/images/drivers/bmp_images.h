// Windows BMP images for display: rows stored from the bottom, 1, 4, 8 or 24 bits a pixel,
// uncompressed. One band shows the palette image (or one byte of each 24-bit pixel: band 1 red,
// 2 green, 3 blue); three bands show a 24-bit image as red, green and blue.
//
//   install_bmp_images();   // once, by the display's start-up
//   imgOpen(record, "scan.bmp", 14, 1, kind_display);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "display/images/record/image_record.h"
#include "raster/bmp/bmp_headers.h"

namespace zor::images {

/// One band; 0, or -1 after its message.
[[nodiscard]] int imgOpenBmp(ImageRecord& record, std::string_view path, std::int32_t band,
                             std::int32_t kind, std::int32_t imageType);
/// A 24-bit image's bytes as red, green and blue; 0 or -1.
[[nodiscard]] int imgOpenBmpRgb(ImageRecord& record, std::string_view path, std::int32_t red,
                                std::int32_t green, std::int32_t blue, std::int32_t kind,
                                std::int32_t imageType);
/// Reads the window's bytes of image row `row` (counted from the top); 0, or -1 when the file
/// does not give them.
[[nodiscard]] int imgBmpReadRow(ImageRecord& record, std::int32_t row);

/// The header of the last BMP image opened since the last reset, or nothing.
[[nodiscard]] std::optional<raster::BmpHeader> imgSavedBmpHeader();
void imgForgetBmpHeader();

/// The driver of type 14.
void install_bmp_images();

}  // namespace zor::images
