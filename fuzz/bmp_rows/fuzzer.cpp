// Opens the input as a BMP image, one band and three, and reads the rows of a window from the
// column that the first byte gives.

#include <cstdint>

#include "display/images/drivers/bmp_images.h"
#include "image_rows.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  if (size < 1) return 0;
  static const bool installed = (images::install_bmp_images(), true);
  static_cast<void>(installed);
  const std::int32_t first = data[0];
  fuzz::run_in_sandbox([&] {
    fuzz::put_file("in.bmp", data + 1, size - 1);
    images::ImageRecord one;
    if (images::imgOpen(one, "in.bmp", 14, 1 + first % 3, images::kind_display) != -1)
      fuzz::read_rows(one, first);
    images::imgRelease(one);
    images::ImageRecord three;
    if (images::imgOpenRgb(three, "in.bmp", 14, 1, 2, 3, images::kind_display) != -1)
      fuzz::read_rows(three, first);
    images::imgRelease(three);
  });
  return 0;
}
