// Reads the input as a font index and as a code set, scans the library files the index names
// (the input itself among them), and encodes the input through the code set.

#include "fonts/index/code_set.h"
#include "fonts/index/font_index.h"
#include "platform/vkbase/messages.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("fontindex", data, size);
    const zor::MessageCapture quiet;
    if (zor::fonts::fontindex_read("fontindex") == 0) {
      static_cast<void>(zor::fonts::fontidx_scan_files());
      std::string names[1] = {"A"};
      static_cast<void>(zor::fonts::fontidx_query(names));
      static_cast<void>(zor::fonts::fontidx_set_member(1));
    }
    static_cast<void>(zor::fonts::codeset_read("fontindex"));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto codes = zor::fonts::codeset_encode(text);
    static_cast<void>(zor::fonts::codeset_decode(codes));
  });
  return 0;
}
