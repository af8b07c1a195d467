// Opens an ADRG image with its general-information file for display, as one band and three, and
// reads a rectangle of tiles; and for plot, reading the rows of a window through the row cache.
// The first byte picks the band and the purpose; the next two place the rectangle, and give the
// plot window's first column. The rest is laid out by `put_files` as the general-information
// file and, last, the image file.

#include <array>
#include <cstdint>
#include <vector>

#include "display/images/drivers/adrg_images.h"
#include "image_rows.h"
#include "sandbox.h"

namespace {

/// Reads a rectangle of up to 64 x 64 cells from (`column`, `row`) into three planes.
void read_rectangle(zor::images::ImageRecord& record, std::int32_t column, std::int32_t row) {
  constexpr std::int32_t side = 64;
  std::array<std::vector<std::uint8_t>, 3> cells;
  for (auto& plane : cells)
    plane.assign(side * side, 0);
  const zor::images::AdrgPlanes planes{cells[0], cells[1], cells[2]};
  static_cast<void>(zor::images::imgAdrgReadRect(record, column, row, 1 + column % side,
                                                 1 + row % side, planes, side));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  if (size < 3) return 0;
  static const bool installed = (images::install_adrg_images(), true);
  static_cast<void>(installed);
  const std::int32_t band = 1 + data[0] % 4;  // 4: three bands
  const std::int32_t kind = (data[0] & 0x10) != 0 ? images::kind_plot : images::kind_display;
  const std::int32_t column = data[1] * 2, row = data[2] * 2;
  fuzz::run_in_sandbox([&] {
    fuzz::put_files({"ABCDEF01.GEN", "ABCDEF01.IMG"}, data + 3, size - 3);
    images::ImageRecord record;
    const int opened =
        band < 4
            ? images::imgOpen(record, "ABCDEF01.IMG", images::adrg_image_type, band, kind)
            : images::imgOpenRgb(record, "ABCDEF01.IMG", images::adrg_image_type, 1, 2, 3, kind);
    if (opened != -1) {
      if (kind == images::kind_display)
        read_rectangle(record, column, row);
      else
        fuzz::read_rows(record, column);
    }
    images::imgRelease(record);
  });
  return 0;
}
