// Reads one file as a CADRG and as a CIB frame and decodes a few of its rows.

#include <vector>

#include "raster/rpf/frames.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::raster;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.ntf", data, size);
    NitfFile nitf;
    if (nitfOpen("in.ntf", NitfMode::read, nitf) != zor::Status::ok) return;
    for (const auto kind : {RpfKind::cadrg, RpfKind::cib}) {
      RpfFrame frame;
      if (rpfOpenFrame(nitf, kind, frame) != zor::Status::ok) continue;
      std::vector<std::uint8_t> planes(3 * rpf_frame_pixels);
      for (const int row : {0, 3, 260, 1535}) {
        static_cast<void>(rpfReadRowColour(nitf, frame, row, {{0, 1, 2}, 3}, planes));
        static_cast<void>(rpfReadRowGrey(nitf, frame, row, planes));
      }
    }
    static_cast<void>(nitfClose(nitf));
  });
  return 0;
}
