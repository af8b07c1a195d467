// Reads the input as a graphics file, and as a V file of bitmaps.
#include "platform/vkbase/bitmaps.h"
#include "sandbox.h"
#include "zorlib/graphics_files/graphics_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  fuzz::run_in_sandbox([&] {
    fuzz::put_file("in.gra", data, size);
    static_cast<void>(CPBNDR("in"));
    if (const auto file = CPOPEN("in")) {
      std::vector<GraphicsWord> words(64);
      while (CPREAD(*file->channel, words)) {
      }
    }
    const auto records = VOPEN("in.gra", FileAccess::read);
    static_cast<void>(BITRDR(*records, 1, *BITCRE()));
    for (std::string record; VREAD(*records, record) == RecordStatus::ok;) {
    }
  });
  return 0;
}
