// Hinted monochrome bitmaps of printable ASCII made afresh, glyph after glyph, by the TrueType back
// end and the rasterizer, against the other renderer's own benchmark doing the same (its hinted
// load and monochrome render) in the same number of glyphs.

#include <memory>
#include <stdexcept>
#include <string>

#include "fonts/raster/rasterizer.h"
#include "fonts/truetype/back_end.h"
#include "harness.h"

namespace zor::bench {
namespace {

using namespace fonts;

const std::string sans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

class Unlimited final : public MemoryPool {
 public:
  bool take(std::size_t) override { return true; }
  void give_back(std::size_t) override {}
};

/// `rounds` passes over printable ASCII at `ppem`.
Cost ours(int ppem, int rounds) {
  Unlimited pool;
  std::unique_ptr<TrueTypeFont> font;
  return measure_here(
      [&] {
        Rasterizer raster(pool);
        RasterSettings settings;
        settings.small_size = 1000 / ppem > 13;
        for (int round = 0; round < rounds; ++round) {
          for (std::uint32_t code = 0x21; code < 0x7F; ++code) {
            GlyphMetrics metrics;
            if (font->tt_new_char(code) != FontStatus::ok ||
                raster.ras_char_setup(*font, settings, metrics) != FontStatus::ok ||
                raster.ras_make_bitmap().status != FontStatus::ok) {
              throw std::runtime_error("a glyph was not made");
            }
          }
        }
      },
      [&] {
        font = TrueTypeFont::tt_open(sans, {&pool, false, 3, 1, fixed_one}).font;
        if (!font || font->tt_set_matrix(ppem << 16, 0, 0, ppem << 16) != FontStatus::ok) {
          throw std::runtime_error("the font did not open");
        }
      });
}

Cost theirs(int ppem, int rounds) {
  return measure({"ftbench", "-b", "c", "-r", "2", "-f", "20000", "-t", "60", "-c",
                  std::to_string(rounds), "-s", std::to_string(ppem), "-i", "4-97", sans});
}

const Benchmark registered("fonts", [](Report& report) {
  for (const auto& [ppem, rounds] : {std::pair{12, 400}, std::pair{48, 100}, std::pair{192, 40}}) {
    report.add({.job = "hinted bitmaps at " + std::to_string(ppem) + " pixels per em",
                .cost = ours(ppem, rounds),
                .yardstick = "ftbench",
                .yardstick_cost = theirs(ppem, rounds),
                .most_ratio = 3,
                .quarter_cost = ours(ppem / 2, rounds)});
  }
});

}  // namespace
}  // namespace zor::bench
