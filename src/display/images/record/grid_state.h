// What a drawing of a grid, a grid stack or an ADRG image holds beside the image record: the
// layer's header, statistics and remap, the handles of up to three bands, and the work arrays of
// block display, each a block of rows of cells that owns its memory.
//
//   imgAllocGridState(record);              // types 10, 12 and 13, at open
//   record.gridState->valueBlock.row(r)     // once allocated (grid_work.h)
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/vkgridio/cells/cell_layers.h"

namespace zor::images {

/// `rows` x `columns` cells, row by row.
template <class T>
struct CellBlock {
  std::int32_t rows = 0, columns = 0;
  std::vector<T> cells;
  [[nodiscard]] std::span<T> row(std::int32_t r) {
    return std::span<T>(cells).subspan(
        static_cast<std::size_t>(r) * static_cast<std::size_t>(columns),
        static_cast<std::size_t>(columns));
  }
  [[nodiscard]] bool empty() const { return cells.empty(); }
};

/// How cell values become display values.
enum class RemapKind : std::int32_t {
  none = 0,
  identity = 1,
  linear = 2,
  equal_area = 3,
  table = 4,
  memory_table = 5,
  binary = 10,  ///< a monochrome display specification
};

enum class ColourModel : std::int32_t { rgb = 1, hsv = 2 };

struct GridRemap {
  std::int32_t handle = -1;
  std::int32_t access = 0;
  std::int32_t tableMinimum = 0, tableMaximum = 0;
  std::span<const std::int32_t> lookup;
};

struct GridStatistics {
  double minimum = 0, maximum = 0, mean = 0, deviation = 0;
  double stretch = 0;
};

struct GridWindowState {
  gridio::CellLayerHeader layerHeader;
  double cellX = 0, cellY = 0;
  gridio::CellType cellType = gridio::CellType::integer;
  RemapKind remapKind = RemapKind::none;
  GridRemap remap;
  gridio::CellBox extent;
  GridStatistics statistics;
  bool direct = false;  ///< cell values show as 8-bit grey values without a colour table
  bool wrap = false;
  std::int32_t blockColumns = 0, blockRows = 0;  ///< of the layer
  bool runIo = false;
  bool editGrid = false;                  ///< no edit grids in this system
  std::vector<std::int32_t> runLengths;   ///< of the row just read by runs
  std::vector<std::int32_t> cellScratch;  ///< cells of a rectangle as the grid library gives them
  std::vector<float> floatCells;          ///< a window row of a floating-point layer

  std::int32_t resampleRows = 0, resampleColumns = 0;
  std::vector<std::int32_t> rowTable;
  CellBlock<std::int32_t> resampleBlock;
  CellBlock<std::uint32_t> sampleBlock32;
  CellBlock<std::uint8_t> sampleBlock8;
  std::array<CellBlock<std::uint32_t>, 3> bandSampleBlocks32;
  std::array<CellBlock<std::uint8_t>, 3> bandSampleBlocks8;

  std::int32_t valueBlockRows = 0, valueBlockColumns = 0;
  CellBlock<std::int32_t> valueBlock;
  std::array<CellBlock<std::int32_t>, 3> bandValueBlocks;
  CellBlock<std::int32_t> workBlock;

  std::int32_t displayBlockColumns = 0, displayBlockRows = 0;
  std::vector<std::int32_t> rowOffsets, columnOffsets;
  std::int32_t rememberedColumns = 0, rememberedRows = 0;

  std::array<std::int32_t, 3> layerHandles{-1, -1, -1};
  std::array<GridStatistics, 3> bandStatistics;
  std::array<gridio::CellLayerHeader, 3> bandHeaders;
  std::array<gridio::CellType, 3> bandCellTypes{};
  std::array<GridRemap, 3> bandRemaps;
  ColourModel colourModel = ColourModel::rgb;
};

}  // namespace zor::images
