// The work arrays of block display in a record's grid state: blocks of cell values as read from
// the layer or sized for the display, and resampling arrays sized from the drawing's scale. Each
// free releases what its allocation made and may be called again.
//
//   imgSetBlockDisplaySize(record, 64, 64);
//   if (imgAllocGridBlocks(record, 's') == -1 || imgAllocResampleArrays(record, 0, sx, sy) == -1)
//     fail;
//   ... imgFreeResampleArrays(record); imgFreeGridBlocks(record);
#pragma once

#include <cstdint>

#include "display/images/record/image_record.h"

namespace zor::images {

/// Empties the value, band and work blocks and the offset tables, then the column map and pixel
/// table.
void imgInitGridBlocks(ImageRecord& record);
/// Empties the resample arrays, then the raw row buffers and the colour arrays.
void imgInitGridWork(ImageRecord& record);

/// The value block (one band) or the three band blocks (Rgb), and the work block, of the display
/// block size ('s') or the layer's block size ('i'); 1, or -1 for another code, no grid state or
/// memory short.
[[nodiscard]] int imgAllocGridBlocks(ImageRecord& record, char code);
[[nodiscard]] int imgAllocGridBlocksRgb(ImageRecord& record, char code);
/// Release the blocks, the offset tables, the column and row maps, the pixel table and the display
/// buffers; 0.
int imgFreeGridBlocks(ImageRecord& record);
int imgFreeGridBlocksRgb(ImageRecord& record);

/// Remembers the display block size; 0.
int imgSetBlockDisplaySize(ImageRecord& record, std::int32_t columns, std::int32_t rows);
/// The display block of the remembered size; 0, or -1 when it cannot be had.
[[nodiscard]] int imgAllocBlockDisplay(ImageRecord& record, char code);

/// The resample arrays for scales `xScale`, `yScale` (device cells an image cell): twice the
/// display block over the scale, at least twice the layer's block. 1, or -1 for a scale that is
/// not above 0, no grid state, or memory short.
[[nodiscard]] int imgAllocResampleArrays(ImageRecord& record, std::int32_t ignored, double xScale,
                                         double yScale);
[[nodiscard]] int imgAllocResampleArraysRgb(ImageRecord& record, std::int32_t ignored,
                                            double xScale, double yScale);
/// Release the resample arrays, then the raw row buffers, the colour arrays and the band remap
/// tables.
void imgFreeResampleArrays(ImageRecord& record);
void imgFreeResampleArraysRgb(ImageRecord& record);

}  // namespace zor::images
