// Reads an X bitmap or a Sun icon text into a picture.

#include "sandbox.h"
#include "window/bitmap_files/monochrome_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.xbm", data, size);
    static_cast<void>(zor::window::bitmap_file_read("in.xbm"));
  });
  return 0;
}
