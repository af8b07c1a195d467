/*
 * Draws an image into its window block by block instead of row by row. A setup call works out the
 * block grid and the row map, a stages call picks the functions that read and convert, and a draw
 * call then walks the blocks; they must run in that order, as each uses what the one before left
 * in the geometry or the record. For each block the source rectangle is read at once, each run of
 * equal source rows is converted once, and the rows are quantised where asked, packed into the
 * record's block rows and sent to the window. The record's row spans are pointed at the grid
 * state's buffers as the work goes on, so the steps share state and cannot overlap.
 */
#include "display/images/blocks/block_display.h"

#include <algorithm>
#include <cmath>

#include "display/images/colours/conversion.h"
#include "display/images/drivers/adrg_images.h"
#include "display/images/drivers/grid_rows.h"
#include "display/images/drivers/grid_values.h"
#include "display/images/record/allocation.h"
#include "display/images/rows/display_rows.h"
#include "display/images/rows/grid_work.h"
#include "platform/vkbase/break_checks.h"
#include "window/images/image_records.h"

namespace zor::images {
namespace {

/// One block: its place in the grid of blocks and in output cells.
struct Block {
  std::int32_t column = 0, row = 0;  ///< of the block
  std::int32_t x = 0, y = 0;         ///< first output column and row
  std::int32_t width = 0, height = 0;
};

/// The block's source rectangle and the offsets of its output columns within it.
struct Source {
  // Position and size are in source cells; the offsets count from the rectangle's first column,
  // not from that of the image.
  std::int32_t column = 0, row = 0, columns = 0, rows = 0;
  std::vector<std::int32_t> offsets;
};

// The maps must not decrease within the block, since the rectangle runs from the first mapped cell
// to the last. Mapped columns 4, 4, 5, 7 give column 4, 4 columns and offsets 0, 0, 1, 3. The
// block needs at least one row and one column.
Source source_of(const ImageRecord& record, const Block& block) {
  Source s;
  const auto at = [](const std::vector<std::int32_t>& map, std::int32_t i) {
    return map[static_cast<std::size_t>(i)];
  };
  s.column = at(record.columnMap, block.x);
  s.row = at(record.rowMap, block.y);
  s.columns = at(record.columnMap, block.x + block.width - 1) - s.column + 1;
  s.rows = at(record.rowMap, block.y + block.height - 1) - s.row + 1;
  s.offsets.resize(static_cast<std::size_t>(block.width));
  for (std::int32_t k = 0; k < block.width; ++k)
    s.offsets[static_cast<std::size_t>(k)] = at(record.columnMap, block.x + k) - s.column;
  return s;
}

std::int32_t source_row(const ImageRecord& record, const Block& block, const Source& s,
                        std::int32_t i) {
  // The row map counts from the top of the whole output, so block.y is added; taking off s.row
  // makes the result a row of the rectangle just read.
  return record.rowMap[static_cast<std::size_t>(block.y) + static_cast<std::size_t>(i)] - s.row;
}

/// Packed row i of the display block.
std::span<std::uint8_t> block_row(ImageRecord& record, std::int32_t i) {
  // The buffer is shared evenly among its rows: 1000 bytes over 10 rows put row 3 at byte 300.
  // Without rows the span is empty.
  const std::size_t bytes =
      record.blockRowCount > 0
          ? record.blockRows.size() / static_cast<std::size_t>(record.blockRowCount)
          : 0;
  return std::span<std::uint8_t>(record.blockRows)
      .subspan(static_cast<std::size_t>(i) * bytes, bytes);
}

window::PixelRect box_of(const ImageRecord& record, const Block& block) {
  const int left = record.outputX + block.x, top = record.outputY + block.y;
  // The right and bottom edges are exclusive: with outputX 100, a block at x 10 and 5 wide spans
  // 110 to 115.
  return {left, top, left + block.width, top + block.height};
}

void pack(ImageRecord& record, std::span<const std::int32_t> row, std::int32_t i, std::int32_t n) {
  if (record.pack != nullptr) record.pack(row, block_row(record, i), n);
}

/// The block's source rectangle in one request; -1 when its cells cannot be read.
int read_block(ImageRecord& record, const BlockGeometry& blocks, const Source& s) {
  // The -1 makes block_loop stop, so drawing before a stages call fails on the first block.
  if (blocks.read == nullptr) return -1;
  return blocks.read(record, s.column, s.row, s.columns, s.rows);
}

/// Rectangle row `s` as the record's sample row; in run mode its runs expanded to the output
/// columns first, so that the convert step reads them in order.
void point_samples(ImageRecord& record, const Source& source, std::int32_t s,
                   std::vector<std::uint32_t>& expanded32, std::vector<std::uint8_t>& expanded8,
                   std::span<const std::int32_t>& columns,
                   const std::vector<std::int32_t>& identity) {
  GridWindowState& g = *record.gridState;
  const bool deep = record.bitsPerSample > 8;
  columns = source.offsets;
  if (!g.runIo) {
    if (deep)
      record.sampleRow32 = g.sampleBlock32.row(s);
    else
      record.sampleRow8 = g.sampleBlock8.row(s);
    return;
  }
  // In run mode rowTable holds the number of runs in the row, resampleBlock their lengths and the
  // sample block one value for each run.
  const auto runs = static_cast<std::size_t>(g.rowTable[static_cast<std::size_t>(s)]);
  const auto lengths = g.resampleBlock.row(s).first(runs);
  std::size_t run = 0;
  std::int64_t end = runs > 0 ? lengths[0] : 0;
  for (std::size_t k = 0; k < source.offsets.size(); ++k) {
    // Moves on to the run that holds the offset; run never goes back, so offsets must not
    // decrease. Lengths 3, 2, 4 with offsets 0, 2, 3, 6 select runs 0, 0, 1, 2. An offset past the
    // end keeps the last run, and a row without runs gives zeros.
    while (run + 1 < runs && source.offsets[k] >= end)
      end += lengths[++run];
    if (deep)
      expanded32[k] = runs > 0 ? g.sampleBlock32.row(s)[run] : 0;
    else
      expanded8[k] = runs > 0 ? g.sampleBlock8.row(s)[run] : 0;
  }
  // The record now refers to the caller's vectors, which must live until the row has been
  // converted.
  if (deep)
    record.sampleRow32 = expanded32;
  else
    record.sampleRow8 = expanded8;
  // The samples already stand in output order, so the source offsets must not be applied a second
  // time.
  columns = std::span<const std::int32_t>(identity).first(source.offsets.size());
}

/// Steps 1 to 3 for one band: each distinct source row converted once into the value block.
/// Returns the value-block row each output row takes, or nothing when the cells cannot be read.
std::optional<std::vector<std::int32_t>> convert_rows(ImageRecord& record,
                                                      const BlockGeometry& blocks,
                                                      const Block& block, bool values) {
  GridWindowState& g = *record.gridState;
  const Source source = source_of(record, block);
  // The buffer size is tested before reading, because the rows below are written without further
  // checks.
  if (g.valueBlock.rows < block.height || g.valueBlock.columns < block.width ||
      read_block(record, blocks, source) == -1)
    return std::nullopt;
  // From here the record's outputColumns is the block's width and no longer that of the placed
  // output. block_loop counts with the geometry's own outputColumns, which this leaves alone.
  record.outputColumns = block.width;
  std::vector<std::uint32_t> expanded32(source.offsets.size());
  std::vector<std::uint8_t> expanded8(source.offsets.size());
  std::vector<std::int32_t> identity(source.offsets.size());
  for (std::size_t k = 0; k < identity.size(); ++k)
    identity[k] = static_cast<std::int32_t>(k);
  std::vector<std::int32_t> taken(static_cast<std::size_t>(block.height));
  std::int32_t previous = -1, last = 0;
  for (std::int32_t i = 0; i < block.height; ++i) {
    const std::int32_t s = source_row(record, block, source, i);
    // A converted row is stored under the first output row that uses it. Source rows 2, 2, 3, 3
    // give taken = 0, 0, 2, 2, and value rows 1 and 3 are not filled. Starting previous at -1
    // forces the first conversion.
    if (s != previous) {
      std::span<const std::int32_t> columns;
      point_samples(record, source, s, expanded32, expanded8, columns, identity);
      // The convert step writes through indexRow, so it has to be set before the call.
      record.indexRow = g.valueBlock.row(i).first(static_cast<std::size_t>(block.width));
      // Transparent drawing needs the raw values to tell zero cells apart, so it passes by the
      // convert function in the geometry.
      if (values)
        (void)(record.bitsPerSample > 8 ? imgRectRaw32 : imgRectRaw8)(record, block.width, columns);
      else
        (void)blocks.convert(record, block.width, columns);
      previous = s;
      last = i;
    }
    taken[static_cast<std::size_t>(i)] = last;
  }
  return taken;
}

int draw_block(ImageRecord& record, const BlockGeometry& blocks, const Block& block) {
  GridWindowState& g = *record.gridState;
  const auto taken = convert_rows(record, blocks, block, false);
  if (!taken) return -1;
  const auto width = static_cast<std::size_t>(block.width);
  for (std::int32_t i = 0; i < block.height; ++i) {
    const std::int32_t t = (*taken)[static_cast<std::size_t>(i)];
    record.indexRow = g.valueBlock.row(t).first(width);
    if (record.quantise && record.quantiseRow != nullptr) {
      // Quantising is repeated for every output row, as it also takes the row's place in the
      // output. Output rows that share a source row share this work row too, so each must be
      // packed before the next overwrites it.
      record.outputRow = g.workBlock.row(t).first(width);
      record.quantiseRow(record, block.y + i);
      pack(record, record.outputRow, i, block.width);
    } else {
      pack(record, record.indexRow, i, block.width);
    }
  }
  return window::image_set_bits(record.windowImage.get(), box_of(record, block), 0);
}

int draw_transparent_block(ImageRecord& record, const BlockGeometry& blocks, const Block& block) {
  // Two passes over the same converted rows: first a mask of the cells to show, then their pixels.
  // Value 0 marks a cell that stays transparent, so values 0, 7, 0 give a mask of 0, white, 0 and
  // pixels only in the middle.
  GridWindowState& g = *record.gridState;
  const auto taken = convert_rows(record, blocks, block, true);
  if (!taken) return -1;
  const auto width = static_cast<std::size_t>(block.width);
  const auto rowOf = [&](std::int32_t i) { return (*taken)[static_cast<std::size_t>(i)]; };
  for (std::int32_t i = 0; i < block.height; ++i) {
    const auto values = g.valueBlock.row(rowOf(i)).first(width);
    const auto mask = g.workBlock.row(rowOf(i)).first(width);
    std::transform(values.begin(), values.end(), mask.begin(),
                   [](std::int32_t v) { return v != 0 ? imgWhitePixel() : 0; });
    pack(record, mask, i, block.width);
  }
  (void)window::image_put(record.windowImage.get(), box_of(record, block), 1, 0xFFFFFF);
  for (std::int32_t i = 0; i < block.height; ++i) {
    const auto values = g.valueBlock.row(rowOf(i)).first(width);
    const auto pixels = g.workBlock.row(rowOf(i)).first(width);
    record.indexRow = values;
    if (record.quantise && record.quantiseRow != nullptr) {
      record.outputRow = pixels;
      record.quantiseRow(record, block.y + i);
      // Quantising may give a zero cell some colour, so those pixels are set back to 0 to agree
      // with the mask.
      for (std::size_t k = 0; k < width; ++k)
        if (values[k] == 0) pixels[k] = 0;
    } else {
      (void)imgRectPixels(record, block.width, pixels);
    }
    pack(record, pixels, i, block.width);
  }
  return window::image_set_bits(record.windowImage.get(), box_of(record, block), 1);
}

int draw_block_rgb(ImageRecord& record, const BlockGeometry& blocks, const Block& block) {
  GridWindowState& g = *record.gridState;
  const Source source = source_of(record, block);
  // The work block and the value block of every band must hold a full block; as in convert_rows,
  // this is tested before the read.
  if (g.workBlock.rows < block.height || g.workBlock.columns < block.width ||
      std::any_of(
          g.bandValueBlocks.begin(), g.bandValueBlocks.end(),
          [&](const auto& b) { return b.rows < block.height || b.columns < block.width; }) ||
      read_block(record, blocks, source) == -1)
    return -1;
  // Three bands become one pixel only through the quantiser. Without one the block is not drawn,
  // but 0 does not stop block_loop, which goes on to the next block.
  if (!record.quantise || record.quantiseRow == nullptr) return 0;
  record.outputColumns = block.width;
  const bool deep = record.bitsPerSample > 8;
  const auto width = static_cast<std::size_t>(block.width);
  std::int32_t previous = -1, last = 0;
  for (std::int32_t i = 0; i < block.height; ++i) {
    const std::int32_t s = source_row(record, block, source, i);
    if (s != previous) {
      // Source samples and target row are set for all three bands before the one convert call,
      // which handles them together. The source offsets are used directly, since the three-band
      // stages never choose a run reader.
      for (std::size_t b = 0; b < 3; ++b) {
        if (deep)
          record.planes32[b] = g.bandSampleBlocks32[b].row(s);
        else
          record.planes8[b] = g.bandSampleBlocks8[b].row(s);
        record.bandIndexRows[b] = g.bandValueBlocks[b].row(i).first(width);
      }
      (void)blocks.convert(record, block.width, source.offsets);
      previous = s;
      last = i;
    }
    for (std::size_t b = 0; b < 3; ++b)
      record.bandIndexRows[b] = g.bandValueBlocks[b].row(last).first(width);
    // As in draw_block, repeated rows share one work row, so packing follows at once.
    record.outputRow = g.workBlock.row(last).first(width);
    record.quantiseRow(record, block.y + i);
    pack(record, record.outputRow, i, block.width);
  }
  return window::image_set_bits(record.windowImage.get(), box_of(record, block), 0);
}

using BlockRoutine = int (*)(ImageRecord&, const BlockGeometry&, const Block&);

/// Every block from the top left, row by row; -1 as soon as one cannot be read.
int block_loop(ImageRecord& record, const BlockGeometry& blocks, BlockRoutine routine,
               DisplayMode mode) {
  // Paired with brkclrC, which must be called on every way out of this function.
  brksetC();
  imgDisplayHook(mode, record.bitsPerSample == 1,
                 record.pixelTable.size() > 1 ? record.pixelTable[1] : 0);
  for (std::int32_t r = 0; r < blocks.down; ++r) {
    const std::int32_t y = blocks.rowStart + r * blocks.height;
    // The last row and column of blocks are cut to what remains: 250 columns in blocks of 100 give
    // widths 100, 100 and 50.
    const std::int32_t height = std::min(blocks.height, blocks.outputRows - r * blocks.height);
    for (std::int32_t c = 0; c < blocks.across; ++c) {
      const std::int32_t x = blocks.columnStart + c * blocks.width;
      const std::int32_t width = std::min(blocks.width, blocks.outputColumns - c * blocks.width);
      // Only -1 ends the loop; other results of a routine are ignored.
      if (routine(record, blocks, {c, r, x, y, width, height}) == -1) {
        brkclrC();
        return -1;
      }
      // Checked after each block, so the first is drawn in any case. A break returns 1, just like
      // a finished drawing, and callers cannot tell the two apart.
      if (qbreakC()) {
        brkclrC();
        return 1;
      }
    }
  }
  brkclrC();
  return 1;
}

}  // namespace

namespace {

/// A part of the placed output, in output cells.
struct Area {
  std::int32_t column = 0, row = 0, columns = 0, rows = 0;
};

/// The geometry of `area`, which lies within the placed output, and the record's row map over the
/// whole output; 1, or -1 for a zero scale or block size, or memory short.
int setup_area(ImageRecord& record, double sx, double sy, const Area& area, BlockGeometry& blocks) {
  GridWindowState* g = record.gridState.get();
  // Negated comparisons also refuse a NaN scale. The area test guarantees an upper limit of at
  // least 1 for the clamps below.
  if (g == nullptr || !(sx > 0) || !(sy > 0) || g->blockColumns < 1 || g->blockRows < 1 ||
      area.columns < 1 || area.rows < 1)
    return -1;
  blocks.outputColumns = area.columns;
  blocks.outputRows = area.rows;
  blocks.columnStart = area.column;
  blocks.rowStart = area.row;
  const auto cells = [](double n, std::int32_t most) {
    // Rounds to the nearest cell and keeps the result within 1 and the area's size: 128 source
    // columns at scale 0.3 give 38.4, hence 38. The clamp on the double comes first because
    // casting a value out of range is undefined.
    return std::clamp(static_cast<std::int32_t>(std::clamp(n + 0.5, 1.0, double(most))), 1, most);
  };
  blocks.width = cells(g->blockColumns * sx, blocks.outputColumns);
  blocks.height = cells(g->blockRows * sy, blocks.outputRows);
  // Rounded up so that a partial block counts: 250 columns in blocks of 100 need 3.
  blocks.across = (blocks.outputColumns + blocks.width - 1) / blocks.width;
  blocks.down = (blocks.outputRows + blocks.height - 1) / blocks.height;
  // The map covers the whole output even for a smaller area, because block positions include
  // rowStart. The column map is not touched here, yet source_of reads it, so it must be filled
  // before drawing.
  if (!allocate(record.rowMap, static_cast<std::size_t>(record.outputRows))) return -1;
  // With sy = 2 and no fraction, output rows 0 to 4 take source rows 0, 1, 1, 2, 2.
  for (std::int32_t i = 0; i < record.outputRows; ++i)
    record.rowMap[static_cast<std::size_t>(i)] =
        static_cast<std::int32_t>(std::floor(i / sy + double{record.rowFraction} + 0.5));
  const std::int32_t lastRow = record.windowRows - 1;
  // The map never decreases, so only entries at its end can lie past the last row held, and the
  // walk back stops at the first that fits. With 2 rows held, 0, 1, 1, 2, 2 becomes 0, 1, 1, 1, 1.
  for (auto entry = record.rowMap.rbegin(); entry != record.rowMap.rend() && *entry > lastRow;
       ++entry)
    *entry = lastRow;
  (void)imgSetBlockDisplaySize(record, blocks.width, blocks.height);
  record.gridState->displayBlockColumns = blocks.width;
  record.gridState->displayBlockRows = blocks.height;
  return 1;
}

/// The rectangle reader of one band: ADRG tiles, or a grid's values or runs by depth.
auto one_band_reader(const ImageRecord& record) -> decltype(BlockGeometry::read) {
  if (record.imageType == adrg_image_type) return imgReadAdrgBlock;
  const bool deep = record.bitsPerSample > 8;
  // point_samples looks at the same flag when it unpacks the rows, so runIo must not change
  // between choosing the stages and drawing.
  if (record.gridState && record.gridState->runIo)
    return deep ? imgReadGridRectRuns32 : imgReadGridRectRuns8;
  return deep ? imgReadGridRect32 : imgReadGridRect8;
}

}  // namespace

int imgSetupBlocks(ImageRecord& record, std::int32_t /*imageType*/, double sx, double sy,
                   BlockGeometry& blocks) {
  // Takes outputColumns as the width of the placed output. Drawing overwrites that field with a
  // block's width, so it must hold the full width again before another setup.
  return setup_area(record, sx, sy, {0, 0, record.outputColumns, record.outputRows}, blocks);
}

int imgSetupBlocksRect(ImageRecord& record, std::int32_t /*imageType*/, double sx, double sy,
                       std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       BlockGeometry& blocks) {
  // Sums in 64 bits so that from + count cannot overflow. For a size of 100, -20 with 50 becomes 0
  // with 30, and 90 with 30 becomes 90 with 10. A range wholly outside or with a negative count
  // leaves less than one cell, which setup_area refuses with -1.
  const auto clipped = [](std::int64_t from, std::int64_t count, std::int32_t size) {
    const std::int64_t first = std::clamp<std::int64_t>(from, 0, size);
    const std::int64_t end = std::clamp<std::int64_t>(from + count, 0, size);
    return std::pair{static_cast<std::int32_t>(first), static_cast<std::int32_t>(end - first)};
  };
  const auto [column, columns] = clipped(x, width, record.outputColumns);
  const auto [row, rows] = clipped(y, height, record.outputRows);
  return setup_area(record, sx, sy, {column, row, columns, rows}, blocks);
}

int imgSetBlockStages(ImageRecord& record, bool transparent, BlockGeometry& blocks) {
  blocks.transparent = transparent;
  blocks.read = one_band_reader(record);
  const bool deep16 = record.bitsPerSample > 8 && record.bitsPerSample <= 16;
  const bool deep32 = record.bitsPerSample > 16;
  // With quantising the convert step delivers raw values and the quantiser does the rest; without
  // it, it delivers the indices that are packed as they are. Samples of 9 to 16 bits have their
  // own convert function but share the reader of the deeper ones.
  if (record.bitsPerSample == 1 && transparent)
    blocks.convert = imgRectRaw8;
  else if (!record.quantise)
    blocks.convert = deep32 ? imgRectIdx32 : deep16 ? imgRectIdx16 : imgRectIdx8;
  else
    blocks.convert = deep32 ? imgRectRaw32 : deep16 ? imgRectRaw16 : imgRectRaw8;
  return 1;
}

int imgSetBlockStagesRgb(ImageRecord& record, BlockGeometry& blocks) {
  // Two reading depths meet three converting depths: a 12-bit image is read by the 32-bit reader
  // and converted by imgRectPlanes16.
  blocks.read = record.imageType == adrg_image_type ? imgReadAdrgBlockRgb
                : record.bitsPerSample > 8          ? imgReadGridRectRgb32
                                                    : imgReadGridRectRgb8;
  blocks.convert = record.bitsPerSample > 16  ? imgRectPlanes32
                   : record.bitsPerSample > 8 ? imgRectPlanes16
                                              : imgRectPlanes8;
  return 1;
}

int imgDrawGridBlocks(ImageRecord& record, const BlockGeometry& blocks, DisplayMode mode,
                      bool threeBand) {
  // The block routines use the grid state without testing it, so its absence has to be caught
  // here.
  if (!record.gridState) return -1;
  const bool transparent = imgNoDataTransparent() || mode == DisplayMode::transparent;
  BlockRoutine routine = draw_block;
  // Three bands take precedence, so such an image is drawn opaque even when transparency is asked
  // for.
  if (threeBand)
    routine = draw_block_rgb;
  else if (transparent)
    routine = draw_transparent_block;
  return block_loop(record, blocks, routine, mode);
}

int imgDrawAdrgBlocks(ImageRecord& record, const BlockGeometry& blocks, DisplayMode mode,
                      bool threeBand) {
  if (!record.gridState || record.imageType != adrg_image_type) return -1;
  BlockRoutine routine = draw_block;
  if (threeBand)
    routine = draw_block_rgb;
  else if (mode == DisplayMode::transparent)
    routine = draw_transparent_block;
  return block_loop(record, blocks, routine, mode);
}

int imgDrawType12Blocks(ImageRecord& /*record*/, const BlockGeometry& /*blocks*/,
                        DisplayMode /*mode*/, bool /*threeBand*/) {
  return 1;
}

}  // namespace zor::images
