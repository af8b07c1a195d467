// Type 1 bitmaps made afresh, glyph after glyph, by the Type 1 back end and the rasterizer: every
// glyph of Bitstream Charter that the code table names, against the other renderer's own
// benchmark making as many glyphs of the same file.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fonts/manager/back_ends.h"
#include "fonts/raster/rasterizer.h"
#include "fonts/type1/encodings.h"
#include "fonts/type1/font.h"
#include "harness.h"

namespace zor::bench {
namespace {

using namespace fonts;

const std::string charter = "/usr/share/fonts/X11/Type1/c0648bt_.pfb";

class Unlimited final : public MemoryPool {
 public:
  bool take(std::size_t) override { return true; }
  void give_back(std::size_t) override {}
};

struct OpenFont {
  std::unique_ptr<fm_backend_ops> font;
  std::vector<std::uint32_t> codes;  // the glyphs it has
};

/// Charter through the Type 1 operations, at `term` 1/32768 pixel a character unit.
std::unique_ptr<fm_backend_ops> open_at(MemoryPool& pool, std::int32_t term) {
  auto font = open_back_end(Technology::type1, {charter, 0, {}, {&pool}}).back_end;
  if (!font) throw std::runtime_error("the font did not open");
  static_cast<void>(font->set_transform({term, 0, 0, term}));
  return font;
}

OpenFont open_charter(MemoryPool& pool, int ppem) {
  OpenFont open{open_at(pool, ppem * 32768 / 1000), {}};
  for (const auto& row : type1::t1_code_names) {
    if (open.font->char_lookup(row.code) == FontStatus::ok) open.codes.push_back(row.code);
  }
  return open;
}

/// `rounds` passes over the font's glyphs at `ppem`.
Cost ours(int ppem, int rounds) {
  Unlimited pool;
  OpenFont open;
  return measure_here(
      [&] {
        Rasterizer raster(pool);
        RasterSettings settings;
        settings.technology = Technology::type1;
        settings.small_size = 1000 / ppem > 13;
        for (int round = 0; round < rounds; ++round) {
          for (const std::uint32_t code : open.codes) {
            GlyphMetrics metrics;
            if (open.font->char_lookup(code) != FontStatus::ok) {
              throw std::runtime_error("a glyph was not found");
            }
            FontStatus status = raster.ras_char_setup(*open.font, settings, metrics);
            if (status == FontStatus::ok) status = raster.ras_make_bitmap().status;
            if (status != FontStatus::ok && status != FontStatus::no_contours) {
              throw std::runtime_error("a glyph was not made");
            }
          }
        }
      },
      [&] { open = open_charter(pool, ppem); });
}

/// `rounds` openings of the font, each making its glyph `last` (the last it holds).
Cost opening(std::uint32_t last, int rounds) {
  Unlimited pool;
  return measure_here(
      [&] {
        Rasterizer raster(pool);
        RasterSettings settings;
        settings.technology = Technology::type1;
        for (int round = 0; round < rounds; ++round) {
          auto font = open_at(pool, 393);
          GlyphMetrics metrics;
          if (font->char_lookup(last) != FontStatus::ok ||
              raster.ras_char_setup(*font, settings, metrics) != FontStatus::ok ||
              raster.ras_make_bitmap().status != FontStatus::ok) {
            throw std::runtime_error("the last glyph was not made");
          }
        }
      },
      [] {});
}

/// The code of the glyph that stands last in the font's CharStrings among those it has.
std::uint32_t last_glyph() {
  Unlimited pool;
  std::uint32_t last = 0;
  std::size_t most = 0;
  for (const auto& row : type1::t1_code_names) {
    auto font = type1::t1_font_state::t1_open(charter, pool).font;
    if (font && font->t1_new_char(row.code) == FontStatus::ok && font->loaded_count() > most &&
        row.name != "space") {
      most = font->loaded_count(), last = row.code;
    }
  }
  return last;
}

Cost theirs(int ppem, int rounds, std::size_t glyphs) {
  return measure({"ftbench", "-b", "c", "-r", "2", "-f", "20000", "-t", "60", "-c",
                  std::to_string(rounds), "-s", std::to_string(ppem), "-i",
                  "1-" + std::to_string(glyphs), charter});
}

const Benchmark registered("type1", [](Report& report) {
  Unlimited pool;
  const std::size_t glyphs = open_charter(pool, 12).codes.size();
  for (const auto& [ppem, rounds] : {std::pair{12, 100}, std::pair{48, 25}, std::pair{192, 10}}) {
    report.add({.job = "Type 1 bitmaps at " + std::to_string(ppem) + " pixels per em",
                .cost = ours(ppem, rounds),
                .yardstick = "ftbench",
                .yardstick_cost = theirs(ppem, rounds, glyphs),
                .most_ratio = 3,
                .quarter_cost = ours(ppem / 2, rounds)});
  }
  const std::uint32_t last = last_glyph();
  report.add({.job = "Type 1 font opened and its last glyph made",
              .cost = opening(last, 400),
              .yardstick = "ftbench -b g",
              .yardstick_cost = measure({"ftbench", "-b", "g", "-c", "400", charter}),
              .most_ratio = 3,
              .quarter_cost = opening(last, 100)});
});

}  // namespace
}  // namespace zor::bench
