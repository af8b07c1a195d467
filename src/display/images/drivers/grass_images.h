// GRASS raster layers for display: the cell file of a layer in a GRASS database, plain or
// compressed (the old form, or the current one with its table of row offsets), of 1 to 4 bytes a
// cell, followed through a reclass to its source, coloured by the layer's colour table or
// stretched over its range. Cell 0 is no data.
//
//   install_grass_images();   // once, by the display's start-up
//   imgOpen(record, "db/location/mapset/cell/soils", 4, 1, kind_display);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/images/record/image_record.h"
#include "raster/grass/regions.h"

namespace zor::images {

/// 0, or -1 after at most one message.
[[nodiscard]] int imgOpenGrass(ImageRecord& record, std::string_view path, std::int32_t kind);
/// GRASS layers have one band: always -1.
[[nodiscard]] int imgOpenGrassRgb(ImageRecord& record, std::string_view path, std::int32_t red,
                                  std::int32_t green, std::int32_t blue, std::int32_t kind,
                                  std::int32_t imageType);

/// The cell header of the last layer opened and, when given, the record's colours; 0, or -1 when
/// none was read.
[[nodiscard]] int imgSavedGrassHeader(const ImageRecord& record, raster::CellHead& header,
                                      ColourTable* colours);

/// The driver of type 4.
void install_grass_images();

}  // namespace zor::images
