// Grids drawn block by block: the placed output is cut into blocks that follow the layer's own
// blocks at the drawing's scale; each block's cells are read in one rectangle (values or runs),
// each source row that feeds output rows is converted once, and the packed block reaches the
// window in one copy. Transparent drawing first masks the cells that hold data.
//
//   BlockGeometry blocks;
//   if (imgSetupBlocks(record, 10, sx, sy, blocks) == -1) return 1;   // nothing to draw
//   imgSetBlockStages(record, false);
//   if (imgDrawGridBlocks(record, blocks, DisplayMode::normal, false) == -1) ... // a block failed
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "display/images/colours/mono_spec.h"
#include "display/images/record/image_record.h"

namespace zor::images {

/// The blocks of one drawing, in output cells.
struct BlockGeometry {
  std::int32_t outputColumns = 0, outputRows = 0;  ///< the area drawn
  std::int32_t width = 0, height = 0;              ///< of a full block
  std::int32_t across = 0, down = 0;
  std::int32_t columnStart = 0, rowStart = 0;  ///< of the area within the placed output
  /// How a row of a block converts: `count` output columns from source offsets `columns`.
  int (*convert)(ImageRecord&, std::int32_t count, std::span<const std::int32_t> columns) = nullptr;
  /// How a block's source cells are read, in one request for the rectangle of `columns` x `rows`
  /// cells from (`column`, `row`): 1, or -1 when they cannot be read.
  int (*read)(ImageRecord&, std::int32_t column, std::int32_t row, std::int32_t columns,
              std::int32_t rows) = nullptr;
  bool transparent = false;
};

/// The geometry over the whole placed output and the record's row map; 1, or -1 for a zero scale
/// or block size, or memory short. The display block size becomes that of a block.
[[nodiscard]] int imgSetupBlocks(ImageRecord& record, std::int32_t imageType, double sx, double sy,
                                 BlockGeometry& blocks);
/// The same for the part (x, y, width, height) of the placed output, clipped to it; -1 as well
/// when nothing of it is left.
[[nodiscard]] int imgSetupBlocksRect(ImageRecord& record, std::int32_t imageType, double sx,
                                     double sy, std::int32_t x, std::int32_t y, std::int32_t width,
                                     std::int32_t height, BlockGeometry& blocks);
/// The convert and read steps of one band (`transparent`: the values themselves) or of three; 1.
int imgSetBlockStages(ImageRecord& record, bool transparent, BlockGeometry& blocks);
int imgSetBlockStagesRgb(ImageRecord& record, BlockGeometry& blocks);

/// The block loop of a grid: 1 when done or interrupted, -1 when a block's cells cannot be read
/// (the blocks before it stay drawn).
[[nodiscard]] int imgDrawGridBlocks(ImageRecord& record, const BlockGeometry& blocks,
                                    DisplayMode mode, bool threeBand);

/// The same for ADRG images, read tile by tile; transparent only in mode 1.
[[nodiscard]] int imgDrawAdrgBlocks(ImageRecord& record, const BlockGeometry& blocks,
                                    DisplayMode mode, bool threeBand);
/// Imagine cell layers have no reader here: nothing is drawn; 1.
[[nodiscard]] int imgDrawType12Blocks(ImageRecord& record, const BlockGeometry& blocks,
                                      DisplayMode mode, bool threeBand);

}  // namespace zor::images
