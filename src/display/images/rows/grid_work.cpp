/*
 * Sizes, allocates and releases the grid state's block arrays, and releases the record's maps, raw
 * rows and colour arrays beside them. An allocation first works out rows and columns with
 * block_size or resample_size, passes them to allocate_block, and stores the size in the grid
 * state only once every array is there. After a failure the arrays already made stay until the
 * matching free. The frees also handle a record without a grid state, releasing what the record
 * itself holds.
 */
#include "display/images/rows/grid_work.h"

#include <cmath>
#include <limits>

#include "display/images/record/allocation.h"
#include "display/images/rows/display_rows.h"

namespace zor::images {
namespace {

/// The most cells one work array may have: beyond this no drawing needs one.
constexpr double most_cells = double(std::int64_t{1} << 28);

template <class T>
bool allocate_block(CellBlock<T>& block, std::int32_t rows, std::int32_t columns) {
  // Resetting first keeps a refused or failed request from leaving the old dimensions on the
  // block.
  block = {};
  // The product is taken in double, as two large 32-bit counts would overflow an integer product.
  // 16384 by 16384 is exactly 2^28 cells and passes; one more column is refused. A count of 0
  // passes.
  if (rows < 0 || columns < 0 || double(rows) * columns > most_cells) {
    raster::imgInform("Unable to allocate memory");
    return false;
  }
  if (!allocate(block.cells, static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)))
    return false;
  // The dimensions are set only once the cells are there, so they never describe cells that could
  // not be had.
  block.rows = rows;
  block.columns = columns;
  return true;
}

template <class T>
void release_block(CellBlock<T>& block) {
  release(block.cells);
  block.rows = block.columns = 0;
}

/// The block dimensions a code asks for: the display block's or the layer's.
std::optional<std::pair<std::int32_t, std::int32_t>> block_size(const GridWindowState& g,
                                                                char code) {
  // Both pairs are rows first, then columns, and the callers unpack them in that order. The codes
  // are lower case only.
  if (code == 's') return std::pair{g.displayBlockRows, g.displayBlockColumns};
  if (code == 'i') return std::pair{g.blockRows, g.blockColumns};
  return std::nullopt;
}

void release_offsets(GridWindowState& g) {
  release(g.rowOffsets);
  release(g.columnOffsets);
}

void release_record_maps(ImageRecord& record) {
  release(record.columnMap);
  release(record.rowMap);
  release(record.pixelTable);
  imgFreeDisplayBuffers(record);
}

/// Resample dimensions (rows, columns) for the scales, or nothing.
std::optional<std::pair<std::int32_t, std::int32_t>> resample_size(const GridWindowState& g,
                                                                   double xScale, double yScale) {
  // The negated comparisons also turn away a scale that is not a number; an infinite scale needs
  // its own test.
  if (!(xScale > 0) || !(yScale > 0) || !std::isfinite(xScale) || !std::isfinite(yScale))
    return std::nullopt;
  // d counts columns and f rows. With a display block of 64 columns, a layer block of 128 and a
  // scale of 0.25, d is the larger of 512 and 256, so 512; at scale 2 the first term falls to 64
  // and the layer's 256 wins.
  const double d = std::max(std::floor(g.displayBlockColumns / xScale * 2), 2.0 * g.blockColumns);
  const double f = std::max(std::floor(g.displayBlockRows / yScale * 2), 2.0 * g.blockRows);
  constexpr double widest = std::numeric_limits<std::int32_t>::max();
  // Checked while still in double, since a tiny scale gives sizes that no 32-bit integer holds: 64
  // columns at 1e-9 make 1.28e11. The casts below rely on this test.
  if (d > widest || f > widest || d * f > most_cells) {
    raster::imgInform("Unable to allocate memory");
    return std::nullopt;
  }
  return std::pair{static_cast<std::int32_t>(f), static_cast<std::int32_t>(d)};
}

void release_raw_rows(ImageRecord& record) {
  release(record.rowBuffer);
  release(record.workBuffer);
  release(record.latticeRow);
  release(record.svfRow);
  ColourTable& t = record.colourTable;
  release(t.red);
  release(t.green);
  release(t.blue);
  release(t.deviceValues);
  // The count goes to 0 with the arrays, so that no loop over the table runs into released
  // entries.
  t.count = 0;
  for (Remap& r : record.bandRemap.remaps)
    release(r.table);
}

}  // namespace

void imgInitGridBlocks(ImageRecord& record) {
  if (GridWindowState* g = record.gridState.get()) {
    g->valueBlock = {};
    g->bandValueBlocks = {};
    g->workBlock = {};
    release_offsets(*g);
  }
  record.columnMap = {};
  record.pixelTable = {};
}

// The raw rows, colour arrays and band remap tables go through the same helper as in the frees, so
// this must run before any of them is filled.
void imgInitGridWork(ImageRecord& record) {
  if (GridWindowState* g = record.gridState.get()) {
    g->rowTable = {};
    g->resampleBlock = {};
    g->sampleBlock32 = {};
    g->sampleBlock8 = {};
    g->bandSampleBlocks32 = {};
    g->bandSampleBlocks8 = {};
  }
  release_raw_rows(record);
}

int imgAllocGridBlocks(ImageRecord& record, char code) {
  GridWindowState* g = record.gridState.get();
  // A missing grid state and an unknown code both end as an empty size, so one test covers them.
  const auto size = g != nullptr ? block_size(*g, code) : std::nullopt;
  if (!size) return -1;
  const auto [rows, columns] = *size;
  // The work block is tried only after the value block succeeds. If it fails, the value block
  // stays allocated and the recorded size keeps its earlier value.
  if (!allocate_block(g->valueBlock, rows, columns) || !allocate_block(g->workBlock, rows, columns))
    return -1;
  g->valueBlockRows = rows;
  g->valueBlockColumns = columns;
  return 1;
}

int imgAllocGridBlocksRgb(ImageRecord& record, char code) {
  GridWindowState* g = record.gridState.get();
  const auto size = g != nullptr ? block_size(*g, code) : std::nullopt;
  if (!size) return -1;
  const auto [rows, columns] = *size;
  // Only the three band blocks and the shared work block are made here; the single value block is
  // left alone. The first failure stops the loop, with the earlier bands still held.
  for (auto& block : g->bandValueBlocks)
    if (!allocate_block(block, rows, columns)) return -1;
  if (!allocate_block(g->workBlock, rows, columns)) return -1;
  g->valueBlockRows = rows;
  g->valueBlockColumns = columns;
  return 1;
}

int imgFreeGridBlocks(ImageRecord& record) {
  if (GridWindowState* g = record.gridState.get()) {
    release_block(g->valueBlock);
    release_block(g->workBlock);
    release_offsets(*g);
  }
  // Outside the test for a grid state, so the maps and display buffers are released in either
  // case.
  release_record_maps(record);
  return 0;
}

int imgFreeGridBlocksRgb(ImageRecord& record) {
  if (GridWindowState* g = record.gridState.get()) {
    for (auto& block : g->bandValueBlocks)
      release_block(block);
    release_block(g->workBlock);
    release_offsets(*g);
  }
  release_record_maps(record);
  return 0;
}

int imgSetBlockDisplaySize(ImageRecord& record, std::int32_t columns, std::int32_t rows) {
  if (GridWindowState* g = record.gridState.get()) {
    // Without a grid state nothing is remembered and the answer is still 0; imgAllocBlockDisplay
    // then reports -1.
    g->rememberedColumns = columns;
    g->rememberedRows = rows;
  }
  return 0;
}

int imgAllocBlockDisplay(ImageRecord& record, char /*code*/) {
  const GridWindowState* g = record.gridState.get();
  if (g == nullptr) return -1;
  // Uses the size from imgSetBlockDisplaySize, not the display block fields that code 's' reads,
  // so that call has to come first.
  return imgAllocDisplayBlock(record, g->rememberedColumns, g->rememberedRows) == -1 ? -1 : 0;
}

int imgAllocResampleArrays(ImageRecord& record, std::int32_t /*ignored*/, double xScale,
                           double yScale) {
  GridWindowState* g = record.gridState.get();
  const auto size = g != nullptr ? resample_size(*g, xScale, yScale) : std::nullopt;
  if (!size) return -1;
  const auto [f, d] = *size;
  // The row table has one entry for each resample row, hence f and not d.
  if (!allocate(g->rowTable, static_cast<std::size_t>(f)) ||
      !allocate_block(g->resampleBlock, f, d))
    return -1;
  // Only one of the two sample blocks is made: 32-bit cells above 8 bits a sample, 8-bit cells
  // otherwise. Code that reads the samples must choose by the same test.
  const bool deep = record.bitsPerSample > 8;
  if (deep ? !allocate_block(g->sampleBlock32, f, d) : !allocate_block(g->sampleBlock8, f, d))
    return -1;
  g->resampleRows = f;
  g->resampleColumns = d;
  return 1;
}

int imgAllocResampleArraysRgb(ImageRecord& record, std::int32_t /*ignored*/, double xScale,
                              double yScale) {
  GridWindowState* g = record.gridState.get();
  const auto size = g != nullptr ? resample_size(*g, xScale, yScale) : std::nullopt;
  if (!size) return -1;
  const auto [f, d] = *size;
  const bool deep = record.bitsPerSample > 8;
  // Each band gets its own sample block, of the same depth for all three. Neither the row table
  // nor the resample block is allocated on this path.
  for (std::size_t b = 0; b < 3; ++b)
    if (deep ? !allocate_block(g->bandSampleBlocks32[b], f, d)
             : !allocate_block(g->bandSampleBlocks8[b], f, d))
      return -1;
  g->resampleRows = f;
  g->resampleColumns = d;
  return 1;
}

void imgFreeResampleArrays(ImageRecord& record) {
  if (GridWindowState* g = record.gridState.get()) {
    // Both sample depths are released without asking which was made, so a change of bitsPerSample
    // since the allocation does no harm.
    release(g->rowTable);
    release_block(g->resampleBlock);
    release_block(g->sampleBlock32);
    release_block(g->sampleBlock8);
  }
  release_raw_rows(record);
}

void imgFreeResampleArraysRgb(ImageRecord& record) {
  if (GridWindowState* g = record.gridState.get()) {
    for (std::size_t b = 0; b < 3; ++b) {
      release_block(g->bandSampleBlocks32[b]);
      release_block(g->bandSampleBlocks8[b]);
    }
  }
  release_raw_rows(record);
}

}  // namespace zor::images
