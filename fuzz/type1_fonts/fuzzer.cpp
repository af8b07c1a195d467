// Opens the input as a Type 1 font (either form) and makes its letters as hinted bitmaps at a size
// and slant that the last two bytes choose.

#include "fonts/manager/back_ends.h"
#include "fonts/raster/rasterizer.h"
#include "sandbox.h"

namespace {

using namespace zor::fonts;

class Unlimited final : public MemoryPool {
 public:
  bool take(std::size_t) override { return true; }
  void give_back(std::size_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int32_t term = (2 + data[size - 2] % 64) * 32768 / 1000;
  const bool slanted = data[size - 1] & 1;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.pfb", data, size - 2);
    Unlimited pool;
    auto [status, font] =
        open_back_end(Technology::type1, {.path = "in.pfb", .context = {.pool = &pool}});
    if (status != FontStatus::ok) return;
    static_cast<void>(font->font_matrix());
    static_cast<void>(font->set_transform({term, slanted ? term / 4 : 0, 0, term}));
    Rasterizer raster(pool);
    for (std::uint32_t code = 1; code <= 52; ++code) {
      if (font->char_lookup(code) != FontStatus::ok) continue;
      static_cast<void>(font->escapement());
      RasterSettings settings;
      settings.technology = Technology::type1;
      settings.winding_fill = code & 1;
      GlyphMetrics metrics;
      if (raster.ras_char_setup(*font, settings, metrics) == FontStatus::ok) {
        static_cast<void>(raster.ras_make_bitmap());
      }
    }
  });
  return 0;
}
