// Opens the input as a Sun raster, an Impell image, an ERDAS image, a GRASS cell file or an SVF
// file (by the first byte) and reads every row of a window through the driver's row reader.
#include <cstdint>
#include <string>

#include "display/images/drivers/erdas_images.h"
#include "display/images/drivers/grass_images.h"
#include "display/images/drivers/grid_file_images.h"
#include "display/images/drivers/sun_images.h"
#include "image_rows.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  // Two bytes are taken off the front before any image data, so a shorter input has nothing to
  // choose a format with.
  if (size < 2) return 0;
  // A function-local static is initialised once, so the drivers are installed for the first input
  // alone and stay in place for later ones in the same process.
  static const bool installed = [] {
    images::install_sun_images();
    images::install_erdas_images();
    images::install_grass_images();
    images::install_grid_file_images();
    return true;
  }();
  static_cast<void>(installed);
  // The remainder indexes `opens`, so the divisor must equal that array's length: a first byte of
  // 8 gives 2, and the rest of the input becomes in.lan, opened as type 3.
  const int format = data[0] % 6;
  const std::int32_t first = data[1];
  fuzz::run_in_sandbox([&] {
    constexpr std::string_view header =
        "proj: 0\nzone: 0\nnorth: 4\nsouth: 0\neast: 4\nwest: 0\nrows: 4\ncols: 4\nformat: 1\n"
        "compressed: 1\n";
    // The header and colours of the cell file are fixed and written before the open, so for that
    // format the input supplies the cells of a 4 by 4 grid and nothing else.
    fuzz::put_file("db/loc/m/cellhd/c", header);
    fuzz::put_file("db/loc/m/colr/c", "% 1 9\n1:0 9:255\n");
    const std::array<std::pair<std::int32_t, std::string>, 6> opens{{{2, "in.ras"},
                                                                     {1, "in.rlc"},
                                                                     {3, "in.lan"},
                                                                     {3, "in.gis"},
                                                                     {4, "db/loc/m/cell/c"},
                                                                     {5, "in.svf"}}};
    const auto& [type, name] = opens[static_cast<std::size_t>(format)];
    fuzz::put_file(name, data + 2, size - 2);
    images::ImageRecord record;
    if (images::imgOpen(record, name, type, 1, images::kind_display) != -1)
      fuzz::read_rows(record, first);
    images::imgRelease(record);
    images::ImageRecord three;
    // The type is tested first, so for the other formats `three` reaches its release without
    // having been opened.
    if (type == 3 && images::imgOpenRgb(three, name, type, 1, 2, 3, images::kind_display) != -1)
      fuzz::read_rows(three, first);
    images::imgRelease(three);
  });
  return 0;
}
