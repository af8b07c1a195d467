// What the fuzz targets of the display's image drivers share: after an open, a window laid over
// the image at one device cell a sample, as a drawing lays it, and its rows read by the driver's
// row reader, each band's samples and the three planes.
//
//   ImageRecord record;
//   if (imgOpen(record, "in.bmp", 14, 1, kind_display) != -1) zor::fuzz::read_rows(record, first);
//   imgRelease(record);
#pragma once

#include <algorithm>
#include <cstdint>

#include "display/images/placement/placement.h"
#include "display/images/record/image_record.h"

namespace zor::fuzz {

/// Rows and columns of more than this many cells add nothing that a small window does not show.
inline constexpr std::int32_t most_window_cells = 512;

/// Reads every few rows of a window from column `first` (taken modulo the width) to the right
/// edge; stops at the first row that the reader refuses.
inline void read_rows(images::ImageRecord& record, std::int32_t first) {
  using namespace images;
  if (record.readRow == nullptr || record.columns < 1 || record.rows < 1) return;
  const std::int32_t column = first % record.columns;
  const Placement placed{.sx = 1,
                         .sy = 1,
                         .c0 = static_cast<float>(column),
                         .r0 = 0,
                         .outputX = 0,
                         .outputY = 0,
                         .deviceColumns = std::min(record.columns - column, most_window_cells),
                         .deviceRows = std::min(record.rows, most_window_cells)};
  if (imgSetWindow(record, record.imageType, placed) == -1) return;
  if (imgAllocSampleRows(record) == -1 || imgAllocPlaneRows(record) == -1) return;
  imgStartRows(record);
  for (std::int32_t r = record.firstRow; r <= record.lastRow; r += 1 + r % 3)
    if (record.readRow(record, r) == -1) break;
}

}  // namespace zor::fuzz
