// JPEG (JFIF) images for display, decoded forward row by row: one band shows one component as
// grey, three bands show the colour components as red, green and blue.
//
//   install_jfif_images();   // once, by the display's start-up
//   imgOpen(record, "photo.jpg", 15, 1, kind_display);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "display/images/record/image_record.h"
#include "raster/jfif/jfif_images.h"

namespace zor::images {

/// One component; 0, or -1 after its message.
[[nodiscard]] int imgOpenJfif(ImageRecord& record, std::string_view path, std::int32_t band,
                              std::int32_t kind, std::int32_t imageType);
/// Three 8-bit components as red, green and blue; 0 or -1.
[[nodiscard]] int imgOpenJfifRgb(ImageRecord& record, std::string_view path, std::int32_t red,
                                 std::int32_t green, std::int32_t blue, std::int32_t kind,
                                 std::int32_t imageType);
/// The window's samples of `row`; 0, or -1 when the decoder does not give them.
[[nodiscard]] int imgJfifReadRow(ImageRecord& record, std::int32_t row);
void imgCloseJfif(ImageRecord& record);

/// The header of the last JPEG image opened since the last reset, or nothing.
[[nodiscard]] std::optional<raster::JfifHeader> imgSavedJfifHeader();
void imgForgetJfifHeader();

/// The driver of type 15.
void install_jfif_images();

}  // namespace zor::images
