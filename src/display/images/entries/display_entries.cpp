/*
 * Turns a request to display or plot an image into a placed, opened and drawn one. The entry
 * points place the request through its transformation, choose between blocks, rows and strips of
 * rows, and reduce the drawing's answer to an entry status. Below them, imgDisplayImage(),
 * imgPlotImage() and their three-band forms own one image record each: they open it, run the
 * shared steps of draw_opened() or plot_opened(), and release it. Those steps go in a fixed order:
 * depth, window, buffers, colours, stage routines, then rows. Internal answers stay finer than the
 * statuses because the choice to retry in one band depends on them.
 */
#include "display/images/entries/display_entries.h"

#include <memory>

#include "display/images/colours/colour_allocation.h"
#include "display/images/colours/conversion.h"
#include "display/images/colours/value_mapping.h"
#include "display/images/entries/plot_rows.h"
#include "display/images/rows/display_rows.h"
#include "platform/vkbase/messages.h"
#include "raster/information/image_types.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

using raster::ImageType;

constexpr std::string_view rotation_message =
    "Cannot display image %1% because the map transformation involves rotation.";
constexpr std::string_view plot_rotation_message =
    "Cannot plot image %1% because the map transformation involves rotation.";
constexpr std::string_view grid_rotation_message =
    "Cannot display grid %1% because the map transformation involves rotation.";
// Compared with the placement's device cells per grid cell, so 0.1 means ten grid cells to a
// device cell.
constexpr double finest_block_scale = 0.1;
constexpr double widest_strip_cells = 20480;

bool is_block_type(std::int32_t type) {
  return type == static_cast<std::int32_t>(ImageType::grid) ||
         type == static_cast<std::int32_t>(ImageType::imagine) ||
         type == static_cast<std::int32_t>(ImageType::adrg);
}

// Strips trailing blanks and NULs, so that padded text from a fixed-length buffer is measured and
// passed on by its real content. Leading blanks stay.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
    text.remove_suffix(1);
  return text;
}

bool texts_fit(const ImageRequest& request) {
  return trimmed(request.name).size() <= image_text_limit &&
         trimmed(request.remapText).size() <= image_text_limit &&
         trimmed(request.colourText).size() <= image_text_limit;
}

/// The placement, or the rotation message and nothing.
std::optional<Placement> place(const ImageRequest& request, std::string_view message) {
  Placement placed;
  // Any answer but 0 is reported as a rotation; callers turn the empty result into the status
  // rotated.
  if (IMGSCL(request.transform, request.window, placed) != 0) {
    NONFTL(message, trimmed(request.name));
    return std::nullopt;
  }
  return placed;
}

// Folds -1, damaged_rows and refused_file into not_drawn. Call falls_back() on the raw result
// first, since the difference is lost here.
int status_of(int result) { return result < 0 ? not_drawn : drawn; }

/// Whether a three-band drawing that answered `result` is tried again in one band: not when
/// damaged rows stopped it, which would draw the same image over the rows it had drawn, nor when
/// its file was refused (refused_file), which one band would only refuse again.
bool falls_back(int result) { return result == -1; }

int one_band_row(const ImageRequest& r, const Placement& p, DisplayMode mode) {
  if (!texts_fit(r)) return not_drawn;
  return status_of(imgDisplayImage(trimmed(r.name), r.imageType, p, mode, r.band,
                                   trimmed(r.remapText), trimmed(r.colourText)));
}

/// The result of imgDisplayImageRgb().
int three_band_row(const ImageRequest& r, const Placement& p) {
  // Answers -1, which falls_back() accepts, but the one-band attempt that follows makes the same
  // check and ends as not_drawn.
  if (!texts_fit(r)) return -1;
  return imgDisplayImageRgb(trimmed(r.name), r.imageType, p, r.bandParameters, trimmed(r.remapText),
                            trimmed(r.colourText));
}

int one_band_block(const ImageRequest& r, const Placement& p, DisplayMode mode) {
  // An empty std::function throws when called, so a block display that is not installed has to be
  // caught here.
  if (!texts_fit(r) || !block_display().one_band) return not_drawn;
  return status_of(block_display().one_band(trimmed(r.name), r.imageType, p, mode, r.band,
                                            trimmed(r.remapText), trimmed(r.colourText)));
}

int three_band_block(const ImageRequest& r, const Placement& p) {
  if (!texts_fit(r) || !block_display().three_bands) return not_drawn;
  return status_of(block_display().three_bands(trimmed(r.name), r.imageType, p, r.bandParameters,
                                               trimmed(r.remapText), trimmed(r.colourText)));
}

// Values outside 0 to 3 become the normal mode, which keeps the cast within the enumerators'
// range.
DisplayMode mode_of(std::int32_t value) {
  return value >= 0 && value <= 3 ? static_cast<DisplayMode>(value) : DisplayMode::normal;
}

enum class Depth { bits8, bits16, bits32 };
// Depths between the steps go up to the next one: 4 bits count as 8, and 24 bits count as 32.
Depth depth_of(const ImageRecord& record) {
  if (record.bitsPerSample <= 8) return Depth::bits8;
  return record.bitsPerSample <= 16 ? Depth::bits16 : Depth::bits32;
}

template <class Slot>
Slot by_depth(const ImageRecord& record, Slot eight, Slot sixteen, Slot thirty_two) {
  switch (depth_of(record)) {
    case Depth::bits8: return eight;
    case Depth::bits16: return sixteen;
    default: return thirty_two;
  }
}

// The flag alone is not enough: the image must also be RLC, TIFF or grid. For these imgSetStages()
// replaces the convert routine chosen by depth.
bool reads_output_columns(const ImageRecord& record) {
  const auto type = record.imageType;
  return record.directColumns && (type == static_cast<std::int32_t>(ImageType::rlc) ||
                                  type == static_cast<std::int32_t>(ImageType::tiff) ||
                                  type == static_cast<std::int32_t>(ImageType::grid));
}

/// The convert stage of one band: raw copies for quantised and transparent 1-bit rows, packed
/// colour pixels to the display's pixels, else the pixel table.
RecordSlot convert_of(const ImageRecord& record, bool transparent, bool raw) {
  // Packed colour pixels have no pixel table: on a display without a quantiser they become the
  // display's pixels directly.
  const bool packed = (record.imageType == static_cast<std::int32_t>(ImageType::sun_raster) &&
                       record.bitsPerSample >= 24) ||
                      (record.imageType == graphics_file_image && record.colourTable.count < 1);
  // Tested first, because the by-depth routines at the end would otherwise take packed pixels for
  // indices. With raw set, packed pixels go on as copies for the quantiser.
  if (packed && !raw) return imgConvPackedRgb;
  if (record.bitsPerSample == 1 && transparent) return imgConvRaw8;
  if (raw) return by_depth(record, imgConvRaw8, imgConvRaw16, imgConvRaw32);
  return by_depth(record, imgConvIdx8, imgConvIdx16, imgConvIdx32);
}

/// The drawing's steps after the open, common to one and three bands; 1, -1 or damaged_rows.
int draw_opened(ImageRecord& record, const Placement& placed, DisplayMode mode, bool threeBand) {
  if (imgSetDisplayDepth(record) == -1) return -1;
  // An image wholly outside the window is a success, not a failure, so it answers 1 and no buffers
  // are allocated for it.
  if (imgSetWindow(record, record.imageType, placed) == -1) return 1;  // nothing visible
  const bool transparent = mode == DisplayMode::transparent;
  if (threeBand) {
    // The conditions run left to right and stop at the first failure, so the colours are worked
    // out only once all the row buffers exist. The caller releases whatever was allocated by then.
    if (imgAllocPlaneRows(record) == -1 || imgAllocIndexRowsRgb(record, 's') == -1 ||
        imgAllocDisplayRow(record) == -1 || imgGreyLevelsRgb(record, false, transparent) == -1)
      return -1;
    (void)imgSetStagesRgb(record);
  } else {
    if (imgAllocSampleRows(record) == -1 || imgAllocIndexRows(record, 's') == -1 ||
        imgAllocDisplayRow(record) == -1 || imgGreyLevels(record, false, transparent) == -1)
      return -1;
    (void)imgSetStages(record, transparent);
  }
  // Comes after the stages are set, because the rows that follow run through the routines stored
  // in the record.
  imgStartRows(record);
  if (imgDisplayRows(record, placed.sx, placed.sy, mode) == -1) {
    raster::imgInform("Error in image file data\n");
    // Kept apart from -1 so that a three-band drawing stopped midway is not drawn over in one
    // band.
    return damaged_rows;
  }
  return 1;
}

/// The plot's steps after the open; 1, -1 or damaged_rows.
int plot_opened(ImageRecord& record, const Placement& placed, std::int32_t deviceHeight,
                bool threeBand) {
  imgSetPlotDepth(record);
  if (imgSetWindow(record, record.imageType, placed) == -1) return 1;  // nothing visible
  // Holds what imgGreyLevels() answers for one band, which plot_kind() later compares with grey.
  // Three bands leave it at 0.
  int kind = 0;
  if (threeBand) {
    if (imgAllocPlaneRows(record) == -1 || imgAllocIndexRowsRgb(record, 'p') == -1 ||
        imgAllocPlotRow(record) == -1 || imgGreyLevelsRgb(record, false, 0) == -1)
      return -1;
    (void)imgSetStagesRgb(record);
  } else {
    if (imgAllocSampleRows(record) == -1 || imgAllocIndexRows(record, 'p') == -1 ||
        imgAllocPlotRow(record) == -1)
      return -1;
    // Transparency is passed as off here and to the stages, because imgPlotImage() has already
    // refused that mode.
    kind = imgGreyLevels(record, false, 0);
    if (kind == -1) return -1;
    (void)imgSetStages(record, false);
  }
  imgStartRows(record);
  if (imgPlotRows(record, placed.sx, placed.sy, deviceHeight, kind, threeBand) == -1) {
    raster::imgInform("Error in image file data\n");
    return damaged_rows;
  }
  return 1;
}

}  // namespace

// Returned by reference so that an installer can fill the two slots in place; the object lives for
// the whole run.
BlockDisplay& block_display() {
  static BlockDisplay display;
  return display;
}

int IMGDSP(const ImageRequest& request) {
  return is_block_type(request.imageType) ? GRDDSP(request) : ROWDSP(request);
}

int ROWDSP(const ImageRequest& request) {
  const auto placed = place(request, rotation_message);
  if (!placed) return rotated;
  // In a one-band request the first band parameter is the display mode, not a band; the band
  // itself comes from request.band.
  if (!request.threeBand) return one_band_row(request, *placed, mode_of(request.bandParameters[0]));
  const int result = three_band_row(request, *placed);
  // The retry uses the normal mode, because the first parameter holds the red band here and would
  // be misread as a mode.
  return falls_back(result) ? one_band_row(request, *placed, DisplayMode::normal)
                            : status_of(result);
}

int IMGPLT(const ImageRequest& request, std::int32_t deviceHeight) {
  const auto placed = place(request, plot_rotation_message);
  if (!placed) return rotated;
  // Checked once for both attempts, since the plotting calls below do not measure the texts
  // themselves.
  if (!texts_fit(request)) return not_drawn;
  const auto name = trimmed(request.name);
  const auto remap = trimmed(request.remapText);
  const auto colours = trimmed(request.colourText);
  const auto one_band = [&](DisplayMode mode) {
    return status_of(imgPlotImage(name, request.imageType, *placed, deviceHeight, mode,
                                  request.band, remap, colours));
  };
  if (!request.threeBand) {
    DisplayMode mode = mode_of(request.bandParameters[0]);
    // imgPlotImage() answers -1 for the transparent mode, so it is changed to opaque, with a
    // notice, before the call.
    if (mode == DisplayMode::transparent) {
      INFORM("TRANSPARENT mode not supported for plotting");
      INFORM("Plotting image in OPAQUE mode");
      mode = DisplayMode::opaque;
    }
    return one_band(mode);
  }
  const int result = imgPlotImageRgb(name, request.imageType, *placed, deviceHeight,
                                     request.bandParameters, remap, colours);
  return falls_back(result) ? one_band(DisplayMode::normal) : status_of(result);
}

int GRDDSP(const ImageRequest& request) {
  const auto placed = place(request, grid_rotation_message);
  if (!placed) return rotated;
  // Both axes must be finer than the limit for strips. The negated form also sends a scale that is
  // not a number to the block display.
  if (!(placed->sx < finest_block_scale && placed->sy < finest_block_scale)) return BLKDSP(request);
  const std::int32_t columns = placed->deviceColumns;
  // Limits a strip to 20480 grid cells across. With sx = 0.0625 and 2000 device columns the window
  // spans 32000 cells, so a strip is 0.0625 * 20480 = 1280 columns wide and the image takes two
  // strips, of 1280 and 720.
  std::int32_t strip = columns / double{placed->sx} <= widest_strip_cells
                           ? columns
                           : static_cast<std::int32_t>(placed->sx * widest_strip_cells);
  strip = std::min(strip, columns);
  // A placement without rows or columns counts as drawn. The loop below also needs a strip of at
  // least one column to advance.
  if (strip < 1 || placed->deviceRows < 1) return drawn;
  if (strip >= columns) return BLKDSP(request);
  int status = drawn;
  for (std::int32_t left = 0; left < columns; left += strip) {
    ImageRequest part = request;
    const std::int32_t x0 = placed->outputX + left;
    // Window bounds are inclusive, hence the - 1. In the example above, with outputX = 0, the
    // second strip runs from 1280 to 1280 + 720 - 1 = 1999.
    part.window = {x0, placed->outputY, x0 + std::min(strip, columns - left) - 1,
                   placed->outputY + placed->deviceRows - 1};
    // Each strip is a drawing of its own: it is placed again with the same transformation, opens
    // the image anew and decides by itself whether to fall back to one band.
    const int result = ROWDSP(part);
    // The first failure is the drawing's answer; the other strips are still drawn.
    if (status == drawn) status = result;
  }
  return status;
}

int BLKDSP(const ImageRequest& request) {
  // Other types draw nothing here and count as drawn; IMGDSP() sends them to ROWDSP() instead.
  if (!is_block_type(request.imageType)) return drawn;
  const auto placed = place(request, rotation_message);
  if (!placed) return rotated;
  if (!request.threeBand)
    return one_band_block(request, *placed, mode_of(request.bandParameters[0]));
  // Three bands get up to three attempts: by blocks, then by rows, and last one band by blocks.
  // Damaged rows or a refused file in the second attempt end the sequence.
  if (three_band_block(request, *placed) == drawn) return drawn;
  const int result = three_band_row(request, *placed);
  return falls_back(result) ? one_band_block(request, *placed, DisplayMode::normal)
                            : status_of(result);
}

int imgPlotImage(std::string_view name, std::int32_t imageType, const Placement& placed,
                 std::int32_t deviceHeight, DisplayMode mode, std::int32_t band,
                 std::string_view remapText, std::string_view colourText) {
  if (mode == DisplayMode::transparent) return -1;
  auto record = std::make_unique<ImageRecord>();
  int result = -1;
  // A colour specification that cannot be applied fails the plot, whereas imgDisplayImage()
  // carries on in the normal mode.
  if (imgOpen(*record, name, imageType, band, kind_plot, remapText, colourText) != -1 &&
      imgApplyMonoSpec(*record, mode, colourText) != -1)
    result = plot_opened(*record, placed, deviceHeight, false);
  // Reached whether the open, the specification or the drawing failed, so a record that was opened
  // only in part is released as well.
  imgRelease(*record);
  return result;
}

int imgPlotImageRgb(std::string_view name, std::int32_t imageType, const Placement& placed,
                    std::int32_t deviceHeight, std::array<std::int32_t, 3> bands,
                    std::string_view remapText, std::string_view colourText) {
  auto record = std::make_unique<ImageRecord>();
  int result = imgOpenRgb(*record, name, imageType, bands[0], bands[1], bands[2], kind_plot,
                          remapText, colourText);
  // An answer other than 1 is passed on unchanged, which lets refused_file reach falls_back() in
  // IMGPLT().
  if (result == 1) result = plot_opened(*record, placed, deviceHeight, true);
  imgReleaseRgb(*record);
  return result;
}

int imgDisplayImage(std::string_view name, std::int32_t imageType, const Placement& placed,
                    DisplayMode mode, std::int32_t band, std::string_view remapText,
                    std::string_view colourText) {
  auto record = std::make_unique<ImageRecord>();
  int result = -1;
  if (imgOpen(*record, name, imageType, band, kind_display, remapText, colourText) != -1) {
    // The drawing goes on with the changed mode, so a failed specification also switches off
    // transparency for the stages and rows.
    if (imgApplyMonoSpec(*record, mode, colourText) == -1) mode = DisplayMode::normal;
    result = draw_opened(*record, placed, mode, false);
  }
  imgRelease(*record);
  return result;
}

int imgDisplayImageRgb(std::string_view name, std::int32_t imageType, const Placement& placed,
                       std::array<std::int32_t, 3> bands, std::string_view remapText,
                       std::string_view colourText) {
  auto record = std::make_unique<ImageRecord>();
  int result = imgOpenRgb(*record, name, imageType, bands[0], bands[1], bands[2], kind_display,
                          remapText, colourText);
  if (result == 1) result = draw_opened(*record, placed, DisplayMode::normal, true);
  imgReleaseRgb(*record);
  return result;
}

int imgSetStages(ImageRecord& record, bool transparent) {
  // An external remap that is not enabled for the band counts as none, and the stretch already in
  // the record stays.
  const bool external_remap =
      imgBandRemapIsExternal(record.bandRemap.name.c_str()) && record.bandRemap.remaps[0].enabled;
  const bool external_colours = imgColourTableIsExternal(record.colourTable.name.c_str());
  if (external_remap)
    record.deepStretch = by_depth(record, imgRemapBand8, imgRemapBand16, imgRemapBand32);
  else if (record.deepStretch == nullptr)
    record.deepStretch = imgRemapNone;
  if (external_colours)
    record.colourLookup = by_depth(record, imgLookupWindow8, imgLookupWindow16, imgLookupWindow32);
  else if (record.colourLookup == nullptr)
    record.colourLookup = imgLookupNone;

  // Raw samples are needed in two cases: transparent 1-bit rows, and records whose colours the
  // quantiser settles later.
  const bool raw = (record.bitsPerSample == 1 && transparent) || record.quantise;
  record.convert = convert_of(record, transparent, raw);

  // Has to follow the choices above, as it overrides them. Grids lose both the remap and the
  // lookup; RLC and TIFF switch to the converted variants only where the remap or colour table is
  // external, and otherwise keep what was set.
  if (reads_output_columns(record)) {
    record.convert = raw ? imgConvNone : imgConvIdxInPlace;
    if (record.imageType == static_cast<std::int32_t>(ImageType::grid)) {
      record.deepStretch = imgRemapNone;
      record.colourLookup = imgLookupNone;
    } else {
      if (external_remap) record.deepStretch = imgRemapBandConverted;
      if (external_colours) record.colourLookup = imgLookupWindowConverted;
    }
  }
  return 1;
}

int imgSetStagesRgb(ImageRecord& record) {
  const BandRemap& remap = record.bandRemap;
  // One enabled band is enough to install the three-band remap routine.
  const bool any_enabled =
      remap.remaps[0].enabled || remap.remaps[1].enabled || remap.remaps[2].enabled;
  if (imgBandRemapIsExternal(remap.name.c_str()) && any_enabled)
    record.deepStretch = by_depth(record, imgRemapRgb8, imgRemapRgb16, imgRemapRgb32);
  else if (record.deepStretch == nullptr)
    record.deepStretch = imgRemapNone;
  // Set without regard to what the record held, unlike the stretch above: three-band rows go
  // through no colour table lookup.
  record.colourLookup = imgLookupNone;
  // Only TIFF skips the conversion here, while the one-band stages also treat RLC and grid rows
  // specially.
  record.convert =
      record.directColumns && record.imageType == static_cast<std::int32_t>(ImageType::tiff)
          ? imgConvNone
          : by_depth(record, imgConvPlanes8, imgConvPlanes16, imgConvPlanes32);
  return 1;
}

}  // namespace zor::images
