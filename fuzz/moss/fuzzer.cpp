// Imports a MOSS file and exports what came of it. The first byte chooses the feature class.

#include "app/mossbridge/export.h"
#include "app/mossbridge/import.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::moss;
  if (size == 0) return 0;
  const Features features = data[0] == 'p'   ? Features::polygons
                            : data[0] == 'l' ? Features::lines
                                             : Features::points;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.moss", data + 1, size - 1);
    if (moszor("in.moss", "cover", features) != zor::Status::ok) return;
    static_cast<void>(zormos({"cover", "out.moss", Form::planar, features, "DATA"}));
  });
  return 0;
}
