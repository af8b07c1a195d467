// Prints what the TrueType back end and the outline rasterizer make of characters of a font, for
// the scripts beside it to compare with other renderers.
//
//   glyph_dump FONT PPEM bitmap|lines|curves [--slant DEGREES] [--turn DEGREES] [--winding]
//   [--mirror]
//              CODE...
//
// Per code: "glyph CODE STATUS escapement ESC width WIDTH", then for a bitmap "bitmap LEFT TOP
// WIDTH ROWS" (pixels from the origin, y up) and its rows as 0 and 1, or for an outline one
// "contour ORIENTATION" line per contour followed by "TYPE X Y ..." segment lines in 64ths.
// A last line "pool BYTES" gives what the open font holds in its pool.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "../counting_pool.h"
#include "fonts/raster/rasterizer.h"
#include "fonts/truetype/back_end.h"

namespace {

using namespace zor::fonts;

Fixed fixed(double v) { return static_cast<Fixed>(std::lround(v * 65536)); }

void print_bitmap(const BitmapRecord& record) {
  const GlyphMetrics& m = record.metrics;
  std::printf("bitmap %g %g %d %d\n", m.x_origin / 16.0, m.y_origin / 16.0, m.black_width + 1,
              m.rows);
  for (std::int32_t row = 0; row < m.rows; ++row) {
    std::string line;
    for (std::int32_t column = 0; column <= m.black_width; ++column) {
      line += record.black(column, row) ? '1' : '0';
    }
    std::printf("%s\n", line.c_str());
  }
}

void print_outline(const OutlineRecord& record) {
  for (const OutlineContour& contour : record.contours) {
    std::printf("contour %d\n", contour.orientation);
    auto point = record.points.begin() + contour.first_point;
    for (std::int32_t s = 0; s < contour.segment_count; ++s) {
      const auto type = record.segments[static_cast<std::size_t>(contour.first_segment + s)];
      const int count = type == Segment::cubic ? 3 : type == Segment::quad ? 2 : 1;
      std::printf("%d", static_cast<int>(type));
      for (int i = 0; i < count; ++i, ++point)
        std::printf(" %d %d", point->x, point->y);
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: glyph_dump FONT PPEM bitmap|lines|curves [options] CODE...\n");
    return 2;
  }
  const double ppem = std::stod(argv[2]);
  const std::string_view mode = argv[3];
  double slant = 0, turn = 0;
  bool winding = false, mirror = false;
  std::vector<std::uint32_t> codes;
  for (int i = 4; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--slant" || arg == "--turn") && i + 1 < argc) {
      (arg == "--slant" ? slant : turn) = std::stod(argv[++i]);
      continue;
    }
    if (arg == "--winding" || arg == "--mirror") {
      (arg == "--winding" ? winding : mirror) = true;
      continue;
    }
    std::uint32_t code = 0;
    std::from_chars(arg.data(), arg.data() + arg.size(), code, 16);
    codes.push_back(code);
  }
  CountingPool files, cache;
  FontFileContext context{&files, false, 3, 1, fixed_one};
  auto [status, font] = TrueTypeFont::tt_open(argv[1], context);
  if (status != FontStatus::ok) {
    std::printf("open %d\n", static_cast<int>(status));
    return 0;
  }
  const double t = std::tan(slant * std::numbers::pi / 180);
  const double c = std::cos(turn * std::numbers::pi / 180),
               s = std::sin(turn * std::numbers::pi / 180);
  // Row vectors: slant first, then the turn.
  // Mirrored, x runs the other way before the rest.
  const double flip = mirror ? -1 : 1;
  const double m00 = flip * c, m01 = flip * s, m10 = t * c - s, m11 = t * s + c;
  if (const auto set = font->tt_set_matrix(fixed(ppem * m00), fixed(ppem * m01), fixed(ppem * m10),
                                           fixed(ppem * m11));
      set != FontStatus::ok) {
    std::printf("matrix %d\n", static_cast<int>(set));
    return 0;
  }
  RasterSettings settings;
  settings.output_form = mode == "bitmap"  ? OutputForm::bitmap
                         : mode == "lines" ? OutputForm::lines
                                           : OutputForm::curves;
  settings.small_size = static_cast<int>(1000 / ppem) > 13;
  settings.winding_fill = winding;
  settings.mirrored = mirror;
  Rasterizer raster(cache);
  for (const std::uint32_t code : codes) {
    FontStatus made = font->tt_new_char(code);
    std::int32_t width = 0;
    GlyphMetrics metrics;
    if (made == FontStatus::ok) {
      width = font->tt_scale();
      made = raster.ras_char_setup(*font, settings, metrics);
    }
    if (made != FontStatus::ok) {
      std::printf("glyph %04X %d escapement 0 width %d\n", code, static_cast<int>(made), width);
      continue;
    }
    if (settings.output_form == OutputForm::bitmap) {
      auto [drawn, record] = raster.ras_make_bitmap();
      std::printf("glyph %04X %d escapement %d width %d\n", code, static_cast<int>(drawn),
                  metrics.escapement, width);
      if (drawn == FontStatus::ok) print_bitmap(*record);
    } else {
      auto [drawn, record] = raster.ras_make_outline();
      std::printf("glyph %04X %d escapement %d width %d\n", code, static_cast<int>(drawn),
                  metrics.escapement, width);
      if (drawn == FontStatus::ok) print_outline(*record);
    }
  }
  std::printf("pool %zu\n", files.used);
  return 0;
}
