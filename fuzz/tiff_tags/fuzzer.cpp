// Reads every directory of a TIFF file, every tag's values and strips, and its world.

#include <string>

#include "raster/tiff/georeferencing.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::raster;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.tif", data, size);
    static_cast<void>(tifReadWorld("in.tif"));
    auto file = zor::File::open("in.tif", zor::File::Mode::read);
    if (!file) return;
    auto tiff = tifOpen(*file, tiff_magic, TiffMode::read);
    if (!tiff) return;
    std::string buffer(4096, '\0');
    while (const auto directory = tifReadDirectory(*tiff)) {
      // No count bounds the index: the walk through a directory ends at the first index that has
      // no entry.
      for (std::size_t index = 0;; ++index) {
        const auto entry = tifGetEntry(*tiff, *directory, index);
        if (!entry) break;
        for (const auto access :
             {TiffAccess::entry, TiffAccess::values, TiffAccess::bytes, TiffAccess::strip}) {
          // These are the first, second and last values of the tag. The subtraction is unsigned,
          // so a count of 1 asks for value 0 twice, and a count of 0 asks for 4294967295, far past
          // the end.
          for (const std::uint32_t select : {0u, 1u, entry->count - 1}) {
            static_cast<void>(
                tifReadTagData(*tiff, *directory, entry->tag, select, buffer, 512, access));
          }
        }
      }
    }
  });
  return 0;
}
