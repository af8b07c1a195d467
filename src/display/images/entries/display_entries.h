// The doors through which map drawing reaches the raster display: an image named by path and type
// is checked and placed through the image-to-device transformation, then drawn row by row onto
// the current canvas, one band or three. Grids go block by block where the cells are not much
// finer than the device, in strips of rows where they are. A failed three-band drawing falls back
// to one band.
//
//   const int status = IMGDSP({.imageType = 7, .name = "T.TIF", .band = 1,
//                              .transform = m, .window = {0, 0, 99, 99}});
//   // 0 drawn (or nothing visible), -1 failed, -2 the transformation rotates
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "display/images/colours/mono_spec.h"
#include "display/images/placement/placement.h"
#include "display/images/record/image_record.h"

namespace zor::images {

/// The longest name, remap text and colour text an entry takes.
inline constexpr std::size_t image_text_limit = 128;

struct ImageRequest {
  std::int32_t imageType = 0;
  std::string_view name;
  bool threeBand = false;
  std::int32_t band = 1;
  /// One band: the display mode and two values passed on; three bands: red, green, blue.
  std::array<std::int32_t, 3> bandParameters{};
  ImageTransform transform{};
  DeviceWindow window{};
  std::string_view remapText, colourText;
};

/// The entry statuses.
inline constexpr int drawn = 0, not_drawn = -1, rotated = -2;
/// What a drawing answers when rows of the image proved damaged while it drew, after the
/// message "Error in image file data": a three-band drawing so stopped is not tried in one band.
inline constexpr int damaged_rows = -3;

/// Grids, Imagine and ADRG images block by block, every other type row by row.
[[nodiscard]] int IMGDSP(const ImageRequest& request);
[[nodiscard]] int ROWDSP(const ImageRequest& request);
/// Strips of rows where each device cell covers more than ten grid cells each way and the
/// window spans more than 20480 of them; else blocks. The first failing strip's status.
[[nodiscard]] int GRDDSP(const ImageRequest& request);
[[nodiscard]] int BLKDSP(const ImageRequest& request);

/// The block display of the block-organised types, one band and three.
struct BlockDisplay {
  std::function<int(std::string_view name, std::int32_t imageType, const Placement&,
                    DisplayMode mode, std::int32_t band, std::string_view remapText,
                    std::string_view colourText)>
      one_band;
  std::function<int(std::string_view name, std::int32_t imageType, const Placement&,
                    std::array<std::int32_t, 3> bands, std::string_view remapText,
                    std::string_view colourText)>
      three_bands;
};
/// Empty until the block display is installed; each drawing then fails (-1).
[[nodiscard]] BlockDisplay& block_display();

/// Plots onto a page `deviceHeight` device rows high through the output driver; mode 1 is
/// plotted opaquely. The statuses of `ROWDSP`.
[[nodiscard]] int IMGPLT(const ImageRequest& request, std::int32_t deviceHeight);
[[nodiscard]] int imgPlotImage(std::string_view name, std::int32_t imageType,
                               const Placement& placed, std::int32_t deviceHeight, DisplayMode mode,
                               std::int32_t band, std::string_view remapText,
                               std::string_view colourText);
[[nodiscard]] int imgPlotImageRgb(std::string_view name, std::int32_t imageType,
                                  const Placement& placed, std::int32_t deviceHeight,
                                  std::array<std::int32_t, 3> bands, std::string_view remapText,
                                  std::string_view colourText);

/// Opens, places and draws one band; 1 (also when nothing is visible), -1, or damaged_rows.
[[nodiscard]] int imgDisplayImage(std::string_view name, std::int32_t imageType,
                                  const Placement& placed, DisplayMode mode, std::int32_t band,
                                  std::string_view remapText, std::string_view colourText);
/// The same with red, green and blue bands; also refused_file, the open's answer.
[[nodiscard]] int imgDisplayImageRgb(std::string_view name, std::int32_t imageType,
                                     const Placement& placed, std::array<std::int32_t, 3> bands,
                                     std::string_view remapText, std::string_view colourText);

/// The stage routines of a one-band drawing; 1.
int imgSetStages(ImageRecord& record, bool transparent);
/// The stage routines of a three-band drawing; 1.
int imgSetStagesRgb(ImageRecord& record);

}  // namespace zor::images
