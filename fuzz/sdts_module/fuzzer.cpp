// Takes the input for one ISO 8211 module: lists it, copies it into a table, and reads it as each
// of the modules that describing a transfer reads.

#include "app/sdtsbridge/conversion/single_module.h"
#include "app/sdtsbridge/reports/description.h"
#include "app/sdtsbridge/reports/listing.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::sdts;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("M", data, size);
    if (sdts_list_module("M") != zor::Status::ok) return;
    for (const auto* name : {"TIDEN.DDF", "TSTAT.DDF", "TCATD.DDF", "TCATS.DDF"}) {
      std::filesystem::create_hard_link("M", name);
    }
    static_cast<void>(sdts_describe("T"));
    static_cast<void>(sdtsmod_imp("M", "TABLE", ""));
  });
  return 0;
}
