/*
 * Turns rows and rectangles of the grid library's window into colour-table indices or direct
 * values for the image record. A reader fetches cells, runs or three planes, the remap passes work
 * on them in place, the index pass follows, and a row may then be sampled through the record's
 * column map. Until the index pass, a missing cell is carried as a reserved value, one for 32-bit
 * cells and one for bytes, and the passes rely on it. The readers share the scratch buffers and
 * run lengths of the record's grid state, so one row must be finished before the next is read. The
 * state must already hold the cell types, statistics and remaps, and failure is reported as -1.
 */
#include "display/images/drivers/grid_rows.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "display/images/drivers/grid_values.h"
#include "display/symbols/colour_models.h"
#include "platform/vkgridio/remaps/remaps.h"

namespace zor::images {
namespace {

// As a signed integer this is -2147483647, one above the lowest 32-bit value. Cells are compared
// with it as raw bits, so it marks a missing cell only once float bits have been converted.
constexpr std::uint32_t no_data = 0x80000001U;
// Bytes have no spare negative value, so the top one is reserved and real byte cells run from 0 to
// 254.
constexpr std::uint8_t no_data_byte = 255;
constexpr double two_to_31 = 2147483648.0;

std::int32_t as_int(std::uint32_t bits) { return std::bit_cast<std::int32_t>(bits); }
std::uint32_t as_bits(std::int32_t value) { return std::bit_cast<std::uint32_t>(value); }
float as_float(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Both forms of a missing float are tested here, because a NaN never compares equal to anything,
// itself included.
bool is_missing_float(float v) { return std::isnan(v) || v == gridio::missing_float; }

/// A double cut toward zero into 32 bits, the ends kept clear of no-data.
std::uint32_t truncated(double v) {
  // The three tests must come before the cast: converting a NaN or a double outside the 32-bit
  // range to an integer is undefined in C++. NaN goes first because both range comparisons are
  // false for it.
  if (std::isnan(v)) return no_data;
  if (v >= two_to_31) return 0x7FFFFFFEU;
  if (v < -two_to_31) return 0x80000002U;
  return as_bits(static_cast<std::int32_t>(v));
}

// With minimum 100, maximum 300 and stretch 0.5, a value of 250 gives 75, while 400 is first
// clamped to 300 and gives 100. The clamp needs minimum <= maximum, and callers must have filtered
// out missing values.
std::uint32_t linear(const GridStatistics& s, double v) {
  return truncated((std::clamp(v, s.minimum, s.maximum) - s.minimum) * s.stretch);
}

std::uint32_t remapped(const GridRemap& remap, double v) {
  if (remap.access == gridio::remap_by_table) {
    // Testing the range before the subtraction keeps the difference from being negative, which
    // could not be converted to an index.
    if (v < remap.tableMinimum || v > remap.tableMaximum) return no_data;
    // The fraction is dropped: with a table minimum of 10, a value of 12.7 reads entry 2. A table
    // shorter than its stated range gives no-data instead of a read past its end.
    const auto k = static_cast<std::size_t>(v - remap.tableMinimum);
    return k < remap.lookup.size() ? as_bits(remap.lookup[k]) : no_data;
  }
  // Any other access mode asks the remap library for each value, so this path depends on the
  // handle being open.
  return as_bits(gridio::RMPValueGet(remap.handle, v));
}

bool is_remap(RemapKind kind) {
  return kind == RemapKind::equal_area || kind == RemapKind::table ||
         kind == RemapKind::memory_table;
}

// Each cell enters as float bits and leaves as an integer in the same storage, so this pass must
// run exactly once over a row. A second run would read the integers as float bits. Kinds without a
// rule of their own fall to plain truncation, so 3.9 becomes 3.
void remap_floats(const BandValues& band, std::span<std::uint32_t> values) {
  for (auto& cell : values) {
    const float v = as_float(cell);
    if (is_missing_float(v)) {
      cell = no_data;
    } else if (band.kind == RemapKind::linear) {
      cell = linear(band.statistics, v);
    } else if (is_remap(band.kind)) {
      cell = remapped(band.remap, v);
    } else if (band.kind == RemapKind::binary) {
      cell = v != 0 ? 1 : 0;
    } else {
      cell = truncated(v);
    }
  }
}

void remap_integers(const BandValues& band, std::span<std::uint32_t> values) {
  for (auto& cell : values) {
    const std::int32_t v = as_int(cell);
    if (band.kind == RemapKind::binary) {
      // Binary is handled ahead of the no-data test, so a missing integer cell ends as 0 here and
      // is not carried on as no-data.
      cell = cell != no_data && v != 0 ? 1 : 0;
    } else if (cell == no_data) {
      continue;
    } else if (band.kind == RemapKind::linear) {
      cell = linear(band.statistics, v);
    } else if (is_remap(band.kind)) {
      // Kinds not named in this chain, such as identity, leave an integer cell as it is.
      cell = remapped(band.remap, v);
    }
  }
}

/// The index of v in lo..hi; wrapping folds what lies outside by the span, in 64 bits throughout.
std::int64_t colour_index(std::int64_t v, std::int64_t lo, std::int64_t hi, bool wrap) {
  // Indices count from 1, because 0 stands for a cell without a colour. For lo 10 and hi 19, a
  // value of 12 gives 3.
  if (v >= lo && v <= hi) return v - lo + 1;
  if (!wrap) return 0;
  // An inverted range, or one too wide for a 32-bit count, gets a span of 1. This keeps the modulo
  // below from dividing by zero or a negative number, and every outside value then folds to index
  // 1.
  const std::int64_t span = hi - lo >= 0x7FFFFFFF || hi < lo ? 1 : hi - lo + 1;
  // The distance from lo is folded in both directions. With lo 10 and hi 19 the span is 10, so 23
  // gives 13 % 10 + 1 = 4, and 7 gives 3 % 10 + 1 = 4 as well.
  return (v > hi ? (v - lo) % span : (lo - v) % span) + 1;
}

void clear_no_data32(std::span<std::uint32_t> values) {
  std::replace(values.begin(), values.end(), no_data, std::uint32_t{0});
}
void clear_no_data8(std::span<std::uint8_t> values) {
  std::replace(values.begin(), values.end(), no_data_byte, std::uint8_t{0});
}

/// The cells of run values expanded to the output columns of the column map.
int sample_runs(const ImageRecord& record, std::span<const std::int32_t> lengths,
                std::span<const std::uint32_t> values, std::span<std::int32_t> out) {
  // One forward walk serves the whole row, so the column map must not decrease: run never steps
  // back. Here end is the first column after the current run. Lengths 3 and 2 with values 7 and 9
  // give 7 for columns 0 to 2 and 9 from column 3 on.
  std::size_t run = 0;
  std::int64_t end = lengths.empty() ? 0 : lengths[0];
  for (std::size_t j = 0; j < out.size(); ++j) {
    const std::int32_t column = record.columnMap[j];
    // A loop and not a single step, since a shrinking column map can jump over several short runs.
    // It stops at the last run, whose value also serves columns beyond the total length.
    while (run + 1 < lengths.size() && column >= end)
      end += lengths[++run];
    out[j] = run < values.size() ? as_int(values[run]) : 0;
  }
  return 1;
}

template <class T>
int sample_columns(const ImageRecord& record, std::span<const T> values,
                   std::span<std::int32_t> out) {
  for (std::size_t j = 0; j < out.size(); ++j) {
    const auto c = static_cast<std::size_t>(record.columnMap[j]);
    // A negative column becomes a huge unsigned number in the cast, so this one test catches both
    // ends. Output cells before the failing one are already written.
    if (c >= values.size()) return -1;
    out[j] = static_cast<std::int32_t>(values[c]);
  }
  return 1;
}

/// The output columns the column map and the index row both have.
std::span<std::int32_t> output_span(const ImageRecord& record, std::span<std::int32_t> row) {
  // Taking the smallest of the three sizes lets the samplers index the map and the output without
  // further checks. A negative column count is raised to 0 before the cast, which would otherwise
  // make it huge.
  const auto n = std::min({row.size(), record.columnMap.size(),
                           static_cast<std::size_t>(std::max(record.outputColumns, 0))});
  return row.first(n);
}

// Runs suit only rows that are sampled straight through the column map, where sample_runs expands
// them. Without directColumns the sample row is the result itself and must hold one value for each
// cell.
bool read_by_runs(const ImageRecord& record, const gridio::CellLayerHeader& header) {
  return record.directColumns && header.type == gridio::CellType::integer &&
         header.storage == gridio::CellStorage::runs;
}

BandValues one_band(const GridWindowState& g) {
  return {g.remapKind, g.cellType, g.statistics, g.remap};
}

/// A window row as 32-bit cells (float bits for a floating-point layer) into `out`.
int read_values32(GridWindowState& g, std::int32_t handle, gridio::CellType type, std::int32_t row,
                  std::span<std::uint32_t> out) {
  // Float bits are stored unchanged in the integer buffer, so whoever reads it next needs the cell
  // type to know what the bits mean. imgRemapValues32 makes that choice.
  if (type == gridio::CellType::floating) {
    g.floatCells.resize(out.size());
    if (gridio::GetWindowRowFloat(handle, row, g.floatCells) != 1) return -1;
    std::transform(g.floatCells.begin(), g.floatCells.end(), out.begin(),
                   [](float v) { return std::bit_cast<std::uint32_t>(v); });
    return 1;
  }
  g.cellScratch.resize(out.size());
  if (gridio::GetWindowRow(handle, row, g.cellScratch) != 1) return -1;
  std::transform(g.cellScratch.begin(), g.cellScratch.end(), out.begin(), as_bits);
  return 1;
}

/// A window row as runs: lengths in runLengths, values in `out`; the number of runs, or -1.
std::int32_t read_runs32(GridWindowState& g, std::int32_t handle, std::int32_t row,
                         std::span<std::uint32_t> out) {
  // Both buffers are sized for the worst case, in which every cell is a run of its own.
  g.runLengths.resize(out.size());
  g.cellScratch.resize(out.size());
  const std::int32_t runs = gridio::GetWindowRowRuns(handle, row, g.runLengths, g.cellScratch);
  if (runs < 0) return -1;
  std::transform(g.cellScratch.begin(), g.cellScratch.begin() + runs, out.begin(), as_bits);
  // Trimming to the real count matters to sample_runs, which takes the size of this vector as the
  // number of runs.
  g.runLengths.resize(static_cast<std::size_t>(runs));
  return runs;
}

// Values from 0 to 254 pass; a negative value, the 32-bit no-data and anything from 255 up, such
// as 300, become the no-data byte.
std::uint8_t as_byte(std::uint32_t cell) {
  const std::int32_t v = as_int(cell);
  return v >= 0 && v < no_data_byte ? static_cast<std::uint8_t>(v) : no_data_byte;
}

void one_band_passes32(const ImageRecord& record, std::span<std::uint32_t> values) {
  const GridWindowState& g = *record.gridState;
  // Direct integer cells skip the remap and the colour table. Floating-point cells go through the
  // passes below even when the image is direct, since their bits must first be turned into
  // integers.
  if (g.direct && g.cellType == gridio::CellType::integer) {
    clear_no_data32(values);
    return;
  }
  imgRemapValues32(one_band(g), values);
  // A binary remap has already produced 0 or 1, which serve as the final indices; looking them up
  // in the colour range would shift them.
  if (g.remapKind != RemapKind::binary) imgColourIndices32(record.colourTable, g.wrap, values);
}

int one_band_passes8(const ImageRecord& record, std::span<std::uint8_t> values) {
  const GridWindowState& g = *record.gridState;
  // No cell type test is needed here, because the 8-bit one-band readers refuse floating-point
  // layers before they get this far.
  if (g.direct) {
    clear_no_data8(values);
    return 1;
  }
  if (imgRemapValues8(one_band(g), values) == -1) return -1;
  if (g.remapKind != RemapKind::binary) imgColourIndices8(record.colourTable, g.wrap, values);
  return 1;
}

int finish_one_band32(ImageRecord& record, std::span<std::uint32_t> values, bool runs) {
  const GridWindowState& g = *record.gridState;
  // The passes run before the sampling, so for a row read by runs each run is remapped once,
  // however many output columns it covers.
  one_band_passes32(record, values);
  // Without directColumns the finished values stay in the sample row and the index row is not
  // touched.
  if (!record.directColumns) return 1;
  if (record.columnMap.empty()) return -1;
  const auto out = output_span(record, record.indexRow);
  return runs ? sample_runs(record, g.runLengths, values, out)
              : sample_columns<std::uint32_t>(record, values, out);
}

int finish_one_band8(ImageRecord& record, std::span<std::uint8_t> values, bool runs) {
  const GridWindowState& g = *record.gridState;
  if (one_band_passes8(record, values) == -1) return -1;
  if (!record.directColumns) return 1;
  if (record.columnMap.empty()) return -1;
  const auto out = output_span(record, record.indexRow);
  if (!runs) return sample_columns<std::uint8_t>(record, values, out);
  // sample_runs takes 32-bit values, so the finished bytes, already colour indices or direct
  // values, are widened for it.
  std::vector<std::uint32_t> wide(values.begin(), values.end());
  return sample_runs(record, g.runLengths, wide, out);
}

BandValues band_values(const GridWindowState& g, std::size_t b) {
  return {g.remapKind, g.bandCellTypes[b], g.bandStatistics[b], g.bandRemaps[b]};
}

/// The passes of three planes after they are read, and the sampling into the band index rows.
int finish_three_bands32(ImageRecord& record, std::array<std::span<std::uint32_t>, 3> planes,
                         bool sample) {
  const GridWindowState& g = *record.gridState;
  // All three planes are remapped before any other pass, because the HSV conversion combines the
  // same cell of each.
  if (!g.direct)
    for (std::size_t b = 0; b < 3; ++b)
      g.bandCellTypes[b] == gridio::CellType::floating
          ? remap_floats(band_values(g, b), planes[b])
          : remap_integers(band_values(g, b), planes[b]);
  // The conversion has to come before the loop below: it recognises missing cells by their no-data
  // value, which that loop replaces with 0.
  if (g.colourModel == ColourModel::hsv) imgHsvToRgb32(planes[0], planes[1], planes[2]);
  for (std::size_t b = 0; b < 3; ++b) {
    if (g.direct)
      clear_no_data32(planes[b]);
    else
      imgColourIndices32(record.colourTable, g.wrap, planes[b]);
    // Rectangle readers pass sample as false and leave the finished planes in their blocks; only
    // row readers fill the band index rows.
    if (!sample || !record.directColumns) continue;
    if (record.columnMap.empty()) return -1;
    if (sample_columns<std::uint32_t>(record, planes[b],
                                      output_span(record, record.bandIndexRows[b])) == -1)
      return -1;
  }
  return 1;
}

int finish_three_bands8(ImageRecord& record, std::array<std::span<std::uint8_t>, 3> planes,
                        bool sample) {
  const GridWindowState& g = *record.gridState;
  // The order is that of the 32-bit version. A floating-point band makes the remap fail, and
  // planes remapped before it stay changed.
  if (!g.direct)
    for (std::size_t b = 0; b < 3; ++b)
      if (imgRemapValues8(band_values(g, b), planes[b]) == -1) return -1;
  if (g.colourModel == ColourModel::hsv) imgHsvToRgb8(planes[0], planes[1], planes[2]);

  for (std::size_t b = 0; b < 3; ++b) {
    if (g.direct)
      clear_no_data8(planes[b]);
    else
      imgColourIndices8(record.colourTable, g.wrap, planes[b]);
    if (!sample || !record.directColumns) continue;
    if (record.columnMap.empty()) return -1;
    if (sample_columns<std::uint8_t>(record, planes[b],
                                     output_span(record, record.bandIndexRows[b])) == -1)
      return -1;
  }
  return 1;
}

/// The window row of image row `row`, or -1 when the record has no grid state.
std::int32_t window_row(const ImageRecord& record, std::int32_t row) {
  // An image row above the window also gives a negative number, so callers need one test for both
  // failures. With firstRow 40, image row 43 is window row 3.
  return record.gridState ? row - record.firstRow : -1;
}

std::span<std::uint32_t> window_cells32(std::span<std::uint32_t> row, const ImageRecord& record) {
  // The buffer may be longer than the window is wide, and the span's size is what tells the
  // readers how many cells to fetch.
  return row.first(
      std::min(row.size(), static_cast<std::size_t>(std::max(record.windowColumns, 0))));
}
std::span<std::uint8_t> window_cells8(std::span<std::uint8_t> row, const ImageRecord& record) {
  return row.first(
      std::min(row.size(), static_cast<std::size_t>(std::max(record.windowColumns, 0))));
}

/// The rectangle's origin in the window: edit grids count from the image's first cell.
struct Rectangle {
  std::int32_t column = 0, row = 0, columns = 0, rows = 0;
};
Rectangle in_window(const ImageRecord& record, Rectangle r) {
  // For other layers the caller's rectangle already counts from the window's corner. For an edit
  // grid with firstColumn 100, column 5 becomes 105.
  if (record.gridState->editGrid) {
    r.column += record.firstColumn;
    r.row += record.firstRow;
  }
  return r;
}

template <class T>
bool holds(const CellBlock<T>& block, const Rectangle& r) {
  // Only the size is checked against the block, not the origin, which belongs to the window. An
  // empty rectangle fits even an unallocated block, while negative sizes fail, and the callers'
  // later casts to unsigned sizes depend on that.
  return r.columns >= 0 && r.rows >= 0 && r.columns <= block.columns && r.rows <= block.rows &&
         !(r.columns > 0 && r.rows > 0 && block.empty());
}

std::size_t cells_of(const Rectangle& r) {
  // Each side is widened before the product, so a large rectangle does not overflow 32 bits.
  // Negative sides must have been refused by holds already.
  return static_cast<std::size_t>(r.columns) * static_cast<std::size_t>(r.rows);
}

/// The rectangle's 32-bit cells (float bits of a floating-point layer) into `block`, row by row.
int read_rectangle32(const ImageRecord& record, std::int32_t handle, gridio::CellType type,
                     const Rectangle& r, CellBlock<std::uint32_t>& block) {
  GridWindowState& g = *record.gridState;
  if (!holds(block, r)) return -1;
  const auto width = static_cast<std::size_t>(r.columns);
  // Floating-point cells are read as whole window rows, of which the wanted columns are cut out;
  // integer cells are fetched below as one rectangle.
  if (type == gridio::CellType::floating) {
    std::vector<std::uint32_t> line(static_cast<std::size_t>(std::max(gridio::WindowCols(), 0)));
    // The sum is made in 64 bits so that a large column plus width cannot wrap round and pass the
    // test.
    if (std::int64_t{r.column} + r.columns > std::ssize(line) || r.column < 0) return -1;
    for (std::int32_t y = 0; y < r.rows; ++y) {
      if (read_values32(g, handle, type, r.row + y, line) == -1) return -1;
      std::copy_n(line.begin() + r.column, width, block.row(y).begin());
    }
    return 1;
  }
  // The library delivers the rows packed one after another at the rectangle's width. They are
  // copied out row by row because the block may be wider than the rectangle.
  g.cellScratch.resize(cells_of(r));
  if (gridio::GetWindowRectangle(handle, r.column, r.row, r.columns, r.rows, g.cellScratch) != 1)
    return -1;
  for (std::int32_t y = 0; y < r.rows; ++y) {
    const auto from =
        g.cellScratch.begin() + static_cast<std::ptrdiff_t>(width * static_cast<std::size_t>(y));
    std::transform(from, from + static_cast<std::ptrdiff_t>(width), block.row(y).begin(), as_bits);
  }
  return 1;
}

int read_rectangle8(const ImageRecord& record, std::int32_t handle, const Rectangle& r,
                    CellBlock<std::uint8_t>& block) {
  GridWindowState& g = *record.gridState;
  if (!holds(block, r)) return -1;
  // Cells arrive packed at the rectangle's width, as in the 32-bit version, and are then spread
  // over the block's own rows.
  std::vector<std::uint8_t> cells(cells_of(r));
  if (gridio::GetWindowRectangle8(handle, r.column, r.row, r.columns, r.rows, cells) != 1)
    return -1;
  static_cast<void>(g);
  const auto width = static_cast<std::size_t>(r.columns);
  for (std::int32_t y = 0; y < r.rows; ++y)
    std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(width * static_cast<std::size_t>(y)),
                width, block.row(y).begin());
  return 1;
}

/// The rectangle as runs: counts in rowTable, lengths in resampleBlock, values by `store`.
template <class Store>
int read_rectangle_runs(ImageRecord& record, const Rectangle& r, Store store) {
  GridWindowState& g = *record.gridState;
  // The row table must have one entry for each row, since the library writes the run counts there.
  // The block that store writes to is not known here, so the caller has to check it first.
  if (!holds(g.resampleBlock, r) || std::ssize(g.rowTable) < r.rows) return -1;
  std::vector<std::int32_t> lengths(cells_of(r)), values(cells_of(r));
  if (gridio::GetWindowRectangleRuns(record.handle, r.column, r.row, r.columns, r.rows, g.rowTable,
                                     lengths, values) != 1)
    return -1;
  const auto width = static_cast<std::size_t>(r.columns);
  for (std::int32_t y = 0; y < r.rows; ++y) {
    const auto runs = static_cast<std::size_t>(g.rowTable[static_cast<std::size_t>(y)]);
    // A count above the width would read into the next row's part of the arrays; a negative count
    // turns huge in the cast and is refused here too.
    if (runs > width) return -1;
    // Every row's runs start at a multiple of the full width, even when the row before has fewer
    // runs: with width 50, row 2 starts at 100.
    const auto at = static_cast<std::ptrdiff_t>(width * static_cast<std::size_t>(y));
    std::copy_n(lengths.begin() + at, runs, g.resampleBlock.row(y).begin());
    if (store(y, std::span<const std::int32_t>(values).subspan(static_cast<std::size_t>(at),
                                                               runs)) == -1)
      return -1;
  }
  return 1;
}

}  // namespace

void imgRemapValues32(const BandValues& band, std::span<std::uint32_t> values) {
  if (band.cellType == gridio::CellType::floating)
    remap_floats(band, values);
  else
    remap_integers(band, values);
}

int imgRemapValues8(const BandValues& band, std::span<std::uint8_t> values) {
  // A byte cannot carry float bits, so floating-point layers have to use the 32-bit path.
  if (band.cellType == gridio::CellType::floating) return -1;
  const GridStatistics& s = band.statistics;
  for (auto& v : values) {
    if (band.kind == RemapKind::binary) {
      v = v != no_data_byte && v != 0 ? 1 : 0;
    } else if (v == no_data_byte) {
      continue;
    } else if (band.kind == RemapKind::linear) {
      const double stretched =
          (std::clamp(static_cast<double>(v), s.minimum, s.maximum) - s.minimum) * s.stretch;
      // The clamp keeps the cast defined. With minimum 50, maximum 150 and stretch 2, a byte of
      // 100 becomes 100 and one of 40 is clamped to 50 and becomes 0.
      v = static_cast<std::uint8_t>(std::clamp(stretched, 0.0, 255.0));
    } else if (is_remap(band.kind)) {
      const GridRemap& r = band.remap;
      if (r.access == gridio::remap_by_table) {
        // For a value below the table this difference turns into a huge number, but the range
        // tests in the next expression come first, so it is not used as an index.
        const auto k = static_cast<std::size_t>(std::int64_t{v} - r.tableMinimum);
        v = v >= r.tableMinimum && v <= r.tableMaximum && k < r.lookup.size()
                ? static_cast<std::uint8_t>(as_bits(r.lookup[k]) & 0xFFU)
                : no_data_byte;
      } else {
        v = static_cast<std::uint8_t>(as_bits(gridio::RMPValueGet(r.handle, v)) & 0xFFU);
      }
    }
  }
  return 1;
}

void imgColourIndices32(const ColourTable& table, bool wrap, std::span<std::uint32_t> values) {
  for (auto& cell : values) {
    // No-data must be caught before the lookup: with wrapping on, it would otherwise be folded
    // into the range and get a colour.
    if (cell == no_data) {
      cell = 0;
      continue;
    }
    const std::int64_t k = colour_index(as_int(cell), table.minValue, table.maxValue, wrap);
    // Over a range close to the full 32 bits the index can exceed a signed integer, so it is held
    // at the largest one.
    cell = as_bits(static_cast<std::int32_t>(std::clamp<std::int64_t>(k, 0, INT32_MAX)));
  }
}

void imgColourIndices8(const ColourTable& table, bool wrap, std::span<std::uint8_t> values) {
  for (auto& v : values) {
    if (v == no_data_byte) {
      v = 0;
      continue;
    }
    const std::int64_t k = colour_index(v, table.minValue, table.maxValue, wrap);
    // A byte can hold no index above 255, so in a larger colour table all later entries share
    // index 255.
    v = static_cast<std::uint8_t>(std::clamp<std::int64_t>(k, 0, 255));
  }
}

void imgHsvToRgb32(std::span<std::uint32_t> hue, std::span<std::uint32_t> saturation,
                   std::span<std::uint32_t> value) {
  const std::size_t n = std::min({hue.size(), saturation.size(), value.size()});
  for (std::size_t i = 0; i < n; ++i) {
    // A cell missing in one plane is left alone in all three, and the pass that follows in
    // finish_three_bands32 clears the no-data.
    if (hue[i] == no_data || saturation[i] == no_data || value[i] == no_data) continue;
    // Hue is passed on as stored, while saturation and value are taken as percentages: 50 becomes
    // 0.5.
    const auto rgb =
        symbols::hsvrgbC(as_int(hue[i]), as_int(saturation[i]) / 100.0, as_int(value[i]) / 100.0);
    // The three results overwrite the input planes, so from here on hue holds red, saturation
    // green and value blue, scaled so that 1.0 gives 255.
    hue[i] = truncated(double{rgb.a} * 255);
    saturation[i] = truncated(double{rgb.b} * 255);
    value[i] = truncated(double{rgb.c} * 255);
  }
}

void imgHsvToRgb8(std::span<std::uint8_t> hue, std::span<std::uint8_t> saturation,
                  std::span<std::uint8_t> value) {
  const std::size_t n = std::min({hue.size(), saturation.size(), value.size()});
  const auto byte = [](float x) {
    // Clamping first keeps a result slightly outside 0 to 1 from making the cast undefined.
    return static_cast<std::uint8_t>(std::clamp(double{x} * 255, 0.0, 255.0));
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (hue[i] == no_data_byte || saturation[i] == no_data_byte || value[i] == no_data_byte)
      continue;
    const auto rgb = symbols::hsvrgbC(hue[i], saturation[i] / 100.0, value[i] / 100.0);
    hue[i] = byte(rgb.a);
    saturation[i] = byte(rgb.b);
    value[i] = byte(rgb.c);
  }
}

int imgReadGridRow32(ImageRecord& record, std::int32_t row) {
  const std::int32_t r = window_row(record, row);
  if (r < 0) return -1;
  GridWindowState& g = *record.gridState;
  // An edit grid cannot be sampled through the column map by this reader; its cells are available
  // through the rectangle readers, which shift the origin for it.
  if (record.directColumns && g.editGrid) return -1;
  auto cells = window_cells32(record.sampleRow32, record);
  const bool runs = read_by_runs(record, g.layerHeader);
  if (runs) {
    const std::int32_t n = read_runs32(g, record.handle, r, cells);
    if (n < 0) return -1;
    // From here the span holds one value for each run and not for each cell, so it must be
    // finished with runs set to true.
    cells = cells.first(static_cast<std::size_t>(n));
  } else if (read_values32(g, record.handle, g.cellType, r, cells) == -1) {
    return -1;
  }
  return finish_one_band32(record, cells, runs);
}

int imgReadGridRow8(ImageRecord& record, std::int32_t row) {
  const std::int32_t r = window_row(record, row);
  if (r < 0) return -1;
  GridWindowState& g = *record.gridState;
  if ((record.directColumns && g.editGrid) || g.cellType == gridio::CellType::floating) return -1;
  auto cells = window_cells8(record.sampleRow8, record);
  const bool runs = read_by_runs(record, g.layerHeader);
  if (runs) {
    // Runs arrive as 32-bit values, so they are read into a temporary row and narrowed by as_byte,
    // which also turns the 32-bit no-data into the byte one.
    std::vector<std::uint32_t> values(cells.size());
    const std::int32_t n = read_runs32(g, record.handle, r, values);
    if (n < 0) return -1;
    cells = cells.first(static_cast<std::size_t>(n));
    std::transform(values.begin(), values.begin() + n, cells.begin(), as_byte);
  } else if (gridio::GetWindowRow8(record.handle, r, cells) != 1) {
    return -1;
  }
  return finish_one_band8(record, cells, runs);
}

int imgReadGridRowRgb32(ImageRecord& record, std::int32_t row) {
  const std::int32_t r = window_row(record, row);
  if (r < 0) return -1;
  GridWindowState& g = *record.gridState;
  std::array<std::span<std::uint32_t>, 3> planes;
  for (std::size_t b = 0; b < 3; ++b) {
    planes[b] = window_cells32(record.planes32[b], record);
    // The reads share one scratch buffer, but each plane is copied to its own row before the next
    // band is read. Bands are read cell by cell here, whatever their storage.
    if (read_values32(g, g.layerHandles[b], g.bandCellTypes[b], r, planes[b]) == -1) return -1;
  }
  return finish_three_bands32(record, planes, true);
}

int imgReadGridRowRgb8(ImageRecord& record, std::int32_t row) {
  const std::int32_t r = window_row(record, row);
  if (r < 0) return -1;
  GridWindowState& g = *record.gridState;
  std::array<std::span<std::uint8_t>, 3> planes;
  for (std::size_t b = 0; b < 3; ++b) {
    if (g.bandCellTypes[b] == gridio::CellType::floating) return -1;
    planes[b] = window_cells8(record.planes8[b], record);
    if (gridio::GetWindowRow8(g.layerHandles[b], r, planes[b]) != 1) return -1;
  }
  return finish_three_bands8(record, planes, true);
}

int imgReadMemGridRow(ImageRecord& record, std::int32_t row) {
  if (!record.gridState) return -1;
  GridWindowState& g = *record.gridState;
  const auto cells = window_cells32(record.sampleRow32, record);
  // The image row is handed over as it is, without subtracting firstRow as the window readers do.
  if (imgMemGridRow(row, cells) == -1) return -1;
  // Only the table remap is applied to memory grid cells; every other kind is treated as identity,
  // which keeps integers and truncates floats. The colour index pass then runs in every case, even
  // for a direct image.
  const BandValues band{g.remapKind == RemapKind::table ? RemapKind::table : RemapKind::identity,
                        g.cellType, g.statistics, g.remap};
  imgRemapValues32(band, cells);
  imgColourIndices32(record.colourTable, g.wrap, cells);
  if (!record.directColumns) return 1;
  if (record.columnMap.empty()) return -1;
  return sample_columns<std::uint32_t>(record, cells, output_span(record, record.indexRow));
}

int imgReadGridRect32(ImageRecord& record, std::int32_t column, std::int32_t row,
                      std::int32_t columns, std::int32_t rows) {
  if (!record.gridState) return -1;
  GridWindowState& g = *record.gridState;
  // The origin is shifted once, here, so the helpers below work in window coordinates throughout.
  const Rectangle r = in_window(record, {column, row, columns, rows});
  if (read_rectangle32(record, record.handle, g.cellType, r, g.sampleBlock32) == -1) return -1;
  // The result stays in sampleBlock32, in the top left r.columns by r.rows cells; no column map is
  // applied to rectangles.
  for (std::int32_t y = 0; y < r.rows; ++y)
    one_band_passes32(record, g.sampleBlock32.row(y).first(static_cast<std::size_t>(r.columns)));
  return 1;
}

int imgReadGridRectRuns32(ImageRecord& record, std::int32_t column, std::int32_t row,
                          std::int32_t columns, std::int32_t rows) {
  if (!record.gridState) return -1;
  GridWindowState& g = *record.gridState;
  const Rectangle r = in_window(record, {column, row, columns, rows});
  // read_rectangle_runs checks only the block for the lengths, so the block for the values is
  // checked here, before the callback writes to it.
  if (!holds(g.sampleBlock32, r)) return -1;
  return read_rectangle_runs(record, r, [&](std::int32_t y, std::span<const std::int32_t> values) {
    const auto out = g.sampleBlock32.row(y).first(values.size());
    std::transform(values.begin(), values.end(), out.begin(), as_bits);
    // The passes see one value for each run. The matching lengths lie in the same row of
    // resampleBlock and the run count in rowTable, and a consumer needs all three.
    one_band_passes32(record, out);
    return 1;
  });
}

int imgReadGridRectRgb32(ImageRecord& record, std::int32_t column, std::int32_t row,
                         std::int32_t columns, std::int32_t rows) {
  if (!record.gridState) return -1;
  GridWindowState& g = *record.gridState;
  const Rectangle r = in_window(record, {column, row, columns, rows});
  for (std::size_t b = 0; b < 3; ++b)
    if (read_rectangle32(record, g.layerHandles[b], g.bandCellTypes[b], r,
                         g.bandSampleBlocks32[b]) == -1)
      return -1;
  // The width is cast only after the reads, which have refused a negative column count.
  const auto width = static_cast<std::size_t>(r.columns);
  for (std::int32_t y = 0; y < r.rows; ++y)
    if (finish_three_bands32(record,
                             {g.bandSampleBlocks32[0].row(y).first(width),
                              g.bandSampleBlocks32[1].row(y).first(width),
                              g.bandSampleBlocks32[2].row(y).first(width)},
                             false) == -1)
      return -1;
  return 1;
}

int imgReadGridRect8(ImageRecord& record, std::int32_t column, std::int32_t row,
                     std::int32_t columns, std::int32_t rows) {
  // The state pointer is tested first, so the cell type is not read through a null pointer.
  if (!record.gridState || record.gridState->cellType == gridio::CellType::floating) return -1;
  GridWindowState& g = *record.gridState;
  const Rectangle r = in_window(record, {column, row, columns, rows});
  if (read_rectangle8(record, record.handle, r, g.sampleBlock8) == -1) return -1;
  for (std::int32_t y = 0; y < r.rows; ++y)
    if (one_band_passes8(record,
                         g.sampleBlock8.row(y).first(static_cast<std::size_t>(r.columns))) == -1)
      return -1;
  return 1;
}

int imgReadGridRectRuns8(ImageRecord& record, std::int32_t column, std::int32_t row,
                         std::int32_t columns, std::int32_t rows) {
  if (!record.gridState || record.gridState->cellType == gridio::CellType::floating) return -1;
  GridWindowState& g = *record.gridState;
  const Rectangle r = in_window(record, {column, row, columns, rows});
  if (!holds(g.sampleBlock8, r)) return -1;
  return read_rectangle_runs(record, r, [&](std::int32_t y, std::span<const std::int32_t> values) {
    const auto out = g.sampleBlock8.row(y).first(values.size());
    // Narrowing comes before the passes, because the byte passes recognise missing cells by 255
    // and not by the 32-bit no-data.
    std::transform(values.begin(), values.end(), out.begin(),
                   [](std::int32_t v) { return as_byte(as_bits(v)); });
    return one_band_passes8(record, out);
  });
}

int imgReadGridRectRgb8(ImageRecord& record, std::int32_t column, std::int32_t row,
                        std::int32_t columns, std::int32_t rows) {
  if (!record.gridState) return -1;
  GridWindowState& g = *record.gridState;
  const Rectangle r = in_window(record, {column, row, columns, rows});
  for (std::size_t b = 0; b < 3; ++b)
    if (g.bandCellTypes[b] == gridio::CellType::floating ||
        read_rectangle8(record, g.layerHandles[b], r, g.bandSampleBlocks8[b]) == -1)
      return -1;
  const auto width = static_cast<std::size_t>(r.columns);
  for (std::int32_t y = 0; y < r.rows; ++y)
    if (finish_three_bands8(
            record,
            {g.bandSampleBlocks8[0].row(y).first(width), g.bandSampleBlocks8[1].row(y).first(width),
             g.bandSampleBlocks8[2].row(y).first(width)},
            false) == -1)
      return -1;
  return 1;
}

}  // namespace zor::images
