// The three-band open of grid stacks and the driver of image type 10.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "display/images/drivers/grid_images.h"
#include "display/images/drivers/grid_rows.h"
#include "display/images/drivers/grid_values.h"
#include "display/images/record/allocation.h"
#include "platform/vkbase/messages.h"
#include "platform/vkgridio/cells/cell_layers.h"
#include "platform/vkgridio/remaps/remaps.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

/// Stretch factors and remap tops of a band: 255 for RGB; 359 and 360 for hue, 99 and 100 for
/// saturation and value.
struct BandScale {
  // Levels that imgSetGridStretch spreads the band's minimum to maximum over.
  double stretch;
  // Highest output value asked of the equal-area remap in set_up_band; for HSV it is one more than
  // the stretch.
  std::int32_t top;
};
BandScale scale_of(ColourModel model, std::size_t band) {
  if (model == ColourModel::rgb) return {255, 255};
  return band == 0 ? BandScale{359, 360} : BandScale{99, 100};
}

// Opens the wanted members as bands 0 to 2, then takes the block size from the first band and the
// extent and cell size from the stack itself. The numbers in `wanted` count from 1 and must
// already be checked against `members`. On failure the handles opened so far stay in the state,
// where the close can find them.
int open_members(ImageRecord& record, std::string_view stack,
                 const std::vector<std::string>& members,
                 const std::array<std::int32_t, 3>& wanted) {
  GridWindowState& g = *record.gridState;
  for (std::size_t b = 0; b < 3; ++b) {
    const auto opened = gridio::CellLyrOpen(members[static_cast<std::size_t>(wanted[b] - 1)]);
    if (!opened) return -1;
    g.layerHandles[b] = opened->handle;
    g.bandHeaders[b] = opened->header;
    g.bandCellTypes[b] = opened->header.type;
  }
  if (const auto block = gridio::CellLyrBlockSize(g.layerHandles[0])) {
    g.blockColumns = block->columns;
    g.blockRows = block->rows;
  }
  // Extent and cell size are taken together or not at all: open_stack divides one by the other to
  // get the image size.
  const auto extent = gridio::GenStackBnd(stack);
  const auto cell = gridio::GenStackCellSize(stack);
  if (extent && cell) {
    g.extent = *extent;
    g.cellX = cell->x;
    g.cellY = cell->y;
  } else {
    g.extent = {};
  }
  return 1;
}

/// Statistics, stretch and equal-area remap of band `b`; -1 after its message.
int set_up_band(ImageRecord& record, const std::string& member, std::size_t b) {
  GridWindowState& g = *record.gridState;
  gridio::CellStatistics stats;
  if (gridio::StaGetDbl(g.layerHandles[b], stats) != 0) {
    raster::imgInform(fmt::format("Unable to read STA file for {}\n", member));
    return -1;
  }
  GridStatistics& s = g.bandStatistics[b];
  s = {stats.minimum, stats.maximum, stats.mean, stats.deviation, 0};
  // Values outside 0..255 cannot serve as colour components as they stand. The test needs the
  // measured range, so it comes before the linear remap replaces that range below.
  if (s.minimum < 0 || s.maximum > 255) g.direct = false;
  // The linear remap shows two deviations either side of the mean: mean 100 and deviation 60 give
  // -20..220. A negative deviation keeps the measured minimum and maximum.
  if (g.remapKind == RemapKind::linear && s.deviation >= 0) {
    s.minimum = s.mean - 2 * s.deviation;
    s.maximum = s.mean + 2 * s.deviation;
  }
  const BandScale scale = scale_of(g.colourModel, b);
  // This may also put the range in order, so it has to come before the equal-area remap is given
  // the minimum and maximum.
  imgSetGridStretch(s, scale.stretch);
  if (g.remapKind != RemapKind::equal_area) return 1;
  GridRemap& remap = g.bandRemaps[b];
  remap.handle = gridio::RMPEqualInit(member, 0, scale.top, 0, s.minimum, s.maximum);
  if (remap.handle < 0) {
    INFORM("Could not initialize transformation");
    return -1;
  }
  remap.access = gridio::RMPAccessType(remap.handle);
  // A lookup table and its value range are fetched only for a remap that is read by table; other
  // access types keep just the handle.
  if (remap.access == gridio::remap_by_table) {
    remap.lookup = gridio::RMPLookupTable(remap.handle);
    gridio::RemapInformation information;
    if (gridio::RMPInformation(remap.handle, information) == 0) {
      remap.tableMinimum = static_cast<std::int32_t>(information.minimum);
      remap.tableMaximum = static_cast<std::int32_t>(information.maximum);
    }
  }
  return 1;
}

/// Step 11: the value ranges of the three bands.
int set_up_ranges(ImageRecord& record) {
  GridWindowState& g = *record.gridState;
  ColourTable& table = record.colourTable;
  if (g.direct && g.remapKind == RemapKind::identity) {
    table.count = 0;
    table.bandStretchLow = {0, 0, 0};
    table.bandStretchHigh = {255, 255, 255};
    table.bandStretchScale = {0, 0, 0};
    return 1;
  }
  if (g.direct && g.remapKind == RemapKind::linear) {
    for (std::size_t b = 0; b < 3; ++b) {
      const GridStatistics& s = g.bandStatistics[b];
      // The first clamp brings the double near the byte range so that the cast to an integer is
      // defined; the second cuts it to 0..255. 1e12 becomes 256 and then 255, and -20 becomes -1
      // and then 0.
      const auto clamped = [](double v) {
        return std::clamp(static_cast<std::int32_t>(std::clamp(v, -1.0, 256.0)), 0, 255);
      };
      const std::int32_t low = clamped(s.minimum);
      const std::int32_t high = std::max(clamped(s.maximum), low);
      table.bandStretchLow[b] = low;
      table.bandStretchHigh[b] = high;
      // A flat range takes scale 1 instead of dividing by zero. For 0..220 the scale is 255 / 220,
      // about 1.16.
      table.bandStretchScale[b] =
          high == low ? 1.0F : static_cast<float>(255.0 / double(high - low));
    }
    return 1;
  }
  // Direct bands with another remap, such as equal-area, also arrive here. Clearing the flag makes
  // open_stack choose 32-bit cells.
  g.direct = false;
  const auto grey = imgGreyTable();
  if (!grey) return -1;
  table.red = grey->red;
  table.green = grey->green;
  table.blue = grey->blue;
  // One no-data entry and 256 grey values: value v has entry v + 1, so 255 lands on entry 256.
  table.count = 257;
  table.minValue = 0;
  table.maxValue = 255;
  table.firstEntry = 1;
  table.kind = ColourKind::grey;
  table.specialEntry = table.outsideEntry = 0;
  return 1;
}

// The order matters: the layers give the cell types, these settle the remap kind and `direct`, the
// bands then use both and may clear `direct`, and only after the ranges is the cell depth certain.
// A failure at any step returns -1 with the layers still open.
int open_stack(ImageRecord& record, std::string_view stack, const std::vector<std::string>& members,
               const std::array<std::int32_t, 3>& wanted) {
  GridWindowState& g = *record.gridState;
  if (open_members(record, stack, members, wanted) == -1) return -1;
  record.imageType = grid_image_type;
  // Adding 0.5 rounds to the nearest whole cell: an extent of 99.9 with cells of 10 gives 10.49,
  // so 10 columns.
  const double columns = g.cellX > 0 ? (g.extent.xmax - g.extent.xmin) / g.cellX + 0.5 : 0;
  const double rows = g.cellY > 0 ? (g.extent.ymax - g.extent.ymin) / g.cellY + 0.5 : 0;
  // The limits keep the cast within 32 bits; a size below one cell, too large or not a number
  // becomes 0.
  record.columns = columns >= 1 && columns < 2147483647.0 ? static_cast<std::int32_t>(columns) : 0;
  record.rows = rows >= 1 && rows < 2147483647.0 ? static_cast<std::int32_t>(rows) : 0;
  // The widening comes before the multiplication, so four times a large column count does not
  // overflow 32 bits.
  if (!allocate(record.rowBuffer, static_cast<std::size_t>(record.columns) * 4)) return -1;
  // Counts the members of the whole stack, not just the three drawn.
  record.bands = static_cast<std::int32_t>(members.size());
  ColourTable& table = record.colourTable;
  table.count = 0;
  table.stretchScale = 0;
  table.bandStretchScale = {0, 0, 0};
  g.colourModel = record.colourText.starts_with("HSV") ? ColourModel::hsv : ColourModel::rgb;
  std::string remapName;
  g.wrap = imgParseRemapText(record.remapText, remapName);
  g.remapKind = imgRemapKind(remapName);
  // imgRemapKind gives `table` for a name it does not know, so any such name draws a stack with
  // the linear stretch.
  if (g.remapKind == RemapKind::table) g.remapKind = RemapKind::linear;
  // Starts true for RGB and from here on is only cleared, by floating-point cells, by statistics
  // outside 0..255 or by the choice of the grey table.
  g.direct = g.colourModel == ColourModel::rgb;
  if (std::any_of(g.bandCellTypes.begin(), g.bandCellTypes.end(),
                  [](gridio::CellType t) { return t == gridio::CellType::floating; })) {
    // Floating-point bands get the linear stretch in place of the equal-area remap.
    if (g.remapKind == RemapKind::equal_area) g.remapKind = RemapKind::linear;
    g.direct = false;
  }
  for (std::size_t b = 0; b < 3; ++b)
    if (set_up_band(record, members[static_cast<std::size_t>(wanted[b] - 1)], b) == -1) return -1;
  if (set_up_ranges(record) == -1) return -1;
  // Bytes only where the values are shown as they are: a colour index of 256, or a full component
  // after HSV, would meet the no-data byte 255.
  const bool bytes =
      g.direct && std::all_of(g.layerHandles.begin(), g.layerHandles.end(),
                              [](std::int32_t h) { return gridio::CellLyr8BitAccessOK(h); });
  record.bitsPerSample = bytes ? 8 : 32;
  // The layers must deliver the same cell width that the row reader installed below expects.
  if (bytes)
    for (const std::int32_t h : g.layerHandles)
      static_cast<void>(gridio::CellLyrSetAccessDepth(h, 8));
  record.readRow = bytes ? imgReadGridRowRgb8 : imgReadGridRowRgb32;
  return 1;
}

// Frees the remap channels, closes the layers and resets each handle to -1, so a second call
// closes no layer twice.
void close_layers(ImageRecord& record) {
  GridWindowState& g = *record.gridState;
  for (std::size_t b = 0; b < 3; ++b) {
    // The comparison depends on the order of the RemapKind enumerators: kinds that own a channel
    // must come after `linear`.
    if (g.remapKind > RemapKind::linear && g.bandRemaps[b].handle >= 0)
      gridio::RMPChannelFree(g.bandRemaps[b].handle);
    g.bandRemaps[b] = {};
    if (g.layerHandles[b] >= 0) gridio::CellLyrClose(g.layerHandles[b]);
    g.layerHandles[b] = -1;
  }
  gridio::WindowClear();
}

// Tells a stack from a single grid: opening a stack sets the record's own handle to -1 and keeps
// its layers in the state. Bands open in order, so without band 0 none is open.
bool is_stack_drawing(const ImageRecord& record) {
  return record.gridState && record.handle < 0 && record.gridState->layerHandles[0] >= 0;
}

}  // namespace

// Refuses member numbers outside 1 to the member count before any layer is opened.
int imgOpenGridStackRgb(ImageRecord& record, std::string_view name, std::int32_t red,
                        std::int32_t green, std::int32_t blue, std::int32_t /*kind*/) {
  if (!record.gridState && imgAllocGridState(record) == -1) return -1;
  record.gridState->editGrid = false;
  imgGridLibraryInit();
  auto members = gridio::GenStackNamesRead(name);
  const std::array wanted{red, green, blue};
  if (!members || members->empty() ||
      std::any_of(wanted.begin(), wanted.end(),
                  [&](std::int32_t m) { return m < 1 || m > std::ssize(*members); }))
    return -1;
  // Must precede open_stack: if a later band fails to open, its -1 tells close_layers that there
  // is nothing to close.
  record.gridState->layerHandles = {-1, -1, -1};
  record.handle = -1;
  const int opened = open_stack(record, name, *members, wanted);
  // The names are needed until here, since set_up_band passes them to the remap and to its
  // message.
  gridio::StackNamesFree(*members);
  imgGridStackHook();
  return opened;
}

// A suggestion of values or runs is accepted, but either way the three layers are set to read by
// values. A failure part way leaves the earlier layers already set.
int imgSetGridStackIoMode(ImageRecord& record) {
  if (!record.gridState) return -1;
  GridWindowState& g = *record.gridState;
  const auto suggestion = gridio::SuggestIOmode(g.layerHandles);
  if (!suggestion ||
      (suggestion->mode != gridio::io_by_values && suggestion->mode != gridio::io_by_runs))
    return -1;
  g.runIo = false;
  for (const std::int32_t h : g.layerHandles)
    if (gridio::CellLyrSetIO(h, gridio::io_by_values) < 0) return -1;
  return 1;
}

void imgCloseGridStackRgb(ImageRecord& record) {
  if (!record.gridState) return;
  // While the edit flag is set, a close only clears it and leaves the layers open; the next close
  // releases them.
  if (record.gridState->editGrid) {
    record.gridState->editGrid = false;
    return;
  }
  close_layers(record);
}

void install_grid_images() {
  ImageDriver driver;
  driver.open = [](ImageRecord& record, std::string_view path, std::int32_t band, std::int32_t kind,
                   std::int32_t) { return imgOpenGrid(record, path, band, kind); };
  driver.openRgb = [](ImageRecord& record, std::string_view path, std::int32_t red,
                      std::int32_t green, std::int32_t blue, std::int32_t kind, std::int32_t) {
    return imgOpenGridStackRgb(record, path, red, green, blue, kind);
  };
  driver.close = [](ImageRecord& record) {
    // One driver serves both kinds of drawing, so the close has to pick the function that matches
    // how the record was opened.
    if (is_stack_drawing(record))
      imgCloseGridStackRgb(record);
    else
      imgCloseGrid(record);
  };
  driver.setWindow = [](ImageRecord& record) {
    return imgSetGridWindow(record, record.firstColumn, record.firstRow, record.windowColumns,
                            record.windowRows);
  };
  install_image_driver(grid_image_type, driver);
}

}  // namespace zor::images
