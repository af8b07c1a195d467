// Imports an SLF file, and exports its lines, points and texts with the header file that came of
// it.

#include "app/slfbridge/export/export.h"
#include "app/slfbridge/import/import.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "project/files/projection_file.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::slf;
  zor::project::PRJREG();
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.slf", data, size);
    if (SLFZOR("in.slf", "map", Topology::leave_unbuilt) != zor::Status::ok) {
      if (std::filesystem::exists("map") || std::filesystem::exists("map_p")) std::abort();
      return;
    }
    static_cast<void>(CRESLF({.slf_file = "out.slf",
                              .header_file = "map.hdr",
                              .point_cover = zor::CEXIST("map_p") ? "map_p" : "",
                              .line_cover = "map",
                              .text_table = "MAP.TXT1"}));
  });
  return 0;
}
