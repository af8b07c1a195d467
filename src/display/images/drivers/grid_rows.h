// Rows and rectangles of a grid's cells as colour-table indices: each reader fetches cells
// through the grid library's window, remaps them (identity, linear stretch, a remap channel or
// binary), turns them into indices of the record's colour table (wrapping values outside it when
// asked) and, where the record samples on the fly, picks the output columns into `indexRow`.
// No-data is 0x80000001 in 32-bit cells and 255 in bytes; its index is 0.
//
//   record.readRow = imgReadGridRow32;                   // installed by the grid driver
//   if (record.readRow(record, r) == -1) ...             // r from firstRow
//   imgReadGridRect32(record, column, row, columns, rows)  // into gridState->sampleBlock32
#pragma once

#include <cstdint>
#include <span>

#include "display/images/record/image_record.h"

namespace zor::images {

/// What a band's values go through: its statistics and remap, with the record's shared choices.
struct BandValues {
  RemapKind kind = RemapKind::identity;
  gridio::CellType cellType = gridio::CellType::integer;
  const GridStatistics& statistics;
  const GridRemap& remap;
};

/// The remap pass over 32-bit cells (the bits of floats for a floating-point band): afterwards
/// each holds an integer value, no-data 0x80000001.
void imgRemapValues32(const BandValues& band, std::span<std::uint32_t> values);
/// The remap pass over bytes; -1 for a floating-point band, else 1.
[[nodiscard]] int imgRemapValues8(const BandValues& band, std::span<std::uint8_t> values);
/// Values to indices of entries 1.. for minValue..maxValue, 0 for no-data and (without `wrap`)
/// values outside; with `wrap` those are folded into the range.
void imgColourIndices32(const ColourTable& table, bool wrap, std::span<std::uint32_t> values);
void imgColourIndices8(const ColourTable& table, bool wrap, std::span<std::uint8_t> values);
/// Hue, saturation and value planes (0..360, 0..100, 0..100) to red, green and blue 0..255, cells
/// with no-data in any plane left alone.
void imgHsvToRgb32(std::span<std::uint32_t> hue, std::span<std::uint32_t> saturation,
                   std::span<std::uint32_t> value);
void imgHsvToRgb8(std::span<std::uint8_t> hue, std::span<std::uint8_t> saturation,
                  std::span<std::uint8_t> value);

// Row readers: row `row` of the image (from firstRow); 1, or -1 when the grid library fails, a
// floating-point layer is read as bytes, the record has no column map to sample by, or the row
// is not in memory.
[[nodiscard]] int imgReadGridRow32(ImageRecord& record, std::int32_t row);
[[nodiscard]] int imgReadGridRow8(ImageRecord& record, std::int32_t row);
[[nodiscard]] int imgReadGridRowRgb32(ImageRecord& record, std::int32_t row);
[[nodiscard]] int imgReadGridRowRgb8(ImageRecord& record, std::int32_t row);
[[nodiscard]] int imgReadMemGridRow(ImageRecord& record, std::int32_t row);

// Rectangle readers for block display: `columns` x `rows` window cells from (column, row) into the
// sample blocks of the grid state (runs: counts in `rowTable`, lengths in `resampleBlock`, values
// in the sample block), each row through the passes of the row readers. 1 or -1.
[[nodiscard]] int imgReadGridRect32(ImageRecord& record, std::int32_t column, std::int32_t row,
                                    std::int32_t columns, std::int32_t rows);
[[nodiscard]] int imgReadGridRectRuns32(ImageRecord& record, std::int32_t column, std::int32_t row,
                                        std::int32_t columns, std::int32_t rows);
[[nodiscard]] int imgReadGridRectRgb32(ImageRecord& record, std::int32_t column, std::int32_t row,
                                       std::int32_t columns, std::int32_t rows);
[[nodiscard]] int imgReadGridRect8(ImageRecord& record, std::int32_t column, std::int32_t row,
                                   std::int32_t columns, std::int32_t rows);
[[nodiscard]] int imgReadGridRectRuns8(ImageRecord& record, std::int32_t column, std::int32_t row,
                                       std::int32_t columns, std::int32_t rows);
[[nodiscard]] int imgReadGridRectRgb8(ImageRecord& record, std::int32_t column, std::int32_t row,
                                      std::int32_t columns, std::int32_t rows);

}  // namespace zor::images
