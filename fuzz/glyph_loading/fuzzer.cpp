// Opens the input as a TrueType font and makes its first glyphs as hinted bitmaps and outlines at
// a size and slant that the last two bytes choose.

#include "fonts/raster/rasterizer.h"
#include "fonts/truetype/back_end.h"
#include "sandbox.h"

namespace {

using namespace zor::fonts;

// Grants every request and keeps no count, so no memory budget cuts a run short.
class Unlimited final : public MemoryPool {
 public:
  bool take(std::size_t) override { return true; }
  void give_back(std::size_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Gives 2 to 65, never zero: a byte of 200 gives 2 + 200 % 64 = 10.
  const int ppem = 2 + data[size - 2] % 64;
  const bool slanted = data[size - 1] & 1;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.ttf", data, size - 2);
    // Declared before the font and the rasterizer, which are handed it, so that it is destroyed
    // after them.
    Unlimited pool;
    auto [status, font] = TrueTypeFont::tt_open("in.ttf", {&pool, false, 3, 1, fixed_one});
    if (status != FontStatus::ok) return;
    // The matrix is in 16.16 fixed point. A shift of 14 instead of 16 makes the slant a quarter of
    // the size: at 10 pixels, 2.5.
    if (font->tt_set_matrix(ppem << 16, 0, slanted ? ppem << 14 : 0, ppem << 16) !=
        FontStatus::ok) {
      return;
    }
    Rasterizer raster(pool);
    for (std::uint32_t code = 0x20; code < 0x30; ++code) {
      if (font->tt_new_char(code) != FontStatus::ok) continue;
      static_cast<void>(font->tt_scale());
      for (const OutputForm form : {OutputForm::bitmap, OutputForm::lines, OutputForm::curves}) {
        RasterSettings settings;
        settings.output_form = form;
        settings.small_size = ppem < 72;
        // Odd codes use the winding fill and even codes do not, so one run covers both.
        settings.winding_fill = code & 1;
        GlyphMetrics metrics;
        if (raster.ras_char_setup(*font, settings, metrics) != FontStatus::ok) continue;
        if (form == OutputForm::bitmap) {
          static_cast<void>(raster.ras_make_bitmap());
        } else {
          static_cast<void>(raster.ras_make_outline());
        }
      }
    }
  });
  return 0;
}
