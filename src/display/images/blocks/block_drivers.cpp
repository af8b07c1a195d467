#include "display/images/blocks/block_drivers.h"

#include <memory>

#include "display/images/blocks/block_display.h"
#include "display/images/colours/colour_allocation.h"
#include "display/images/drivers/grid_images.h"
#include "display/images/entries/display_entries.h"
#include "display/images/record/image_record.h"
#include "display/images/rows/display_rows.h"
#include "display/images/rows/grid_work.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

/// The record of one drawing, released with its buffers whichever way the drawing ends.
struct DrawingRecord {
  std::unique_ptr<ImageRecord> record = std::make_unique<ImageRecord>();
  bool threeBand = false;
  DrawingRecord() = default;
  DrawingRecord(const DrawingRecord&) = delete;
  DrawingRecord& operator=(const DrawingRecord&) = delete;
  ~DrawingRecord() {
    if (threeBand) {
      imgFreeResampleArraysRgb(*record);
      (void)imgFreeGridBlocksRgb(*record);
      imgReleaseRgb(*record);
    } else {
      imgFreeResampleArrays(*record);
      (void)imgFreeGridBlocks(*record);
      imgRelease(*record);
    }
  }
};

/// Placement, buffers, colours and the block loop of an opened grid: 1, or -1.
int draw_placed(ImageRecord& record, const Placement& placed, DisplayMode mode, bool threeBand) {
  if (imgSetDisplayDepth(record) == -1) return -1;
  BlockGeometry blocks;
  if (imgSetWindow(record, grid_image_type, placed) == -1 ||
      imgSetupBlocks(record, grid_image_type, placed.sx, placed.sy, blocks) < 0)
    return 1;  // nothing of the grid is visible
  const bool transparent = mode == DisplayMode::transparent;
  if (threeBand) {
    if (imgAllocResampleArraysRgb(record, grid_image_type, placed.sx, placed.sy) == -1 ||
        imgAllocGridBlocksRgb(record, 's') == -1 || imgAllocBlockDisplay(record, 's') == -1 ||
        imgGreyLevelsRgb(record, false, transparent ? 1 : 0) == -1)
      return -1;
    (void)imgSetBlockStagesRgb(record, blocks);
  } else {
    if (imgAllocResampleArrays(record, grid_image_type, placed.sx, placed.sy) == -1 ||
        imgAllocGridBlocks(record, 's') == -1 || imgAllocBlockDisplay(record, 's') == -1 ||
        imgGreyLevels(record, false, transparent ? 1 : 0) == -1)
      return -1;
    (void)imgSetBlockStages(record, false, blocks);
  }
  if (imgDrawGridBlocks(record, blocks, mode, threeBand) == -1) {
    raster::imgInform("Error in cell layer data");
    return -1;
  }
  return 1;
}

}  // namespace

int imgBlockDisplay10(std::string_view name, std::int32_t imageType, const Placement& placed,
                      DisplayMode mode, std::int32_t band, std::string_view remapText,
                      std::string_view colourText) {
  DrawingRecord drawing;
  ImageRecord& record = *drawing.record;
  if (imgOpen(record, name, imageType, band, kind_display, remapText, colourText) == -1 ||
      imgSetGridIoMode(record) == -1)
    return -1;
  if (imgApplyMonoSpec(record, mode, colourText) == -1) mode = DisplayMode::normal;
  return draw_placed(record, placed, mode, false);
}

int imgBlockDisplay10Rgb(std::string_view name, std::int32_t imageType, const Placement& placed,
                         std::array<std::int32_t, 3> bands, std::string_view remapText,
                         std::string_view colourText) {
  DrawingRecord drawing;
  drawing.threeBand = true;
  ImageRecord& record = *drawing.record;
  if (imgOpenRgb(record, name, imageType, bands[0], bands[1], bands[2], kind_display, remapText,
                 colourText) == -1 ||
      imgSetGridStackIoMode(record) == -1)
    return -1;
  return draw_placed(record, placed, DisplayMode::normal, true);
}

void install_block_display() {
  BlockDisplay& display = block_display();
  display.one_band = [](std::string_view name, std::int32_t imageType, const Placement& placed,
                        DisplayMode mode, std::int32_t band, std::string_view remapText,
                        std::string_view colourText) {
    return imageType == grid_image_type
               ? imgBlockDisplay10(name, imageType, placed, mode, band, remapText, colourText)
               : -1;
  };
  display.three_bands = [](std::string_view name, std::int32_t imageType, const Placement& placed,
                           std::array<std::int32_t, 3> bands, std::string_view remapText,
                           std::string_view colourText) {
    return imageType == grid_image_type
               ? imgBlockDisplay10Rgb(name, imageType, placed, bands, remapText, colourText)
               : -1;
  };
}

}  // namespace zor::images
