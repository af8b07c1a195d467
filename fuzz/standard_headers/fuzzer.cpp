// Reads one text as the header, colour and statistics files of a band-interleaved image and as
// its world file, and writes what was read.

#include "raster/headers/standard_headers.h"
#include "raster/world/world_files.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::raster;
  zor::fuzz::run_in_sandbox([&] {
    for (const auto* name : {"in.hdr", "in.clr", "in.stx", "in.bilw"}) {
      zor::fuzz::put_file(name, data, size);
    }
    static_cast<void>(imgReadWorldFile("in.bil"));
    if (const auto header = bilReadHeader("in.bil")) {
      static_cast<void>(bilWriteHeader("out.bil", *header));
    }
    if (const auto colours = bilReadColorsByName("in.bil")) {
      static_cast<void>(bilWriteColorsByName("out.bil", *colours));
    }
    if (const auto statistics = bilReadStatsByName("in.bil")) {
      static_cast<void>(bilWriteStatsByName("out.bil", *statistics));
    }
  });
  return 0;
}
