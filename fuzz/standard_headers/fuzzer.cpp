// Reads one text as the header, colour and statistics files of a band-interleaved image and as
// its world file, and writes what was read.

#include <cstdlib>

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
    const auto header = bilReadHeader("in.bil");
    if (header) static_cast<void>(bilWriteHeader("out.bil", *header));
    // A colour table has an entry, and its file a line, for every value that a pixel of the
    // image's depth can hold: at most 65536 of them are asked for.
    constexpr int deepest_read = 16;
    const bool has_colours = bilHasColorsByName("in.bil");
    if (has_colours && (!header || header->bits <= deepest_read)) {
      const auto colours = bilReadColorsByName("in.bil");
      if (!colours) std::abort();
      static_cast<void>(bilWriteColorsByName("out.bil", *colours));
    }
    if (const auto statistics = bilReadStatsByName("in.bil")) {
      static_cast<void>(bilWriteStatsByName("out.bil", *statistics));
    }
  });
  return 0;
}
