// Reads one file as a Sun raster, an Impell and an ERDAS header, judging the first two, and
// writes the last back; then as an SVF image's first record, judged against the file's size, and
// as a lattice's header.

#include "raster/headers/fixed_headers.h"
#include "raster/headers/grid_file_headers.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::raster;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.lan", data, size);
    if (const auto header = sunReadHeader("in.lan")) {
      static_cast<void>(sun_damage("in.lan", *header, size));
    }
    if (const auto header = impellReadHeader("in.lan")) {
      static_cast<void>(impell_damage("in.lan", *header, size));
    }
    if (const auto header = erdasReadHeader("in.lan")) {
      static_cast<void>(erdasHeaderToFile(*header));
    }
    if (const auto header = svfReadHeader("in.lan")) {
      static_cast<void>(svf_damage("in.lan", *header, size));
    }
    static_cast<void>(latticeReadHeader("in.lan"));
  });
  return 0;
}
