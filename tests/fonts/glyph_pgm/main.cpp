// Draws one character of a Type 1 or TrueType font file, or of a library font by its number,
// through the font manager, and writes it as an 8-bit PGM for a person to look at: black ink on
// white, a margin of two pixels.
//
//   glyph_pgm FILE-OR-NUMBER CODE PPEM OUT.pgm
//
// CODE is the font manager's character code (decimal): a glyph number of a Type 1 or library font,
// the Unicode code point of a TrueType font's (3, 1) character map. A file ending in ".ttf" is
// taken for TrueType, any other for Type 1. A library font is read through the font library "if.fnt" of the
// current directory, with mapping on so that its plug-in fonts serve it. PPEM written as "N/8"
// is a point size of N eighths (at 72 dpi) instead of 8 x PPEM. The glyph's origin and escapement
// are printed: "origin X Y escapement E UNIT" (X, Y in sixteenths of a pixel from the page's
// top left corner). Exit status 0 written (or --help), 1 the font or character could not be made
// (with the font manager's status) or the page could not be written, 2 a wrong command line.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "../pgm_page.h"
#include "fonts/manager/font_manager.h"

namespace {

using namespace zor::fonts;

template <typename T>
bool parse(std::string_view text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

constexpr const char* usage = "Usage: glyph_pgm FILE-OR-NUMBER CODE PPEM OUT.pgm\n";

/// Ends a run whose font or character could not be made.
int fail(const std::string& font, FontStatus status) {
  std::fprintf(stderr,
               "glyph_pgm: %s: the font or its character cannot be made (font manager status %d)\n",
               font.c_str(), static_cast<int>(status));
  static_cast<void>(fm_exit());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(usage, stdout);
    return 0;
  }
  std::uint16_t code = 0, ppem = 0;
  std::string_view size_text = argc == 5 ? argv[3] : "";
  const bool eighths = size_text.ends_with("/8");
  if (eighths) size_text.remove_suffix(2);
  if (argc != 5 || !parse(argv[2], code) || !parse(size_text, ppem) || ppem == 0 ||
      ppem > (eighths ? 32000 : 4000)) {
    std::fprintf(stderr, "glyph_pgm: four arguments are needed, a code and a size in range\n%s",
                 usage);
    return 2;
  }
  const std::string font = argv[1];
  FontSpec spec;
  spec.point_size = spec.set_size = static_cast<std::int16_t>(eighths ? ppem : 8 * ppem);
  spec.oblique_sine = 0, spec.oblique_cosine = 0x10000;
  spec.x_resolution = spec.y_resolution = 72;
  FontConfig config;
  std::uint32_t number = 0;
  if (parse(font, number)) {
    spec.flags = 0x80;
    spec.font_number = number;
    spec.symbol_set = 0;
  } else {
    const std::filesystem::path path(font);
    // The font manager tells only that a file would not open; the system tells why.
    if (std::FILE* file = std::fopen(font.c_str(), "rb")) {
      std::fclose(file);
    } else {
      std::fprintf(stderr, "glyph_pgm: %s: the font file cannot be opened: %s\n", font.c_str(),
                   std::strerror(errno));
      return 1;
    }
    config.font_directory = path.parent_path().empty() ? "." : path.parent_path().string();
    spec.name = path.filename().string();
    const bool truetype = path.extension() == ".ttf";
    spec.flags = static_cast<std::uint16_t>((truetype ? 0x2000 : 0x1000) | 0x80);
    // Symbol set 0 asks a TrueType font for its Unicode character map.
    if (truetype) spec.symbol_set = 0;
  }
  if (const auto s = fm_init(); s != FontStatus::ok) return fail(font, s);
  if (const auto s = fm_config(config); s != FontStatus::ok) return fail(font, s);
  if (const auto s = fm_enter(); s != FontStatus::ok) return fail(font, s);
  if (const auto s = fm_set_font(spec); s != FontStatus::ok) return fail(font, s);
  const auto [status, glyph] = fm_get_char(code, 0);
  if (status != FontStatus::ok || !glyph->bitmap) return fail(font, status);
  const BitmapRecord& bitmap = *glyph->bitmap;
  const auto& m = bitmap.metrics;
  const int margin = 2;
  const int width = m.black_width + 1 + 2 * margin, rows = m.rows + 2 * margin;
  std::vector<unsigned char> page(static_cast<std::size_t>(width * rows), 255);
  for (int row = 0; row < m.rows; ++row) {
    for (int column = 0; column <= m.black_width; ++column) {
      if (bitmap.black(column, row)) {
        page[static_cast<std::size_t>((row + margin) * width + column + margin)] = 0;
      }
    }
  }
  std::printf("origin %d %d escapement %d %d\n", 16 * margin - m.x_origin, m.y_origin + 16 * margin,
              m.escapement, m.x_escapement_unit);
  static_cast<void>(fm_exit());
  if (const std::string failure = write_pgm_page(argv[4], width, rows, page); !failure.empty()) {
    std::fprintf(stderr, "glyph_pgm: %s: the page cannot be written: %s\n", argv[4],
                 failure.c_str());
    return 1;
  }
  return 0;
}
