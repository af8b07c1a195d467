// Cell layers (grids) and stacks of them as the grid library keeps them: a layer is a directory
// of three files, its header, its statistics and its cells in square blocks; a stack is a
// directory naming its member layers. Cells are read through a window laid over the map: rows
// and rectangles of window cells, as 32-bit values, floats, 8-bit values or runs.
//
//   const auto layer = CellLyrOpen("elev");          // handle and header
//   if (WindowSet({x0, y0, x1, y1}, layer->header.cellX) == 1) GetWindowRow(layer->handle, 0, row);
//   CellLyrClose(layer->handle);
//
// The layout is in docs/storage.md. Cells outside the layer and damaged blocks never reach a
// caller as values: the first read as no-data, the second fail the read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zor::gridio {

enum class CellType : std::int32_t { integer = 1, floating = 2 };
enum class CellStorage : std::int32_t { values = 0, runs = 1 };

/// No-data cells: of integer layers, and the float of floating-point layers.
inline constexpr std::int32_t missing_integer = static_cast<std::int32_t>(0x80000001U);
inline constexpr float missing_float = -3.4028235e38F;

/// The floating no-data value.
[[nodiscard]] float FLTNDT();
/// Sets up the no-data values; they are constants here, so nothing is left to do.
void LATNDF();

struct CellBox {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

struct CellLayerHeader {
  CellType type = CellType::integer;
  CellStorage storage = CellStorage::values;
  std::int32_t columns = 0, rows = 0;
  std::int32_t blockColumns = 0, blockRows = 0;
  double cellX = 0, cellY = 0;
  CellBox extent;
};

struct CellStatistics {
  double minimum = 0, maximum = 0, mean = 0, deviation = 0;
};

[[nodiscard]] bool CellLyrExists(std::string_view name);
[[nodiscard]] bool StackExists(std::string_view name);
/// A stack of any kind the library keeps (there is one kind).
[[nodiscard]] bool GenStackExists(std::string_view name);
/// The member layers of a stack, in order, as paths; nothing when it is none.
[[nodiscard]] std::optional<std::vector<std::string>> GenStackNamesRead(std::string_view name);
/// Gives back the names that GenStackNamesRead read.
void StackNamesFree(std::vector<std::string>& names);
/// The box that holds the extents of all of a stack's members; nothing when it is no stack, has no
/// members or a member's header cannot be read.
[[nodiscard]] std::optional<CellBox> GenStackBnd(std::string_view name);
struct CellSize {
  double x = 0, y = 0;
};
/// The cell size of a stack, that of its first member; nothing as for GenStackBnd.
[[nodiscard]] std::optional<CellSize> GenStackCellSize(std::string_view name);

/// Readies the library for use; the no-data values are set up. Calling it again does no harm. 1.
int GridIOInit();

/// A grid named with an item of its value table: "elev.landuse" is the grid "elev" and the item
/// "LANDUSE" unless a layer or stack of that whole name exists; without an item, "VALUE".
struct GridExpression {
  std::string grid, item;
};
[[nodiscard]] GridExpression ParseEvalueExp(std::string_view name);

/// Renames the member lists of the stacks directly in `workspace` to the new form (`to_new` 1,
/// "stack.lst") or the pre-7.0 form (0, "stack"). A list that the other form already has is left.
void stawsconvC(std::string_view workspace, int to_new);

/// The header of a layer; nothing when it is none or is damaged, as a header is whose extent is
/// not its columns and rows of cells (within half a cell).
[[nodiscard]] std::optional<CellLayerHeader> CellLyrReadHeader(std::string_view name);
[[nodiscard]] std::optional<CellStatistics> CellLyrReadStatistics(std::string_view name);
[[nodiscard]] std::optional<CellBox> BndCellRead(std::string_view name);

struct OpenLayer {
  std::int32_t handle = -1;
  CellLayerHeader header;
};
/// Opens a layer for reading; nothing when its header or block index cannot be used.
[[nodiscard]] std::optional<OpenLayer> CellLyrOpen(std::string_view name);
void CellLyrClose(std::int32_t handle);
/// The name the layer was opened by; empty for a handle that is not open.
[[nodiscard]] std::string CellLyrName(std::int32_t handle);
/// 0, or -1 for a handle that is not open or statistics that cannot be read.
[[nodiscard]] int StaGetDbl(std::int32_t handle, CellStatistics& statistics);
/// The statistics of the cells that hold data, worked out from the cells themselves (the
/// deviation is that of the whole population), with their number; all 0 when no cell holds data.
/// Nothing for a handle that is not open or a damaged block. One pass over every block.
struct CountedStatistics {
  CellStatistics statistics;
  std::int64_t cells = 0;
};
[[nodiscard]] std::optional<CountedStatistics> CellLyrCountStatistics(std::int32_t handle);

struct BlockSize {
  std::int32_t columns = 0, rows = 0;
};
/// The layer's block size; nothing for a handle that is not open.
[[nodiscard]] std::optional<BlockSize> CellLyrBlockSize(std::int32_t handle);
/// Whether the layer's cells can be read as bytes: an integer layer whose statistics lie in
/// 0..254 (255 is the no-data byte).
[[nodiscard]] bool CellLyr8BitAccessOK(std::int32_t handle);
/// Sets the depth rows are read at, 8 (where allowed) or 32; 1, or -1.
[[nodiscard]] int CellLyrSetAccessDepth(std::int32_t handle, std::int32_t depth);
/// 8 or 32; 0 for a handle that is not open.
[[nodiscard]] std::int32_t CellLyrAccessDepth(std::int32_t handle);

/// Reading modes: cell by cell, or by runs (integer layers stored by runs).
inline constexpr std::int32_t io_by_values = 6;
inline constexpr std::int32_t io_by_runs = 7;
/// Sets the reading mode; 1, or -1 for another mode or runs of a layer not stored by runs.
[[nodiscard]] int CellLyrSetIO(std::int32_t handle, std::int32_t mode);
/// CellLyrSetIO(handle, io_by_runs).
[[nodiscard]] int CellLyrSetRunIO(std::int32_t handle);
struct IoSuggestion {
  double cellSize = 0;
  std::int32_t mode = io_by_values;
  BlockSize block;
};
/// The mode that suits all of `handles` (runs when every one is stored by runs) with the cell
/// and block size of the first; nothing when a handle is not open or there is none.
[[nodiscard]] std::optional<IoSuggestion> SuggestIOmode(std::span<const std::int32_t> handles);

/// Lays the window over `box` in square cells of `cellSize` map units; 1, or -1 for an empty box.
[[nodiscard]] int WindowSet(const CellBox& box, double cellSize);
[[nodiscard]] std::int32_t WindowCols();
[[nodiscard]] std::int32_t WindowRows();
void WindowClear();

/// Row `row` of the window as values (no-data missing_integer; floats truncated, their no-data
/// and NaN missing_integer); 1, or -1 for a row outside the window, a buffer shorter than it or
/// a damaged block.
[[nodiscard]] int GetWindowRow(std::int32_t handle, std::int32_t row, std::span<std::int32_t> out);
/// The same as floats (no-data missing_float).
[[nodiscard]] int GetWindowRowFloat(std::int32_t handle, std::int32_t row, std::span<float> out);
/// The same as bytes: values 0..254 as they are, no-data and every other value 255.
[[nodiscard]] int GetWindowRow8(std::int32_t handle, std::int32_t row, std::span<std::uint8_t> out);
/// The same as runs of equal values: run k is `counts[k]` cells of `values[k]`. The number of
/// runs, or -1 (also when the buffers cannot hold them).
[[nodiscard]] std::int32_t GetWindowRowRuns(std::int32_t handle, std::int32_t row,
                                            std::span<std::int32_t> counts,
                                            std::span<std::int32_t> values);
/// `columns` x `rows` window cells from (column, row), row by row; 1 or -1.
[[nodiscard]] int GetWindowRectangle(std::int32_t handle, std::int32_t column, std::int32_t row,
                                     std::int32_t columns, std::int32_t rows,
                                     std::span<std::int32_t> out);
/// The same as bytes, as GetWindowRow8 gives them.
[[nodiscard]] int GetWindowRectangle8(std::int32_t handle, std::int32_t column, std::int32_t row,
                                      std::int32_t columns, std::int32_t rows,
                                      std::span<std::uint8_t> out);
/// The same as runs, row r of the rectangle in `runCounts[r]` runs whose lengths and values
/// start at r x columns of `lengths` and `values`; 1 or -1.
[[nodiscard]] int GetWindowRectangleRuns(std::int32_t handle, std::int32_t column, std::int32_t row,
                                         std::int32_t columns, std::int32_t rows,
                                         std::span<std::int32_t> runCounts,
                                         std::span<std::int32_t> lengths,
                                         std::span<std::int32_t> values);

}  // namespace zor::gridio
