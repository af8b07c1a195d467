// Prints what the Type 1 back end makes of glyphs of a font, for the scripts beside it to compare
// with other renderers.
//
//   type1_dump FONT PPEM NAME...
//
// The first line is "open STATUS". Per glyph name: "glyph NAME STATUS escapement ESC scale W"
// (ESC the run's escapement in 1/8782 em, W what the scale operation reports), then its outline
// in sixteenths of a pixel, y up: "M X Y" opens a contour, "L X Y" and "C X1 Y1 X2 Y2 X3 Y3"
// follow, "Z" closes it.

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "../counting_pool.h"
#include "fonts/type1/encodings.h"
#include "fonts/type1/font.h"

namespace {

using namespace zor::fonts;

class PrintingSink final : public fm_outline_sink {
 public:
  FontStatus begin_outline(const fm_char_desc&) override { return FontStatus::ok; }
  FontStatus end_outline() override { return FontStatus::ok; }
  FontStatus begin_contour(int) override { return FontStatus::ok; }
  FontStatus end_contour() override {
    std::printf("Z\n");
    return FontStatus::ok;
  }
  FontStatus move_to(std::int32_t x, std::int32_t y) override {
    std::printf("M %d %d\n", x, y);
    return FontStatus::ok;
  }
  FontStatus line_to(std::int32_t x, std::int32_t y) override {
    std::printf("L %d %d\n", x, y);
    return FontStatus::ok;
  }
  FontStatus quad_to(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
    return FontStatus::form_refused;
  }
  FontStatus cubic_to(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int32_t x3, std::int32_t y3) override {
    std::printf("C %d %d %d %d %d %d\n", x1, y1, x2, y2, x3, y3);
    return FontStatus::ok;
  }
};

std::uint32_t code_of(std::string_view name) {
  for (const auto& row : type1::t1_code_names) {
    if (row.name == name) return row.code;
  }
  return 0xffff;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: type1_dump FONT PPEM NAME...\n");
    return 2;
  }
  const double ppem = std::stod(argv[2]);
  CountingPool pool;
  auto [status, font] = type1::t1_font_state::t1_open(argv[1], pool);
  std::printf("open %d\n", static_cast<int>(status));
  if (status != FontStatus::ok) return 0;
  const auto& f = font->font_matrix();
  const auto term = [&](double v) { return static_cast<std::int32_t>(v * ppem * 32768); };
  font->t1_set_matrix(term(f[0]), term(f[2]), term(f[1]), term(f[3]));
  for (int i = 3; i < argc; ++i) {
    const std::string_view name = argv[i];
    FontStatus made = font->t1_new_char(code_of(name));
    fm_char_desc desc;
    std::int32_t scale = 0;
    if (made == FontStatus::ok) {
      scale = font->t1_scale();
      made = font->t1_make_bitmap(desc);
    }
    std::printf("glyph %s %d escapement %d scale %d\n", argv[i], static_cast<int>(made),
                desc.escapement, scale);
    if (made != FontStatus::ok) continue;
    PrintingSink sink;
    static_cast<void>(font->outline().t1_make_outline(desc, sink, 0, 0));
  }
  std::printf("pool %zu\n", pool.used);
  return 0;
}
