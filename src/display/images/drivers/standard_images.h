// The Standard band layouts for display: raw samples interleaved by line (type 8), by pixel
// (type 9) or band sequential (type 11), described by a ".hdr" header, with an optional ".clr"
// colour file and ".stx" statistics beside them. One band shows through the colour file or a
// statistics stretch; three bands show as red, green and blue.
//
//   install_standard_images();   // once, by the display's start-up
//   imgOpen(record, "scene.bil", 8, 1, kind_display);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "display/images/record/image_record.h"
#include "raster/headers/standard_headers.h"

namespace zor::images {

/// One band; 1, or -1 after its message.
[[nodiscard]] int imgOpenStandard(ImageRecord& record, std::string_view path, std::int32_t band,
                                  std::int32_t kind, std::int32_t imageType);
/// Three bands as red, green and blue; 1 or -1.
[[nodiscard]] int imgOpenStandardRgb(ImageRecord& record, std::string_view path, std::int32_t red,
                                     std::int32_t green, std::int32_t blue, std::int32_t kind,
                                     std::int32_t imageType);

/// The header of the last Standard image opened since the last reset, or nothing.
[[nodiscard]] std::optional<raster::StandardHeader> imgSavedStandardHeader();
void imgForgetStandardHeader();

/// Stretch limits and factor of one band from its statistics; nothing without them.
struct BandStretch {
  std::int32_t low = 0, high = 0;
  float scale = 0;
};
[[nodiscard]] std::optional<BandStretch> standard_stretch(const raster::BandStatistics& band,
                                                          std::int32_t bits);

/// The driver of types 8, 9 and 11.
void install_standard_images();

}  // namespace zor::images
