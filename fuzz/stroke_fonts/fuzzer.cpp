// Reads font 0 or 1 of the input as a stroke-font file into a slot of a fresh store, loaded
// whole or paged (by the first byte), and looks up every character code in it.

#include <cstdint>

#include "display/text/fonts/stroke_store.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::drawing::text;
  if (size < 1) return 0;
  const std::int32_t font = data[0] & 1;
  const std::int32_t paged = data[0] >> 1 & 1;
  const std::int32_t slot = 1 + (data[0] >> 2) % highest_slot;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("fnt005", data + 1, size - 1);
    INIFNT();
    RDFONT("FNT005", 600, font, slot, paged);
    if (font_block_of(slot) == 0) return;
    for (std::int32_t code = 0; code < 256; ++code) {
      const std::int32_t at = TXTPAG(code, slot);
      if (at > 0) static_cast<void>(store_word(at + 1));
    }
    forget_paged(slot, -1);
  });
  return 0;
}
