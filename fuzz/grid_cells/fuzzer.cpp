// Opens a cell layer, or a stack of it, through the grid driver and reads the rows of a window.
// The first byte picks the remap, the colours and the open (the layer, the stack's first member,
// the stack as red, green and blue or as hue, saturation and value), and whether a layer stored
// by runs is read by runs; the second gives the window's first column. The rest is laid out by
// `put_files` as the layer g's header and statistics, the stack s's member list, a colour map
// and, last, the layer's cells.

#include <array>
#include <cstdint>
#include <string_view>

#include "display/images/drivers/grid_images.h"
#include "image_rows.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  if (size < 2) return 0;
  static const bool installed = (images::install_grid_images(), true);
  static_cast<void>(installed);
  constexpr std::array<std::string_view, 4> remaps{"IDENTITY", "IDENTITY WRAP", "LINEAR",
                                                   "EQUALAREA"};
  constexpr std::array<std::string_view, 4> colours{"NOMINAL", "GRAY", "VALUE", "map.clr"};
  const std::string_view remap = remaps[data[0] & 3];
  const std::string_view colour = colours[data[0] >> 2 & 3];
  const int open = data[0] >> 4 & 3;
  const bool byRuns = (data[0] & 0x40) != 0;
  const std::int32_t first = data[1];
  fuzz::run_in_sandbox([&] {
    fuzz::put_files({"g/cell.hdr", "g/cell.sta", "s/stack.lst", "map.clr", "g/cell.dat"}, data + 2,
                    size - 2);
    images::ImageRecord record;
    const int opened =
        open < 2 ? images::imgOpen(record, open == 0 ? "g" : "s", images::grid_image_type, 1,
                                   images::kind_display, remap, colour)
                 : images::imgOpenRgb(record, "s", images::grid_image_type, 1, 2, 3,
                                      images::kind_display, remap, open == 2 ? "RGB" : "HSV");
    if (opened != -1) {
      const int mode = !byRuns    ? 1
                       : open < 2 ? images::imgSetGridIoMode(record)
                                  : images::imgSetGridStackIoMode(record);
      if (mode != -1) fuzz::read_rows(record, first);
    }
    images::imgRelease(record);
  });
  return 0;
}
