/*
 * Draws one image in a window, block by block, for each combination of image type and band count.
 * The entry functions open a fresh record, prepare reading and the drawing mode, and pass it to
 * one shared routine that places the image, allocates buffers and colours, and runs the block loop
 * for the record's type. The record belongs to a local owner, so an early return at any step still
 * releases it. Results are 1 for drawn or nothing visible and -1 for failure. The installer at the
 * end registers an Imagine driver and routes drawing requests by image type.
 */
#include "display/images/blocks/block_drivers.h"

#include <memory>

#include "display/images/blocks/block_display.h"
#include "display/images/colours/colour_allocation.h"
#include "display/images/drivers/adrg_images.h"
#include "display/images/drivers/grid_images.h"
#include "display/images/entries/display_entries.h"
#include "display/images/record/image_record.h"
#include "display/images/rows/display_rows.h"
#include "display/images/rows/grid_work.h"
#include "raster/information/image_types.h"
#include "raster/library/messages.h"
#include "zorlib/display/placeholders.h"

namespace zor::images {
namespace {

/// The record of one drawing, released with its buffers whichever way the drawing ends.
struct DrawingRecord {
  std::unique_ptr<ImageRecord> record = std::make_unique<ImageRecord>();
  // Chooses the family of release calls in the destructor. It has to be set before the three-band
  // open, so that an open that fails halfway is released by the matching calls.
  bool threeBand = false;
  DrawingRecord() = default;
  DrawingRecord(const DrawingRecord&) = delete;
  DrawingRecord& operator=(const DrawingRecord&) = delete;
  // Runs after a failed open as well, because the record exists before anything is opened into it.
  // The resample arrays and grid blocks go first and the record last, since they are reached
  // through the record.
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
constexpr std::int32_t imagine_image_type = static_cast<std::int32_t>(raster::ImageType::imagine);

// Expects an opened record and leaves its release to the caller, on failure too. The type is taken
// from the record, so the open step must have stored it there.
int draw_placed(ImageRecord& record, const Placement& placed, DisplayMode mode, bool threeBand) {
  const std::int32_t type = record.imageType;
  if (imgSetDisplayDepth(record) == -1) return -1;
  BlockGeometry blocks;
  // Placement comes before the allocations, so an image outside the window costs no buffers or
  // colours. A -1 from either call is turned into 1 here, because having nothing to draw is not an
  // error for the caller.
  if (imgSetWindow(record, type, placed) == -1 ||
      imgSetupBlocks(record, type, placed.sx, placed.sy, blocks) < 0)
    return 1;  // nothing of the image is visible
  const bool transparent = mode == DisplayMode::transparent;
  // The steps of either branch run in order and stop at the first failure; whatever was allocated
  // by then is freed with the record. The stages are set last but before the loop, because the
  // convert and read pointers in the geometry start out null.
  if (threeBand) {
    if (imgAllocResampleArraysRgb(record, type, placed.sx, placed.sy) == -1 ||
        imgAllocGridBlocksRgb(record, 's') == -1 || imgAllocBlockDisplay(record, 's') == -1 ||
        imgGreyLevelsRgb(record, false, transparent ? 1 : 0) == -1)
      return -1;
    (void)imgSetBlockStagesRgb(record, blocks);
  } else {
    if (imgAllocResampleArrays(record, type, placed.sx, placed.sy) == -1 ||
        imgAllocGridBlocks(record, 's') == -1 || imgAllocBlockDisplay(record, 's') == -1 ||
        imgGreyLevels(record, false, transparent ? 1 : 0) == -1)
      return -1;
    (void)imgSetBlockStages(record, false, blocks);
  }
  // Every type other than ADRG and Imagine takes the general grid loop.
  const int drawn = type == adrg_image_type ? imgDrawAdrgBlocks(record, blocks, mode, threeBand)
                    : type == imagine_image_type
                        ? imgDrawType12Blocks(record, blocks, mode, threeBand)
                        : imgDrawGridBlocks(record, blocks, mode, threeBand);
  // A failed block is the one failure this function reports with a message of its own; the -1
  // returns above add none.
  if (drawn == -1) {
    raster::imgInform("Error in cell layer data");
    return -1;
  }
  return 1;
}

using IoModeStep = int (*)(ImageRecord&);

/// The one-band drawing of an image whose reading mode, where it has one, is set by `ioMode`.
int draw_one_band(std::string_view name, std::int32_t imageType, const Placement& placed,
                  DisplayMode mode, std::int32_t band, std::string_view remapText,
                  std::string_view colourText, IoModeStep ioMode) {
  DrawingRecord drawing;
  ImageRecord& record = *drawing.record;
  // The reading mode is set only after the open succeeded, and a null step means that the type has
  // none to set.
  if (imgOpen(record, name, imageType, band, kind_display, remapText, colourText) == -1 ||
      (ioMode != nullptr && ioMode(record) == -1))
    return -1;
  // A mode that cannot be applied to this image does not fail the drawing; it goes on in normal
  // mode.
  if (imgApplyMonoSpec(record, mode, colourText) == -1) mode = DisplayMode::normal;
  return draw_placed(record, placed, mode, false);
}

// Takes no mode: three-band drawings are always made in normal mode, so the transparent branches
// of the shared routine are not used for them.
int draw_three_bands(std::string_view name, std::int32_t imageType, const Placement& placed,
                     std::array<std::int32_t, 3> bands, std::string_view remapText,
                     std::string_view colourText, IoModeStep ioMode) {
  DrawingRecord drawing;
  drawing.threeBand = true;
  ImageRecord& record = *drawing.record;
  // Unlike the one-band open, which fails only on -1, anything but 1 counts as failure here.
  if (imgOpenRgb(record, name, imageType, bands[0], bands[1], bands[2], kind_display, remapText,
                 colourText) != 1 ||
      (ioMode != nullptr && ioMode(record) == -1))
    return -1;
  return draw_placed(record, placed, DisplayMode::normal, true);
}

}  // namespace

// Grids need their reading mode set between open and drawing, which the step passed here does.
int imgBlockDisplay10(std::string_view name, std::int32_t imageType, const Placement& placed,
                      DisplayMode mode, std::int32_t band, std::string_view remapText,
                      std::string_view colourText) {
  return draw_one_band(name, imageType, placed, mode, band, remapText, colourText,
                       imgSetGridIoMode);
}

int imgBlockDisplay10Rgb(std::string_view name, std::int32_t imageType, const Placement& placed,
                         std::array<std::int32_t, 3> bands, std::string_view remapText,
                         std::string_view colourText) {
  return draw_three_bands(name, imageType, placed, bands, remapText, colourText,
                          imgSetGridStackIoMode);
}

// Passes no reading mode step, so an ADRG image goes straight from open to the colour
// specification and placement.
int imgBlockDisplay13(std::string_view name, std::int32_t imageType, const Placement& placed,
                      DisplayMode mode, std::int32_t band, std::string_view remapText,
                      std::string_view colourText) {
  return draw_one_band(name, imageType, placed, mode, band, remapText, colourText, nullptr);
}

int imgBlockDisplay13Rgb(std::string_view name, std::int32_t imageType, const Placement& placed,
                         std::array<std::int32_t, 3> bands, std::string_view remapText,
                         std::string_view colourText) {
  return draw_three_bands(name, imageType, placed, bands, remapText, colourText, nullptr);
}

int imgBlockDisplay12(std::string_view name, std::int32_t imageType, const Placement& placed,
                      DisplayMode mode, std::int32_t band, std::string_view remapText,
                      std::string_view colourText) {
  DrawingRecord drawing;
  ImageRecord& record = *drawing.record;
  if (imgOpen(record, name, imageType, band, kind_display, remapText, colourText) == -1) return -1;
  // On a 1-bit layer both special modes fall back to normal with a message, and the colour
  // specification is then not applied at all. With 8 bits per sample and transparent mode, the
  // second branch runs instead and falls back only if the specification is refused.
  if ((mode == DisplayMode::transparent || mode == DisplayMode::opaque) &&
      record.bitsPerSample == 1) {
    raster::imgInform("OPAQUE and TRANSPARENT options are not supported on Imagine");
    mode = DisplayMode::normal;
  } else if (imgApplyMonoSpec(record, mode, colourText) == -1) {
    mode = DisplayMode::normal;
  }
  if (qlstub_a(record, 0) < 0) return -1;
  // The result is held back so that the closing call runs whether or not the drawing succeeded,
  // and while the record is still alive. It is not reached when the call before the drawing
  // failed.
  const int result = draw_placed(record, placed, mode, false);
  (void)qlstub_b(record, 0);
  return result;
}

int imgBlockDisplay12Rgb(std::string_view name, std::int32_t imageType, const Placement& placed,
                         std::array<std::int32_t, 3> bands, std::string_view remapText,
                         std::string_view colourText) {
  DrawingRecord drawing;
  drawing.threeBand = true;
  ImageRecord& record = *drawing.record;
  if (imgOpenRgb(record, name, imageType, bands[0], bands[1], bands[2], kind_display, remapText,
                 colourText) != 1 ||
      qlstub_a(record, 1) < 0)
    return -1;
  // As in the one-band form, the closing call comes between the drawing and the release of the
  // record; the second argument is 1 here and 0 there.
  const int result = draw_placed(record, placed, DisplayMode::normal, true);
  (void)qlstub_b(record, 1);
  return result;
}

void install_block_display() {
  // Imagine cell layers open as an empty record that nothing of a canvas can show.
  ImageDriver imagine;
  imagine.open = [](ImageRecord& record, std::string_view, std::int32_t, std::int32_t,
                    std::int32_t imageType) {
    // The type must be stored even though no data is opened, because the drawing routine chooses
    // its block loop from the record and not from the caller's argument.
    record.imageType = imageType;
    return imgAllocGridState(record);
  };
  imagine.openRgb = [](ImageRecord& record, std::string_view, std::int32_t, std::int32_t,
                       std::int32_t, std::int32_t, std::int32_t imageType) {
    record.imageType = imageType;
    return imgAllocGridState(record);
  };
  install_image_driver(imagine_image_type, imagine);
  BlockDisplay& display = block_display();
  display.one_band = [](std::string_view name, std::int32_t imageType, const Placement& placed,
                        DisplayMode mode, std::int32_t band, std::string_view remapText,
                        std::string_view colourText) {
    // The original type number is passed on unchanged, so the open step sees the same value that
    // selected the case.
    switch (imageType) {
      case grid_image_type:
        return imgBlockDisplay10(name, imageType, placed, mode, band, remapText, colourText);
      case adrg_image_type:
        return imgBlockDisplay13(name, imageType, placed, mode, band, remapText, colourText);
      case imagine_image_type:
        return imgBlockDisplay12(name, imageType, placed, mode, band, remapText, colourText);
      // A type without a block drawing gives the same -1 as a failed drawing, and no record is
      // opened for it.
      default: return -1;
    }
  };
  display.three_bands = [](std::string_view name, std::int32_t imageType, const Placement& placed,
                           std::array<std::int32_t, 3> bands, std::string_view remapText,
                           std::string_view colourText) {
    switch (imageType) {
      case grid_image_type:
        return imgBlockDisplay10Rgb(name, imageType, placed, bands, remapText, colourText);
      case adrg_image_type:
        return imgBlockDisplay13Rgb(name, imageType, placed, bands, remapText, colourText);
      case imagine_image_type:
        return imgBlockDisplay12Rgb(name, imageType, placed, bands, remapText, colourText);
      default: return -1;
    }
  };
}

}  // namespace zor::images
