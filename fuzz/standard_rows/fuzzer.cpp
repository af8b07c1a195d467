// Opens a raw band image in the layout by line, by pixel or band sequential (by the first byte),
// with its header, statistics and colour file, one band and three, and reads the rows of a
// window from the column that the second byte gives. The rest is laid out by `put_files` as
// in.hdr, in.stx, in.clr and, last, the samples in.bil.

#include <array>
#include <cstdint>

#include "display/images/drivers/standard_images.h"
#include "image_rows.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  if (size < 2) return 0;
  static const bool installed = (images::install_standard_images(), true);
  static_cast<void>(installed);
  constexpr std::array<std::int32_t, 3> types{8, 9, 11};
  const std::int32_t type = types[data[0] % types.size()];
  const std::int32_t first = data[1];
  fuzz::run_in_sandbox([&] {
    fuzz::put_files({"in.hdr", "in.stx", "in.clr", "in.bil"}, data + 2, size - 2);
    images::ImageRecord one;
    if (images::imgOpen(one, "in.bil", type, 1 + first % 4, images::kind_display) != -1)
      fuzz::read_rows(one, first);
    images::imgRelease(one);
    images::ImageRecord three;
    if (images::imgOpenRgb(three, "in.bil", type, 1, 2, 3, images::kind_display) != -1)
      fuzz::read_rows(three, first);
    images::imgRelease(three);
  });
  return 0;
}
