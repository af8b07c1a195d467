// The font manager and the outline-text engine against the other renderer's own benchmark:
// bitmaps made afresh through the manager, outlines through the engine, and characters the cache
// already holds, per glyph of printable ASCII.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fonts/manager/font_manager.h"
#include "fonts/text_engine/engine.h"
#include "fonts/text_engine/glyph_geometry.h"
#include "harness.h"

namespace zor::bench {
namespace {

using namespace fonts;

const std::string sans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
constexpr std::uint32_t first_code = 0x21, end_code = 0x7F;

/// The font under a short name in the workspace, and an index and a code set that name it.
void prepare_files() {
  if (access("LS", F_OK) != 0 && symlink(sans.c_str(), "LS") != 0) {
    throw std::runtime_error("the font could not be linked");
  }
  std::ofstream("fontindex") << "TRUETYPE SANS LS\n";
  std::ofstream("codeset") << "20-7E 1 32 32\n";
}

/// A manager entered afresh with the font at `ppem` pixels per em in output form `form`.
void enter(int ppem, int form) {
  static_cast<void>(fm_exit());
  FontSpec spec;
  spec.point_size = spec.set_size = static_cast<std::int16_t>(8 * ppem);
  spec.oblique_sine = 0, spec.oblique_cosine = 0x10000;
  spec.x_resolution = spec.y_resolution = 72;
  spec.symbol_set = 0;
  spec.flags = static_cast<std::uint16_t>(0x2000 | 0x80 | form);
  spec.name = "LS";
  if (fm_init() != FontStatus::ok || fm_config(FontConfig{}) != FontStatus::ok ||
      fm_enter() != FontStatus::ok || fm_set_font(spec) != FontStatus::ok) {
    throw std::runtime_error("the font manager did not start");
  }
}

Cost made_bitmaps(int ppem, int rounds) {
  return measure_here(
      [&] {
        for (int round = 0; round < rounds; ++round) {
          for (std::uint32_t code = first_code; code < end_code; ++code) {
            if (fm_make_char(static_cast<std::uint16_t>(code), 0).status != FontStatus::ok) {
              throw std::runtime_error("a glyph was not made");
            }
          }
        }
      },
      [&] {
        prepare_files();
        enter(ppem, 0);
      });
}

Cost cached_characters(int rounds) {
  return measure_here(
      [&] {
        for (int round = 0; round < rounds; ++round) {
          for (std::uint32_t code = first_code; code < end_code; ++code) {
            // Twenty-six small letters, cached once, asked for in the place of every glyph.
            const auto letter = static_cast<std::uint16_t>('a' + code % 26);
            if (fm_get_char(letter, 0).status != FontStatus::ok) {
              throw std::runtime_error("a glyph was not made");
            }
          }
        }
      },
      [&] {
        prepare_files();
        enter(24, 1);
        for (char letter = 'a'; letter <= 'z'; ++letter)
          static_cast<void>(fm_get_char(static_cast<std::uint16_t>(letter), 0));
      });
}

/// Outlines of the engine, at a size of its own in every round so that none comes from the
/// cache.
Cost engine_outlines(int ppem, int rounds) {
  return measure_here(
      [&] {
        for (int round = 0; round < rounds; ++round) {
          TextState state = gtx_get_state();
          state.height = state.width = static_cast<float>((ppem + round / 8.0) * 72 * 0.01383);
          gtx_set_state(state);
          for (std::uint32_t code = first_code; code < end_code; ++code) {
            if (gtx_char_outline(0, code, 0, 0).status != 0) {
              throw std::runtime_error("an outline was not made");
            }
          }
        }
      },
      [&] {
        prepare_files();
        static_cast<void>(fm_exit());
        setenv("VKFONTINDEX", "fontindex", 1);
        setenv("VKCODESET", "codeset", 1);
        if (gtx_open(10) != 0 || gtx_font_by_name("SANS") != 0) {
          throw std::runtime_error("the engine did not open");
        }
        gtx_set_resolution(72, 72);
        TextState state = gtx_get_state();
        state.mapping = 0;
        gtx_set_state(state);
      });
}

Cost theirs(const char* what, int ppem, int rounds) {
  return measure({"ftbench", "-b", what, "-r", "2", "-f", "20000", "-t", "60", "-c",
                  std::to_string(rounds), "-s", std::to_string(ppem), "-i", "4-97", sans});
}

const Benchmark registered("text", [](Report& report) {
  for (const auto& [ppem, rounds] : {std::pair{12, 400}, std::pair{48, 100}, std::pair{192, 40}}) {
    report.add({.job = "bitmaps of the font manager at " + std::to_string(ppem) + " pixels per em",
                .cost = made_bitmaps(ppem, rounds),
                .yardstick = "ftbench -b c",
                .yardstick_cost = theirs("c", ppem, rounds),
                .most_ratio = 3,
                .quarter_cost = made_bitmaps(ppem / 2, rounds)});
  }
  report.add({.job = "outlines of the text engine at 200 pixels per em",
              .cost = engine_outlines(200, 40),
              .yardstick = "ftbench -b a",
              .yardstick_cost = theirs("a", 200, 40),
              .most_ratio = 3,
              .quarter_cost = engine_outlines(100, 40)});
  report.add({.job = "cached characters of the font manager",
              .cost = cached_characters(2000),
              .yardstick = "ftbench -b a",
              .yardstick_cost = theirs("a", 24, 2000),
              .most_ratio = 0.1});
  static_cast<void>(gtx_close());
});

}  // namespace
}  // namespace zor::bench
