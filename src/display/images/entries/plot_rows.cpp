/*
 * Sends an opened and placed image to the plot output as one header followed by strips of up to 16
 * rows. imgPlotRows() compares the size of a source pixel with the output's resolution and takes
 * one of two paths: the enlarged path sends source pixels as they are and leaves their size to the
 * output, while the reduced path picks a source row and column for each output pixel. Both read
 * rows through the stage routines stored in the record, collect them in a Strip and flip y against
 * the page height. Break checks are armed just before the rows and disarmed by finish() on the way
 * out.
 */
#include "display/images/entries/plot_rows.h"

#include <algorithm>

#include "display/images/colours/colour_allocation.h"
#include "display/images/colours/conversion.h"
#include "display/images/placement/placement.h"
#include "display/images/record/allocation.h"
#include "platform/vkbase/break_checks.h"

namespace zor::images {
namespace {

constexpr std::int32_t strip_rows = 16;

/// Up to 16 output rows of `columns` values.
class Strip {
 public:
  // A negative width is held at 0, since it is later converted to an unsigned size.
  explicit Strip(std::int32_t columns) : columns_(std::max(columns, 0)) {}
  // Has to succeed before store() or rows() is used; the constructor reserves nothing.
  [[nodiscard]] bool allocated() {
    return allocate(values_, static_cast<std::size_t>(columns_) * strip_rows);
  }
  void store(std::int32_t row, std::span<const std::int32_t> values) {
    const auto n = std::min<std::size_t>(values.size(), static_cast<std::size_t>(columns_));
    // Rows reuse 16 slots: row 18 lands in slot 18 % 16 = 2. A full strip must therefore be
    // emitted before the next row is stored, or its first row is overwritten.
    std::copy_n(values.begin(), n,
                values_.begin() + static_cast<std::ptrdiff_t>(row % strip_rows) * columns_);
  }
  [[nodiscard]] std::span<const std::int32_t> rows(std::int32_t count) const {
    return std::span<const std::int32_t>(values_).first(static_cast<std::size_t>(count) * columns_);
  }

 private:
  std::int32_t columns_;
  std::vector<std::int32_t> values_;
};

void emit(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
          std::int32_t columns, std::int32_t rows, const Strip& strip) {
  if (plot_output().UPDCEL)
    plot_output().UPDCEL(x, y, width, height, columns, rows, strip.rows(rows));
}

void header(std::int32_t kind, std::int32_t columns, std::int32_t rows, std::int32_t width,
            std::int32_t height, std::int32_t x, std::int32_t y) {
  if (plot_output().UPDIMG) plot_output().UPDIMG(kind, columns, rows, width, height, x, y);
}

// Rows waiting in the strip after j rows in total: 3 for j = 35, but 16 for j = 32, where the
// remainder 0 means a full strip. It expects j of at least 1.
std::int32_t last_rows(std::int32_t j) { return j % strip_rows == 0 ? strip_rows : j % strip_rows; }

/// An output image without a row or a column has no pixel to send: neither its header nor a strip
/// goes out, and drawing nothing succeeds.
bool is_empty(std::int32_t columns, std::int32_t rows) { return columns <= 0 || rows <= 0; }

/// The enlarged path's row: pixel values of the window's columns, without the column map.
bool plot_row(ImageRecord& record, bool threeBand, std::int32_t j) {
  const std::int32_t n = record.windowColumns;
  const bool wide = record.bitsPerSample > 8;
  const bool widest = record.bitsPerSample > 16;
  if (record.quantise && record.quantiseRow != nullptr) {
    if (threeBand)
      (void)(widest ? imgPlotPlanes32(record, n)
             : wide ? imgPlotPlanes16(record, n)
                    : imgPlotPlanes8(record, n));
    else
      (void)(widest ? imgPlotRaw32(record, n)
             : wide ? imgPlotRaw16(record, n)
                    : imgPlotRaw8(record, n));
    // The quantiser is to work on the window's full width, as this path does not resample columns.
    record.outputColumns = n;
    record.quantiseRow(record, j);
    return true;
  }
  // Three bands can be plotted on this path only through the quantiser; without one the row fails
  // and the plot ends with -1.
  if (threeBand) return false;
  (void)(widest ? imgPlotIdx32(record, record.outputRow, n)
         : wide ? imgPlotIdx16(record, record.outputRow, n)
                : imgPlotIdx8(record, record.outputRow, n));
  return true;
}

// Runs the stages in their fixed order: read, remap, then colour lookup, where the last two may be
// absent. The convert stage is left to the reduced path, because plot_row() does its own
// conversion.
bool read_row(ImageRecord& record, std::int32_t row) {
  if (record.readRow == nullptr || record.readRow(record, row) == -1) return false;
  if (record.deepStretch != nullptr) record.deepStretch(record);
  if (record.colourLookup != nullptr) record.colourLookup(record);
  return true;
}

/// Ends a path: the checks disarmed, its answer passed on.
int finish(int result) {
  brkclrC();
  return result;
}

}  // namespace

PlotOutput& plot_output() {
  static PlotOutput output;
  return output;
}

// The header's colour code: -1 for a mono map, which takes precedence, 1 for grey and 0 for the
// rest.
std::int32_t plot_kind(const ImageRecord& record, int colourKind) {
  if (imgIsMonoMap(record.colourTable)) return -1;
  return colourKind == static_cast<int>(ImageColours::grey) ? 1 : 0;
}

int imgPlotRows(ImageRecord& record, float sx, float sy, std::int32_t height, int colourKind,
                bool threeBand) {
  const std::int32_t resolution =
      plot_output().set_image_resolution ? plot_output().set_image_resolution(0) : 0;
  // Also the way out when no resolution routine is installed, and it protects the divisions below.
  if (resolution < 1) return -1;
  const float u = sx / static_cast<float>(resolution);
  const float v = sy / static_cast<float>(resolution);
  int result = 0;
  // u and v are the output pixels per source pixel. With a resolution of 2, sx = 6 gives u = 3 and
  // is enlarged, while sx = 1 gives 0.5 and is reduced; one axis below 1 is enough for the reduced
  // path.
  if (u >= 1 && v >= 1) {
    imgStopResampling(record);
    result = imgPlotEnlarged(record, sx, sy, height, colourKind, threeBand);
  } else {
    result = imgPlotReduced(record, u, v, resolution, height, colourKind);
  }
  // The paths answer 0 both when complete and when the user breaks, so a break counts as success.
  return result == -1 ? -1 : 1;
}

int imgPlotEnlarged(ImageRecord& record, float sx, float sy, std::int32_t height, int colourKind,
                    bool threeBand) {
  // Moves the origin from a point within the first source pixel back to that pixel's outer edge.
  // With outputY = 100, rowFraction = 0.25 and sy = 8 it becomes 100 - 0.75 * 8 = 94.
  record.outputY = round_cell(record.outputY - (record.rowFraction + 0.5) * sy);
  record.outputX = round_cell(record.outputX - (record.columnFraction + 0.5) * sx);
  const std::int32_t width = round_cell(record.windowColumns * double{sx});
  const std::int32_t tall = round_cell(record.windowRows * double{sy});
  if (is_empty(record.windowColumns, record.windowRows)) return 0;
  header(plot_kind(record, colourKind), record.windowColumns, record.windowRows, width, tall,
         record.outputX, height - record.outputY - tall);
  if (record.outputRow.size() < static_cast<std::size_t>(std::max(record.windowColumns, 0)))
    return -1;
  Strip strip(record.windowColumns);
  if (!strip.allocated()) return -1;
  brksetC();
  // Computed from the row number rather than by adding up strip heights, so rounding does not
  // build up: with sy = 1.1 and outputY = 0, rows 16 and 32 fall at 18 and 35, giving strips 18
  // and 17 high.
  const auto device_row = [&](std::int32_t j) {
    return round_cell(j * double{sy} + record.outputY);
  };
  std::int32_t y0 = record.outputY;
  std::int32_t j = 0;
  for (; j < record.windowRows; ++j) {
    const std::int32_t s = record.firstRow + j;
    if (s > record.lastRow) return finish(0);
    if (!read_row(record, s) || !plot_row(record, threeBand, j)) return finish(-1);
    // Row j has been read but not yet stored, so the strip still holds the 16 rows before it.
    if (j > 0 && j % strip_rows == 0) {
      const std::int32_t y1 = device_row(j);
      emit(record.outputX, height - y1, width, y1 - y0, record.windowColumns, strip_rows, strip);
      y0 = y1;
    }
    strip.store(j, record.outputRow);
    // A break ends the plot at once; rows still waiting in the strip are not sent.
    if (qbreakC()) return finish(0);
  }
  const std::int32_t y1 = device_row(j) - 1;
  emit(record.outputX, height - y1, width, y1 - y0, record.windowColumns, last_rows(j), strip);
  return finish(0);
}

namespace {

/// Shrinks the output by `f` and maps each output column to its source column, `u` output columns
/// to a source column, the last ones held within the window.
bool reduce_output(ImageRecord& record, float f, float u) {
  record.outputColumns = round_cell(f * record.outputColumns);
  record.outputRows = round_cell(f * record.outputRows);
  if (!allocate(record.columnMap, static_cast<std::size_t>(std::max(record.outputColumns, 0))))
    return false;
  // Divides by u to get back to source columns: with u = 0.25 and a fraction of 0.25, output
  // column 10 takes round(40.25) = 40.
  for (std::int32_t i = 0; i < record.outputColumns; ++i)
    record.columnMap[i] = round_cell(i / double{u} + record.columnFraction);
  const std::int32_t last = record.windowColumns - 1;
  // The map rises from left to right, so the walk from the end can stop at the first column inside
  // the window.
  for (auto e = record.columnMap.rbegin(); e != record.columnMap.rend() && *e > last; ++e)
    *e = last;
  return true;
}

/// Quantises output row j of `columns` where the record asks for it and stores it in the strip, emitting the
/// strip when it is full; false once the user breaks.
bool store_reduced_row(ImageRecord& record, Strip& strip, std::int32_t j, std::int32_t columns,
                       std::int32_t height, std::int32_t resolution) {
  // Runs for each output row with its own number, even where several of them share one source row.
  if (record.quantise && record.quantiseRow != nullptr) record.quantiseRow(record, j);
  if (j > 0 && j % strip_rows == 0)
    emit(record.outputX, height - (record.outputY + resolution * j), resolution * columns,
         resolution * strip_rows, columns, strip_rows, strip);
  strip.store(j, record.quantise ? record.outputRow : record.indexRow);
  return !qbreakC();
}

}  // namespace

int imgPlotReduced(ImageRecord& record, float u, float v, std::int32_t resolution,
                   std::int32_t height, int colourKind) {
  const float f = 1.0f / static_cast<float>(resolution);
  // Zero, negative and not-a-number scales are refused, because u and v are used as divisors.
  if (f > 1 || !(u > 0) || !(v > 0)) return -1;
  // At a resolution of 1 the record's own output size and column map already fit and are used as
  // they stand.
  if (resolution > 1 && !reduce_output(record, f, u)) return -1;
  const std::int32_t columns = record.outputColumns;
  if (is_empty(columns, record.outputRows)) return 0;
  header(plot_kind(record, colourKind), columns, record.outputRows, resolution * columns,
         resolution * record.outputRows, record.outputX,
         height - record.outputY - resolution * record.outputRows);
  Strip strip(columns);
  if (!strip.allocated()) return -1;
  brksetC();
  const auto source_row = [&](std::int32_t j) {
    return round_cell(record.firstRow + double{record.rowFraction} + j / double{v});
  };
  std::int32_t j = 0;
  while (j < record.outputRows) {
    const std::int32_t s = source_row(j);
    if (s > record.lastRow) return finish(0);
    if (!read_row(record, s)) return finish(-1);
    if (record.convert != nullptr) record.convert(record);
    // Output rows that fall on the same source row reuse its converted values instead of reading
    // it again. With v = 3, firstRow = 0 and no fraction, j = 2, 3 and 4 give 0.67, 1 and 1.33,
    // all source row 1.
    do {
      if (!store_reduced_row(record, strip, j, columns, height, resolution)) return finish(0);
      ++j;
    } while (j < record.outputRows && source_row(j) == s);
  }
  emit(record.outputX, height - (record.outputY + resolution * j) + 1, resolution * columns,
       resolution * last_rows(j), columns, last_rows(j), strip);
  return finish(0);
}

}  // namespace zor::images
