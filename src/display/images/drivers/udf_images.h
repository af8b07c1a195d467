// The user-defined formats for display (image types from 1000 on): each opens through its entry
// of the format table, which describes the image and reads its rows; one band or three.
//
//   install_udf_images();   // once, by the display's start-up
//   imgOpen(record, "frame.ntf", 1002, 1, kind_display);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/images/record/image_record.h"
#include "raster/user_formats/drivers.h"

namespace zor::images {

/// Band `band` from 1; 1, or -1 after at most one message.
[[nodiscard]] int imgOpenUdf(ImageRecord& record, std::string_view path, std::int32_t band,
                             std::int32_t kind, std::int32_t imageType);
[[nodiscard]] int imgOpenUdfRgb(ImageRecord& record, std::string_view path, std::int32_t redBand,
                                std::int32_t greenBand, std::int32_t blueBand, std::int32_t kind,
                                std::int32_t imageType);
/// The format's close: 0, or -1 when it fails or the format is not in the table.
int imgCloseUdf(const ImageRecord& record);

/// What the last open said of its image, and when given the record's colours; 0, or -1 when
/// none was opened since the last reset.
[[nodiscard]] int imgSavedUdfHeader(const ImageRecord& record, raster::UdfImageInfo& info,
                                    ColourTable* colours);
void imgForgetUdfHeader();

/// The driver of every type from 1000 on.
void install_udf_images();

}  // namespace zor::images
