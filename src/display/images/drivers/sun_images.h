// Sun raster and Impell run-length images for display. A Sun raster is one band of 1, 8 or 16
// bits, or packed 24- and 32-bit colour pixels, stored plainly or byte-run encoded, with an
// optional red, green, blue colour map; an Impell image is a 1-bit picture of set spans per row.
//
//   install_sun_images();   // once, by the display's start-up
//   imgOpen(record, "scan.ras", 2, 1, kind_display);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/images/record/image_record.h"
#include "raster/headers/fixed_headers.h"

namespace zor::images {

/// 1, or -1 after its message.
[[nodiscard]] int imgOpenSun(ImageRecord& record, std::string_view path, std::int32_t kind);
[[nodiscard]] int imgOpenImpell(ImageRecord& record, std::string_view path, std::int32_t kind);

/// Switches an Impell image to its run reader; 1, or -1 when no Impell image is open.
[[nodiscard]] int imgImpellUseRunReader(ImageRecord& record);
/// 1 when `imgImpellUseRunReader` would succeed, else 0.
[[nodiscard]] int imgImpellCanReadRuns(const ImageRecord& record);

/// The header of the last Sun raster opened and, when given, the record's colour table; 0, or -1
/// when none was opened since the last reset.
[[nodiscard]] int imgSavedSunHeader(const ImageRecord& record, raster::SunHeader& header,
                                    ColourTable* colours);
/// The last Impell header as one word, rows in the high half; 0 or -1 as above.
[[nodiscard]] int imgSavedImpellHeader(const ImageRecord& record, std::uint32_t& word,
                                       ColourTable* colours);
void imgForgetSunHeaders();

/// The drivers of types 1 and 2.
void install_sun_images();

}  // namespace zor::images
