/*
 * Opens grids for display, from the grid library or from memory, and settles how cell values
 * become colours. A grid file goes through layer, statistics, remap and colours in that order,
 * since each step may change the remap kind or the range that the next one reads. A linear grey
 * grid within 0..255 ends without a colour table and is stretched directly. After the open come
 * the I/O mode and the window, then rows through the reader left in the record, then the close.
 * Whether a memory grid is open is one flag for the whole process, and the window and close calls
 * branch on it.
 */
#include "display/images/drivers/grid_images.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "display/images/colours/mono_spec.h"
#include "display/images/colours/shade_colours.h"
#include "display/images/drivers/grid_rows.h"
#include "display/images/drivers/grid_values.h"
#include "display/images/record/allocation.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "platform/vkgridio/cells/cell_layers.h"
#include "platform/vkgridio/remaps/remaps.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

constexpr std::string_view shade_set_text = "_SHADESET_";
constexpr std::string_view symbol_item = "SYMBOL";

/// What the driver keeps between its calls.
struct GridDriverState {
  // Overwritten by every imgOpenGrid, whichever record it is for, and cleared by imgCloseGrid.
  bool memoryGridOpen = false;
  bool shadeSet = false;
};
GridDriverState& driver_state() {
  static GridDriverState state;
  return state;
}

// These kinds own a channel of the grid library, which imgCloseGrid must free; the others work
// without one.
bool is_remap_channel(RemapKind kind) {
  return kind == RemapKind::equal_area || kind == RemapKind::table ||
         kind == RemapKind::memory_table;
}

/// The lookup table of a remap that answers by table.
void take_remap(GridRemap& remap) {
  remap.access = gridio::RMPAccessType(remap.handle);
  if (remap.access != gridio::remap_by_table) return;
  remap.lookup = gridio::RMPLookupTable(remap.handle);
  gridio::RemapInformation information;
  // Without this information the lookup table stays set, and its bounds keep the values they had.
  if (gridio::RMPInformation(remap.handle, information) != 0) return;
  remap.tableMinimum = static_cast<std::int32_t>(information.minimum);
  remap.tableMaximum = static_cast<std::int32_t>(information.maximum);
}

// Rounds to the nearest whole count, so an extent slightly off a multiple of the cell still fits:
// 299.9999 across by 30 gives 10. A cell size of zero or less, an extent under half a cell, or a
// count too large for 32 bits gives 0.
std::int32_t cells_across(double from, double to, double cell) {
  const double n = cell > 0 ? (to - from) / cell + 0.5 : 0;
  return n >= 1 && n < 2147483647.0 ? static_cast<std::int32_t>(n) : 0;
}

/// The table remap of the remap words: the name to open and whether it is chained behind the
/// layer's value table.
struct TableChoice {
  std::string layer;
  bool chained = false;
};
// Chains when the remap table opens, the item is not VALUE, and the table has both the remap item
// and SYMBOL. The layer is then opened by its bare grid name, because the chain itself finds the
// item through the value table. Otherwise the full name is opened as given.
TableChoice choose_table(std::string_view name, const gridio::GridExpression& expression,
                         std::string_view remapName, std::string_view remapItem) {
  TableChoice choice{std::string(name), false};
  Table table = dabopnC(dabpthC(remapName));
  if (table && expression.item != "VALUE" && DABEXI(*table, remapItem) &&
      DABEXI(*table, symbol_item)) {
    choice.chained = true;
    choice.layer = expression.grid;
  }
  return choice;
}

/// The remap of a one-band grid; a failure falls back after its messages and never fails the open.
void set_up_remap(GridWindowState& g, std::string_view layer, const gridio::GridExpression& expr,
                  std::string_view remapName, std::string_view remapItem, bool chained) {
  GridRemap& remap = g.remap;
  if (g.remapKind == RemapKind::equal_area) {
    // Spreads the statistics' range over 0..255, so read_statistics must have run before.
    remap.handle =
        gridio::RMPEqualInit(layer, 0, 255, 0, g.statistics.minimum, g.statistics.maximum);
    if (remap.handle < 0) {
      INFORM("Could not initialize equal area transformation");
      // The two-deviation stretch was made for grids that were linear at that time, so this
      // fallback keeps the full range from least to greatest.
      g.remapKind = RemapKind::linear;
    }
  } else if (g.remapKind == RemapKind::table) {
    // The chain leads from the cell's VALUE to the item in the grid's value table, then from the
    // remap item in the remap table to SYMBOL.
    const std::string values = dabnamC(dabzorC(expr.grid), TableKind::value).name;
    remap.handle = chained ? gridio::RMPChainInit(values, "VALUE", expr.item, remapName, remapItem,
                                                  symbol_item, gridio::missing_float, 0, 1, 1)
                           : gridio::RMPTableinInit(layer, 0, 1, remapName, remapItem, symbol_item);
    if (remap.handle < 0) {
      INFORM("Remap table %1% does not exist", remapName);
      INFORM("Could not initialize tabular transformation");
      INFORM("Using IDENTITY to display");
      g.remapKind = RemapKind::identity;
    }
  } else if (g.remapKind == RemapKind::memory_table) {
    RangeTable ranges;
    // An empty range table counts as a failure too.
    if (imgRangeTable(ranges) < 1) {
      INFORM("Could not get remap environment");
      g.remapKind = RemapKind::linear;
    } else {
      const std::vector<double> from(ranges.from.begin(), ranges.from.end());
      const std::vector<double> to(ranges.to.begin(), ranges.to.end());
      remap.handle = gridio::RMPMemoInit(from, to, ranges.values);
      if (remap.handle < 0) {
        INFORM("Could not initialize in memory transform");
        g.remapKind = RemapKind::linear;
      }
    }
  }
  // Tested after the fallbacks have changed the kind, so a failed, negative handle does not get
  // here.
  if (is_remap_channel(g.remapKind)) take_remap(remap);
}

/// Whether an entry in use, one of the first `count`, takes a device colour.
void note_device_values(ColourTable& table) {
  // Entries past the count are ignored even if the array still holds them, as happens when
  // shade_set_colours shortens the table.
  const auto used =
      std::min(table.deviceValues.size(), static_cast<std::size_t>(std::max(table.count, 0)));
  table.hasDeviceValues = std::any_of(
      table.deviceValues.begin(), table.deviceValues.begin() + static_cast<std::ptrdiff_t>(used),
      [](int v) { return v >= 0; });
}

// Entry 0 is set aside for special and outside values, and the least value sits at entry 1. The
// arrays are moved out of the map, so anything needed from it must be read before this call.
void install_colours(ColourTable& table, GridColourMap& map) {
  table.count = map.entries();
  table.minValue = map.minimum;
  table.maxValue = map.maximum;
  table.firstEntry = 1;
  table.specialEntry = table.outsideEntry = 0;
  table.kind = map.kind;
  table.red = std::move(map.red);
  table.green = std::move(map.green);
  table.blue = std::move(map.blue);
  table.deviceValues = std::move(map.deviceValues);
  note_device_values(table);
}

/// The shade set's colours; with a memory table shorter than the map, the map follows the table.
int shade_set_colours(ImageRecord& record) {
  GridColourMap map;
  if (imgReadShadeSetColours(map) < 1) return -1;
  const std::int32_t entries = map.entries();
  const std::int32_t low = map.minimum;
  install_colours(record.colourTable, map);
  RangeTable ranges;
  const int held = imgRangeTable(ranges);
  // With 20 entries from value 1 and 5 ranges, the count becomes 6: entry 0 plus entries 1 to 5
  // for values 1 to 5. A negative result from the range table leaves the map whole.
  if (record.gridState->remapKind == RemapKind::memory_table && held >= 0 && held < entries) {
    record.colourTable.count = held + 1;
    record.colourTable.minValue = low;
    record.colourTable.maxValue = low + held - 1;
    // Asked again because the entries cut off may have been the ones with device colours.
    note_device_values(record.colourTable);
  }
  return 1;
}

/// A colour file, named or the grid's own, with its fallback.
int colour_file(ImageRecord& record, std::string_view source, bool named) {
  GridColourMap map;
  if (imgReadColourMap(source, map) < 1) {
    if (named) INFORM("Colormap file %1% not found, using default", source);
    // The record is left naming the colours really used. The source may be a view of this same
    // string, so it must not be read after this assignment.
    record.colourText = named ? "NOMINAL" : "GRAY";
    if (imgReadColourMap(record.colourText, map) < 1) {
      INFORM("Unable to read colors for grid");
      return -1;
    }
  }
  install_colours(record.colourTable, map);
  return 1;
}

int set_up_colours(ImageRecord& record, const gridio::GridExpression& expression) {
  ColourTable& table = record.colourTable;
  table.count = 0;
  table.hasDeviceValues = false;
  table.stretchLow = table.stretchHigh = 0;
  table.stretchScale = 0;
  table.minValue = table.maxValue = table.firstEntry = table.outsideEntry = table.specialEntry = 0;
  driver_state().shadeSet = false;
  // A copy, because colour_file may overwrite the record's text while it still holds a view of the
  // name.
  const std::string text = record.colourText;
  if (imgIsMonoSpec(text)) {
    // A mono spec needs no colour file: the table stays at count 0, and the binary kind rules out
    // the direct stretch.
    record.gridState->remapKind = RemapKind::binary;
    table.kind = ColourKind::colours;
    return 1;
  }
  if (text.starts_with(shade_set_text)) {
    driver_state().shadeSet = true;
    if (shade_set_colours(record) == -1) {
      INFORM("Unable to read colors for grid");
      return -1;
    }
    return 1;
  }
  // A blank first character counts as no name, and the grid's own default is looked up.
  if (text.empty() || text.front() == ' ') {
    record.colourText = imgDefaultColourFile(expression.grid, expression.item);
    return colour_file(record, record.colourText, false);
  }
  return colour_file(record, text, true);
}

/// A linear grid within 0..255 shown in grey is stretched directly, without a colour table.
void direct_stretch(ImageRecord& record, bool zeroOne) {
  ColourTable& table = record.colourTable;
  const GridStatistics& s = record.gridState->statistics;
  release(table.red);
  release(table.green);
  release(table.blue);
  table.count = 0;
  table.minValue = 0;
  table.maxValue = 255;
  // Limited as a double first, since converting a double beyond the range of the integer type is
  // undefined. A value of 300.7 becomes 256 and then 255.
  const auto clamped = [](double v) {
    return std::clamp(static_cast<std::int32_t>(std::clamp(v, -1.0, 256.0)), 0, 255);
  };
  table.stretchLow = clamped(s.minimum);
  table.stretchHigh = std::max(clamped(s.maximum), table.stretchLow);
  // A range of -20 to 220 is cut to 0 to 220 and gives a scale of about 1.159. Equal ends would
  // divide by zero, so they take a scale of 1.
  table.stretchScale =
      table.stretchHigh == table.stretchLow
          ? 1.0F
          : static_cast<float>(255.0 / double(table.stretchHigh - table.stretchLow));
  if (zeroOne) {
    table.stretchLow = 0;
    table.stretchHigh = 1;
    table.stretchScale = 255.0F;
  }
}

/// Opens the layer and reads what it says of itself: steps 8 and 9 of the open.
int open_layer(ImageRecord& record, std::string_view layer, std::string& fullName) {
  GridWindowState& g = *record.gridState;
  const auto opened = gridio::CellLyrOpen(layer);
  if (!opened) {
    // Asks the broadest question first, so the message names the earliest thing that went wrong:
    // no grid, then a bad header, then the cells.
    if (!gridio::CellLyrExists(layer))
      raster::imgInform(fmt::format("Grid {} not found\n", layer));
    else if (!gridio::CellLyrReadHeader(layer))
      raster::imgInform(fmt::format("Grid {} has a damaged header\n", layer));
    else
      raster::imgInform(fmt::format("The cells of grid {} cannot be read\n", layer));
    return -1;
  }
  record.handle = g.layerHandles[0] = opened->handle;
  g.layerHeader = opened->header;
  g.cellType = opened->header.type;
  g.cellX = opened->header.cellX;
  g.cellY = opened->header.cellY;
  if (g.cellType == gridio::CellType::integer && g.layerHeader.storage == gridio::CellStorage::runs)
    static_cast<void>(gridio::CellLyrSetRunIO(record.handle));
  fullName = gridio::CellLyrName(record.handle);
  if (const auto block = gridio::CellLyrBlockSize(record.handle)) {
    g.blockColumns = block->columns;
    g.blockRows = block->rows;
  }
  g.extent = gridio::BndCellRead(fullName).value_or(gridio::CellBox{});
  record.imageType = grid_image_type;
  record.columns = cells_across(g.extent.xmin, g.extent.xmax, g.cellX);
  record.rows = cells_across(g.extent.ymin, g.extent.ymax, g.cellY);
  // Four per column, as the cells may be read 32 bits wide.
  return allocate(record.rowBuffer, static_cast<std::size_t>(record.columns) * 4) ? 1 : -1;
}

/// Steps 10 to 14: statistics, the direct flag, the access depth and the stretch.
int read_statistics(ImageRecord& record, const std::string& fullName, bool& zeroOne) {
  GridWindowState& g = *record.gridState;
  gridio::CellStatistics stats;
  g.direct = true;
  if (gridio::StaGetDbl(record.handle, stats) != 0) {
    raster::imgInform(fmt::format("Unable to read STA file for {}\n", fullName));
    return -1;
  }
  GridStatistics& s = g.statistics;
  s = {stats.minimum, stats.maximum, stats.mean, stats.deviation, 0};
  // Judged on the true range, before the two-deviation stretch below replaces it.
  if (s.minimum < 0 || s.maximum > 255) g.direct = false;
  zeroOne = s.minimum == 0 && s.maximum == 1;
  if (g.cellType == gridio::CellType::floating || g.remapKind == RemapKind::table ||
      g.remapKind == RemapKind::memory_table) {
    // Of the kinds that reach this block, equal area can only come with floating cells, as the
    // other two conditions name different kinds.
    if (g.remapKind == RemapKind::equal_area) {
      INFORM("Floating Point Data : Using Linear Remap ");
      g.remapKind = RemapKind::linear;
    }
    g.direct = false;
    zeroOne = false;
  }
  // Table remaps look up the cell's own value, so these layers are not switched to 8 bits.
  if (g.remapKind != RemapKind::table && g.remapKind != RemapKind::memory_table &&
      gridio::CellLyr8BitAccessOK(record.handle))
    static_cast<void>(gridio::CellLyrSetAccessDepth(record.handle, 8));
  record.bands = 1;
  // The depth is asked for rather than assumed, because the result of setting it is ignored; the
  // reader must match what the layer really delivers.
  const bool bytes = gridio::CellLyrAccessDepth(record.handle) == 8;
  record.bitsPerSample = bytes ? 8 : 32;
  record.readRow = bytes ? imgReadGridRow8 : imgReadGridRow32;
  // A mean of 100 and a deviation of 20 give 60 to 140, which keeps a few extreme cells from
  // flattening the contrast. Zero-one grids and a negative deviation keep the range as read.
  if (g.remapKind == RemapKind::linear && !zeroOne && s.deviation >= 0) {
    s.minimum = s.mean - 2 * s.deviation;
    s.maximum = s.mean + 2 * s.deviation;
  }
  imgSetGridStretch(s, 255);
  return 1;
}

int open_grid_file(ImageRecord& record, std::string_view name, std::int32_t band) {
  GridWindowState& g = *record.gridState;
  const gridio::GridExpression expression = gridio::ParseEvalueExp(name);
  // With item "AB//CD" the slash is at 2, so the text from 4 on, "CD", is the remap item. The
  // limit to the item's size gives an empty name when the slash comes last, where substr would
  // otherwise throw.
  const auto slash = expression.item.find('/');
  const std::string remapItem =
      slash == std::string::npos
          ? expression.item
          : expression.item.substr(std::min(slash + 2, expression.item.size()));
  std::string remapName;
  g.wrap = imgParseRemapText(record.remapText, remapName);
  g.remapKind = imgRemapKind(remapName);
  TableChoice layer{std::string(name), false};
  if (g.remapKind == RemapKind::table) layer = choose_table(name, expression, remapName, remapItem);
  // Bands count from 1, so band 2 opens the second member. A band past the last member leaves the
  // layer name as it was.
  if (gridio::GenStackExists(name)) {
    auto members = gridio::GenStackNamesRead(name);
    if (members && !members->empty() && std::ssize(*members) >= band)
      layer.layer = (*members)[static_cast<std::size_t>(band - 1)];
    // Released after the chosen name has been copied into the layer choice.
    if (members) gridio::StackNamesFree(*members);
  }
  std::string fullName;
  bool zeroOne = false;
  if (open_layer(record, layer.layer, fullName) == -1 ||
      read_statistics(record, fullName, zeroOne) == -1)
    return -1;
  set_up_remap(g, layer.layer, expression, remapName, remapItem, layer.chained);
  if (set_up_colours(record, expression) == -1) return -1;
  const NoDataColour noData = imgNoDataColour();
  // The direct stretch has no colour table in which to hold a no-data colour, so a set colour
  // other than black rules it out.
  if (noData.mode != NoDataMode::none &&
      !(noData.mode == NoDataMode::rgb && noData.red == 0 && noData.green == 0 && noData.blue == 0))
    g.direct = false;
  if (!g.direct || g.remapKind != RemapKind::linear ||
      record.colourTable.kind != ColourKind::grey) {
    g.direct = false;
    return 1;
  }
  direct_stretch(record, zeroOne);
  return 1;
}

}  // namespace

void imgGridLibraryInit() {
  // A function's static is initialised once, at the first call, so later opens do not start the
  // library again.
  static const int initialised = gridio::GridIOInit();
  static_cast<void>(initialised);
}

int imgOpenGrid(ImageRecord& record, std::string_view name, std::int32_t band, std::int32_t kind) {
  if (kind != 0 && band == 0) return -1;
  if (!record.gridState && imgAllocGridState(record) == -1) return -1;
  // Cleared before any step that can fail, so that a close after a failed open does not close a
  // layer left from an earlier one.
  record.gridState->layerHandles = {-1, -1, -1};
  record.handle = -1;
  imgGridLibraryInit();
  if (imgIsMemGridName(name)) {
    driver_state().memoryGridOpen = imgOpenMemoryGrid(record, name) == 1;
    return driver_state().memoryGridOpen ? 1 : -1;
  }
  driver_state().memoryGridOpen = false;
  return open_grid_file(record, name, band);
}

int imgOpenMemoryGrid(ImageRecord& record, std::string_view name) {
  if (!record.gridState && imgAllocGridState(record) == -1) return -1;
  GridWindowState& g = *record.gridState;
  g.editGrid = false;
  MemoryGridHeader header;
  if (imgMemGridHeader(header) == -1) return -1;
  const auto cells = imgMemGridCells(header.header);
  if (!cells) return -1;
  g.layerHeader = {};
  g.layerHeader.type = g.cellType = cells->type;
  g.layerHeader.storage = cells->storage;
  g.layerHeader.columns = header.columns;
  g.layerHeader.rows = header.rows;
  record.rows = header.rows;
  record.columns = header.columns;
  record.imageType = grid_image_type;
  record.bitsPerSample = 32;
  record.bands = 1;
  record.readRow = imgReadMemGridRow;
  std::string remapName;
  g.wrap = imgParseRemapText(record.remapText, remapName);
  g.remapKind = imgRemapKind(remapName);
  // No statistics are read for a memory grid, so the two kinds that need a range are refused.
  if (g.remapKind == RemapKind::linear || g.remapKind == RemapKind::equal_area) return -1;
  if (g.remapKind == RemapKind::table) {
    g.remap.handle = gridio::RMPTableinInit(name, 0, 1, remapName, "VALUE", symbol_item);
    if (g.remap.handle < 0) {
      INFORM("Remap table %1% does not exist", remapName);
      INFORM("Could not initialize tabular transformation");
      INFORM("Using IDENTITY to display");
      g.remapKind = RemapKind::identity;
    } else {
      take_remap(g.remap);
    }
  }
  ColourTable& table = record.colourTable;
  table.count = 0;
  table.hasDeviceValues = false;
  table.stretchLow = 0;
  table.stretchHigh = 255;
  table.stretchScale = 0;
  table.minValue = 0;
  table.maxValue = 255;
  table.specialEntry = table.outsideEntry = table.firstEntry = 0;
  driver_state().shadeSet = record.colourText.starts_with(shade_set_text);
  GridColourMap map;
  // The colours come from the shade set whatever the record's text says.
  if (imgReadShadeSetColours(map) < 1) return -1;
  install_colours(table, map);
  return 1;
}

int imgSetGridIoMode(ImageRecord& record) {
  if (!record.gridState) return -1;
  GridWindowState& g = *record.gridState;
  // The stand-in's header has no ratio of cells to runs: a layer stored by runs is read by runs.
  g.runIo = g.layerHeader.type == gridio::CellType::integer &&
            g.layerHeader.storage == gridio::CellStorage::runs;
  return gridio::CellLyrSetIO(record.handle, g.runIo ? gridio::io_by_runs : gridio::io_by_values) <
                 0
             ? -1
             : 1;
}

int imgSetGridWindow(ImageRecord& record, std::int32_t column, std::int32_t row,
                     std::int32_t columns, std::int32_t rows) {
  // A memory grid has no library window; the result of setting its own is ignored.
  if (driver_state().memoryGridOpen) {
    static_cast<void>(imgMemGridWindow(column, row, columns, rows));
    return 1;
  }
  if (!record.gridState) return -1;
  const GridWindowState& g = *record.gridState;
  const double dx = g.cellX, dy = g.cellY;
  // Columns count from the left edge and rows from the top, so y falls as the row grows.
  const double left = g.extent.xmin + dx * column;
  const double top = g.extent.ymax - dy * row;
  // The box is drawn in by a fiftieth of a cell on each side, so that rounding cannot take in a
  // neighbouring column or row. With cells of 30, a left edge at 1300 and 5 columns, it runs from
  // 1300.6 to 1449.4.
  const gridio::CellBox box{left + dx / 50, top - dy * rows + dy / 50,
                            left + dx * columns - dx / 50, top - dy / 50};
  // The window must have exactly the size asked for, as the rows read later are laid out by it.
  if (gridio::WindowSet(box, dx) != 1 || gridio::WindowCols() != columns ||
      gridio::WindowRows() != rows)
    return -1;
  return 1;
}

// The remap channel is freed first, for both sorts of grid, and its state is reset so that a
// second close does not free it again. A memory grid then stops early, having no layer or library
// window to give back.
void imgCloseGrid(ImageRecord& record) {
  if (!record.gridState) return;
  GridWindowState& g = *record.gridState;
  if (is_remap_channel(g.remapKind) && g.remap.handle >= 0) gridio::RMPChannelFree(g.remap.handle);
  g.remap = {};
  if (driver_state().memoryGridOpen) {
    driver_state().memoryGridOpen = false;
    return;
  }
  if (record.handle >= 0) gridio::CellLyrClose(record.handle);
  record.handle = -1;
  g.layerHandles = {-1, -1, -1};
  gridio::WindowClear();
}

}  // namespace zor::images
