// Prints the loops the outline-text engine makes of characters, for the scripts beside it to
// compare with another renderer.
//
//   text_dump INDEX CODESET FONT PPEM [--slant DEGREES] [--turn DEGREES] [--separate] CODE...
//
// The engine runs at 72 dots per inch with the character height that makes PPEM pixels an em.
// Per code (hexadecimal, taken as it stands): "glyph CODE STATUS LOOPS", then per loop "loop" and
// one "TYPE X Y" line per point, in pixels, y up.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <string_view>

#include "fonts/text_engine/engine.h"
#include "fonts/text_engine/glyph_geometry.h"

int main(int argc, char** argv) {
  using namespace zor::fonts;
  if (argc < 5) {
    std::fprintf(stderr, "usage: text_dump INDEX CODESET FONT PPEM [options] CODE...\n");
    return 2;
  }
  setenv("VKFONTINDEX", argv[1], 1);
  setenv("VKCODESET", argv[2], 1);
  if (const int opened = gtx_open(10); opened != 0) {
    std::printf("open %d\n", opened);
    return 1;
  }
  gtx_set_resolution(72, 72);
  const double ppem = std::atof(argv[4]);
  TextState state = gtx_get_state();
  // The height whose eighths of a point, truncated, are exactly 8 x PPEM.
  state.height = state.width = static_cast<float>(ppem * 72 * 0.01383 * (1 + 1e-6));
  state.mapping = 0;
  bool separate = false;
  std::vector<std::uint32_t> codes;
  for (int i = 5; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--slant" || arg == "--turn") && i + 1 < argc) {
      const float radians = static_cast<float>(std::atof(argv[++i]) * std::numbers::pi / 180);
      (arg == "--slant" ? state.slant : state.angle) = radians;
    } else if (arg == "--separate") {
      separate = true;
    } else {
      std::uint32_t code = 0;
      std::from_chars(arg.data(), arg.data() + arg.size(), code, 16);
      codes.push_back(code);
    }
  }
  gtx_set_state(state);
  if (gtx_font_by_name(argv[3]) != 0) {
    std::printf("font %s\n", argv[3]);
    return 1;
  }
  for (const std::uint32_t code : codes) {
    const CharOutline outline = gtx_char_outline(separate ? 10 : 0, code, 0, 0);
    std::printf("glyph %04X %d %zu\n", code, outline.status, outline.loops.size());
    for (const Loop& loop : outline.loops) {
      std::printf("loop\n");
      std::size_t point = 0;
      for (const std::int16_t type : loop.segments) {
        const std::size_t count = type == 3 ? 3 : type == 2 ? 2 : 1;
        for (std::size_t k = 0; k < count && point < loop.points.size(); ++k, ++point)
          std::printf("%d %.4f %.4f\n", type, loop.points[point].x, loop.points[point].y);
      }
    }
  }
  static_cast<void>(gtx_close());
  return 0;
}
