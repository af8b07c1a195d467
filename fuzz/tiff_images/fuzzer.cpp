// Opens the input as a TIFF image through the display's driver, one band, three bands and as
// runs, and reads the rows of a window from the column that the first byte gives.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/images/drivers/tiff_images.h"
#include "display/images/drivers/tiff_strips.h"
#include "image_rows.h"
#include "sandbox.h"

namespace {

/// Reads the rows of a one-band bilevel facsimile image as runs, forward from the top.
void read_runs(zor::images::ImageRecord& record) {
  using namespace zor::images;
  if (imgTiffCanReadRuns(record) != 1 || imgAllocSampleRows(record) == -1 ||
      imgTiffUseRunReader(record) != 1)
    return;
  const std::int32_t rows = std::min(record.rows, zor::fuzz::most_window_cells);
  // A run list as wide as the row; the widest rows add nothing that narrower ones do not show.
  if (record.columns > 1 << 16) return;
  std::vector<std::int32_t> starts(static_cast<std::size_t>(record.columns)), ends(starts.size());
  std::int32_t count = 0;
  for (std::int32_t r = 0; r < rows; r += 1 + r % 2)
    if (tiff_state(record)->runReader(record, r, count, starts, ends) == -1) break;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  if (size < 1) return 0;
  static const bool installed = (images::install_tiff_images(), true);
  static_cast<void>(installed);
  const std::int32_t first = data[0];
  fuzz::run_in_sandbox([&] {
    fuzz::put_file("in.tif", data + 1, size - 1);
    images::ImageRecord one;
    if (images::imgOpen(one, "in.tif", 7, first % 4, images::kind_display) != -1)
      fuzz::read_rows(one, first);
    images::imgRelease(one);
    images::ImageRecord runs;
    if (images::imgOpen(runs, "in.tif", 7, 1, images::kind_display) != -1) read_runs(runs);
    images::imgRelease(runs);
    images::ImageRecord three;
    if (images::imgOpenRgb(three, "in.tif", 7, 1, 2, 3, images::kind_display) != -1)
      fuzz::read_rows(three, first);
    images::imgRelease(three);
  });
  return 0;
}
