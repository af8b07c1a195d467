// ERDAS images for display: ".gis" classified images of one band, coloured by the green, red and
// blue planes of their ".trl" trailer, and ".lan" multispectral images of bands interleaved by
// line, each band stretched over its mean plus and minus two standard deviations from the ".sta"
// statistics. Samples are 4, 8 or 16 bits.
//
//   install_erdas_images();   // once, by the display's start-up
//   imgOpen(record, "scene.lan", 3, 2, kind_display);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/images/record/image_record.h"
#include "raster/headers/fixed_headers.h"

namespace zor::images {

enum class ErdasFileKind : std::int32_t { gis = 0, lan = 1, other = 2 };

/// By the last four characters of `path`.
[[nodiscard]] ErdasFileKind imgErdasFileKind(std::string_view path);
/// The trailer (GIS) or statistics (LAN) file beside `path`: small letters when that file exists,
/// else capitals. Other kinds leave `name` as it is.
void imgErdasCompanionName(ErdasFileKind kind, std::string_view path, std::string& name);

/// Band `band` (0 reads whole rows and shows band 1); 1, or -1 after its message.
[[nodiscard]] int imgOpenErdas(ImageRecord& record, std::string_view path, std::int32_t band);
/// Three bands of a LAN image; 1 or -1.
[[nodiscard]] int imgOpenErdasRgb(ImageRecord& record, std::string_view path, std::int32_t redBand,
                                  std::int32_t greenBand, std::int32_t blueBand);

/// The header of the last ERDAS image and, when given, the record's colours; 0, or -1 when none
/// was opened since the last reset.
[[nodiscard]] int imgSavedErdasHeader(const ImageRecord& record, raster::ErdasHeader& header,
                                      ColourTable* colours);
void imgForgetErdasHeader();

/// The driver of type 3.
void install_erdas_images();

}  // namespace zor::images
