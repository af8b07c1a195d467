// Reads one file as the general-information file of an ADRG image and as its transmittal header.

#include "raster/adrg/general_information.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::raster;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("ABCDEF01.GEN", data, size);
    zor::fuzz::put_file("TRANSH01.THF", data, size);
    for (const char* image : {"ABCDEF01.IMG", "ABCDEF01.OVR", "ABCDEF01.CPH"}) {
      if (const auto general = adrgReadGeneral(image)) {
        static_cast<void>(adrg_world(*general));
        static_cast<void>(adrgReadLayout(image, general->tile_rows, general->tile_columns));
      }
    }
  });
  return 0;
}
