// Row expanders of bilevel facsimile images: modified Huffman rows, each starting on a byte
// (one-dimensional coding, as TIFF compression 2 stores it), and two-dimensional rows coded
// against the row above (T.6, TIFF compression 4). A strip of rows is expanded one row at a
// time, in increasing order; rows that are not asked for are decoded and passed over.
//
//   set_g4_globals(first, columns, 0, strip, samples, {}, {});   // where rows go
//   if (G4Expand(white, new_strip, row_in_strip, image_columns) != 0) fail;
//
// A row's pixels take value 1 where they are dark: for `white` images (white is zero) the black
// runs, otherwise the white ones. With a column map the expanders write one value per output
// column i, of source column map[i] + first, into the index row; without one they write the
// window's columns into the sample row.
#pragma once

#include <cstdint>
#include <span>

namespace zor::gridio {

/// Where the expanders find a strip and put a row; the views must outlive the rows expanded.
struct CcittTarget {
  std::int32_t firstColumn = 0;
  std::int32_t windowColumns = 0;
  std::int32_t outputColumns = 0;
  std::span<const std::uint8_t> strip;
  std::span<std::uint8_t> samples;
  std::span<std::int32_t> indexRow;
  std::span<const std::int32_t> columnMap;
};

void set_g3_globals(std::int32_t firstColumn, std::int32_t windowColumns,
                    std::int32_t outputColumns, std::span<const std::uint8_t> strip,
                    std::span<std::uint8_t> samples, std::span<std::int32_t> indexRow,
                    std::span<const std::int32_t> columnMap);
void set_g4_globals(std::int32_t firstColumn, std::int32_t windowColumns,
                    std::int32_t outputColumns, std::span<const std::uint8_t> strip,
                    std::span<std::uint8_t> samples, std::span<std::int32_t> indexRow,
                    std::span<const std::int32_t> columnMap);

/// Expands row `row` of the strip (from 0) of a `columns`-wide modified Huffman image; a new
/// strip starts again at its first byte. 0, or 1 for damaged data or a row below the last one.
/// Rows are cut to the target's views.
[[nodiscard]] int G1DExpand(bool white, bool newStrip, std::int32_t row, std::int32_t columns);
/// The same for two-dimensional coding, the first row of a strip coded against a white row.
[[nodiscard]] int G4Expand(bool white, bool newStrip, std::int32_t row, std::int32_t columns);

/// As the expanders, but the row is given as the dark runs within the window: run k covers
/// window columns starts[k] to ends[k] - 1. The number of runs, or -1 when expanding fails or
/// the buffers are too small.
[[nodiscard]] std::int32_t G1DExpandRuns8(bool white, bool newStrip, std::int32_t row,
                                          std::int32_t columns, std::span<std::int32_t> starts,
                                          std::span<std::int32_t> ends);
[[nodiscard]] std::int32_t G4ExpandRuns8(bool white, bool newStrip, std::int32_t row,
                                         std::int32_t columns, std::span<std::int32_t> starts,
                                         std::span<std::int32_t> ends);

/// Releases what the expanders hold between rows.
void G3Free();
void G4Free();

}  // namespace zor::gridio
