// What a grid's cell values need beside the cells before they are drawn: the words that name a
// remap and its wrapping, the colour maps of a grid (GRAY, NOMINAL, a colour file or the shade
// set) with their no-data entry, the process-wide no-data colour, the table of value ranges behind
// the MEMORYTABLE remap, and the memory grid "__grdmem__" that a calling program holds.
//
//   std::string name;
//   const bool wrap = imgParseRemapText("LINEAR WRAP", name);   // name "LINEAR", wrap
//   GridColourMap map;
//   if (imgReadColourMap("NOMINAL", map) == -1) return -1;      // 17 entries, entry 0 no-data
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/images/record/colour_table.h"
#include "display/images/record/grid_state.h"
#include "platform/vkgridio/cells/cell_layers.h"
#include "window/map_layer/map_layer.h"

namespace zor::images {

/// The remap kind a remap name gives: a keyword (all capitals or all small letters) begins it, any
/// other name is a remap table, and an empty name or one beginning with a blank is IDENTITY.
[[nodiscard]] RemapKind imgRemapKind(std::string_view name);
/// The first word of `text` into `name` (a single blank when there is none); whether a second word
/// that does not begin "NOWRAP" asks for wrapping.
[[nodiscard]] bool imgParseRemapText(std::string_view text, std::string& name);
/// "NAME WRAP" or "NAME NOWRAP".
[[nodiscard]] std::string imgRemapText(std::string_view name, bool wrap);

/// The stretch that takes the statistics' range onto `levels`; a range that is empty, reversed or
/// no number is read from 0 unstretched, its top no lower than 0.
void imgSetGridStretch(GridStatistics& statistics, double levels);

/// A colour map of a grid: entry 0 for no-data, entry k for value minimum + k - 1.
struct GridColourMap {
  std::vector<std::uint8_t> red, green, blue;
  std::vector<std::int32_t> deviceValues;  ///< empty, or one device colour (or -1) per entry
  std::int32_t minimum = 0, maximum = 0;
  ColourKind kind = ColourKind::colours;
  [[nodiscard]] std::int32_t entries() const { return static_cast<std::int32_t>(red.size()); }
};

/// GRAY ("GRAY" or "gray" beginning the name: 257 entries, values 0..255), NOMINAL (17 entries,
/// values 0..15) or the colour file or shade set that `name` names, with the no-data colour in
/// entry 0. The entry count, or -1 when the file gives none.
[[nodiscard]] int imgReadColourMap(std::string_view name, GridColourMap& map);
/// The shade set's colour map with the no-data colour in entry 0; the entry count, or -1 when no
/// shade symbol is defined.
[[nodiscard]] int imgReadShadeSetColours(GridColourMap& map);
/// Entry 0 black without a device value, then the no-data colour: mode index copies the entry of
/// that index when the map covers it, mode rgb takes the colour.
void imgApplyNoDataColour(GridColourMap& map);

enum class NoDataMode : std::int32_t { none = -1, index = 1, transparent = 2, rgb = 3 };
struct NoDataColour {
  NoDataMode mode = NoDataMode::none;
  std::int32_t index = -1;
  std::int32_t red = 0, green = 0, blue = 0;
};
/// Sets the no-data colour of every grid drawn from now on; 1, or -1 for mode index with a
/// negative index or a colour in device form for mode rgb.
[[nodiscard]] int imgSetNoDataColour(NoDataMode mode, std::int32_t index,
                                     const window::ColorRecord& colour);
[[nodiscard]] NoDataColour imgNoDataColour();
[[nodiscard]] bool imgNoDataTransparent();

/// Room for `capacity` ranges, the old ones dropped; 1, or -1 below 1 or when memory is short.
[[nodiscard]] int imgRangeTableInit(std::int32_t capacity);
/// Adds from..to (either order) to `value`, kept in order of from; -1 without room, a slot outside
/// the capacity, or a range that begins inside one held whose end it does not pass (or that holds
/// one value). The slot is only checked.
[[nodiscard]] int imgRangeTableAdd(std::int32_t slot, float from, float to, std::int32_t value);
struct RangeTable {
  std::span<const float> from, to;
  std::span<const std::int32_t> values;
};
/// The ranges held; their count, or -1 when there is none.
[[nodiscard]] int imgRangeTable(RangeTable& table);

/// An empty hook that the three-band stack open calls when it is done; it does nothing.
void imgGridStackHook();

/// Bytes of a layer header as a memory grid carries it.
inline constexpr std::size_t memory_grid_header_bytes = 256;

/// Whether `name` begins "__grdmem__".
[[nodiscard]] bool imgIsMemGridName(std::string_view name);
/// Defines the memory grid; 1.
int imgMemGridSet(std::int32_t rows, std::int32_t columns,
                  std::span<const std::uint8_t, memory_grid_header_bytes> header);
/// The rows `first` to `last` that the caller holds, each `columns` values; they must outlive the
/// drawing. 1, or -1 when no grid is defined or a row is shorter than the grid.
[[nodiscard]] int imgMemGridSetRows(std::int32_t first, std::int32_t last,
                                    std::span<const std::span<const std::int32_t>> rows);
struct MemoryGridHeader {
  std::vector<std::uint8_t> header;
  std::int32_t rows = 0, columns = 0;
};
/// 1, or -1 when no grid is defined.
[[nodiscard]] int imgMemGridHeader(MemoryGridHeader& header);
/// What a memory grid's header says of its cells. The header is 64 words of 32 bits in the
/// machine's order; four are read: word 0 the depth, word 1 the value type (1 integer, 2 floating
/// point), word 2 the storage (0 for an integer layer kept by runs) and word 3 the ratio of cells
/// to runs as a 32-bit float. Nothing for another value type.
struct MemoryGridCells {
  gridio::CellType type = gridio::CellType::integer;
  gridio::CellStorage storage = gridio::CellStorage::values;
  std::int32_t depth = 0;
  float runRatio = 0;
};
[[nodiscard]] std::optional<MemoryGridCells> imgMemGridCells(std::span<const std::uint8_t> header);
/// The window of `columns` x `rows` cells from (column, row); 1, or -1 when it leaves the grid.
[[nodiscard]] int imgMemGridWindow(std::int32_t column, std::int32_t row, std::int32_t columns,
                                   std::int32_t rows);
/// The window's columns of `row`; 1, or -1 for a row not held or a destination too short.
[[nodiscard]] int imgMemGridRow(std::int32_t row, std::span<std::uint32_t> destination);
void imgMemGridClear();

}  // namespace zor::images
