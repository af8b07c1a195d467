// Reads a bitmap file's header and the palette that it announces.

#include "raster/bmp/bmp_headers.h"
#include "sandbox.h"

// Stores the input as a file, identifies it, then opens it and goes on to the palette only when a
// header could be read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::raster;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.bmp", data, size);
    static_cast<void>(bmpIdentify("in.bmp"));
    auto file = zor::File::open("in.bmp", zor::File::Mode::read);
    if (!file) return;
    const auto header = bmpReadHeader(*file);
    if (!header) return;
    // The palette follows the 14-byte file header and the information header, at 54 for a size of
    // 40; widening first keeps a huge size from wrapping.
    static_cast<void>(bmpReadPalette(*file, 14 + std::uint64_t{header->info_size},
                                     header->colours_used, header->info_size));
  });
  return 0;
}
