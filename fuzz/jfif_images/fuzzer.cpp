// Decodes every row of a JPEG image, all bands and one.

#include <vector>

#include "raster/jfif/jfif_images.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::raster;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.jpg", data, size);
    auto file = zor::File::open("in.jpg", zor::File::Mode::read);
    if (!file) return;
    static_cast<void>(jfifReadHeader(*file));
    for (const int band : {0, 2}) {
      const auto header = jfifOpen(*file, band);
      // Rows of more than a few thousand samples add nothing that a small image does not show.
      if (!header || header->width > 4096 || header->height > 4096) {
        static_cast<void>(jfifClose());
        return;
      }
      std::vector<std::uint8_t> row(3 * std::size_t(header->width));
      for (int r = 0; r < header->height; ++r) {
        static_cast<void>(jfifReadRows(row, r, 0, header->width));
      }
      static_cast<void>(jfifClose());
    }
  });
  return 0;
}
