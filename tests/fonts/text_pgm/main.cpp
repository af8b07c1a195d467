// Lays a string out in a font of a font index and writes it as an 8-bit PGM page for a person to
// look at: black ink on white.
//
//   text_pgm INDEX CODESET FONT HEIGHT TEXT OUT.pgm [--angle DEGREES]
//
// HEIGHT is the character height in pixels at 72 dots per inch. A character that cannot be made is
// named on standard error with its status and left out. Exit status 0 written (or --help), 1 the
// engine or the font could not be opened, every character of TEXT with ink failed (no page is
// written) or the page could not be written, 2 a wrong command line.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../pgm_page.h"
#include "fonts/index/code_set.h"
#include "fonts/text_engine/engine.h"
#include "fonts/text_engine/glyph_geometry.h"

namespace {

using namespace zor::fonts;

struct PlacedInk {
  double left = 0, top = 0;  // the bitmap's top-left corner, y up
  zor::BitmapRecord bitmap;
  std::int32_t width = 0;
};

constexpr const char* usage =
    "Usage: text_pgm INDEX CODESET FONT HEIGHT TEXT OUT.pgm [--angle DEGREES]\n";

/// The number that all of `text` is; nothing otherwise.
std::optional<double> number_in(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

int wrong_usage(const std::string& what) {
  std::fprintf(stderr, "text_pgm: %s\n%s", what.c_str(), usage);
  return 2;
}

const char* failure_text(int status) {
  switch (status) {
    case 2: return "the font manager could not make it (too big for its cache, or not in the font)";
    case 3: return "its bitmap could not be set up";
    case 4: return "widening failed";
    case 5: return "emboldening failed";
    default: return "unknown";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc != 7 && !(argc == 9 && std::string_view(argv[7]) == "--angle"))
    return wrong_usage("six arguments are needed, then --angle DEGREES if the text is turned");
  const auto height = number_in(argv[4]);
  if (!height || *height <= 0)
    return wrong_usage(std::string("the height \"") + argv[4] + "\" is not a number above 0");
  const auto degrees = argc == 9 ? number_in(argv[8]) : std::optional(0.0);
  if (!degrees) return wrong_usage(std::string("the angle \"") + argv[8] + "\" is not a number");
  const double angle = *degrees * std::numbers::pi / 180;
  setenv("VKFONTINDEX", argv[1], 1);
  setenv("VKCODESET", argv[2], 1);
  if (const int status = gtx_open(10); status != 0) {
    std::fprintf(stderr, "text_pgm: the text engine could not open %s and %s (status %d)\n",
                 argv[1], argv[2], status);
    return 1;
  }
  gtx_set_resolution(72, 72);
  TextState state = gtx_get_state();
  state.height = state.width = static_cast<float>(*height);
  state.angle = static_cast<float>(angle);
  state.spacing = 1;
  gtx_set_state(state);
  if (const int status = gtx_font_by_name(argv[3]); status != 0) {
    std::fprintf(stderr, "text_pgm: font %s could not be selected (status %d)\n", argv[3], status);
    return 1;
  }
  const std::vector<std::uint32_t> codes = codeset_encode(argv[5]);
  const Advances at = gtx_text_advances(codes, 0, 0, 0);
  if (at.status != 0) {
    std::fprintf(stderr, "text_pgm: the advances of the text failed (status %d)\n", at.status);
    return 1;
  }

  std::vector<PlacedInk> inks;
  double left = 1e9, right = -1e9, top = -1e9, bottom = 1e9;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    CharMetrics m = gtx_char_metrics(codes[i], at.x[i], at.y[i], 0);
    // A blank (status -1) has no ink to make.
    if (m.status > 0) {
      std::fprintf(stderr, "text_pgm: character %u of the text (code %u) failed: status %d, %s\n",
                   static_cast<unsigned>(i + 1), static_cast<unsigned>(codes[i]), m.status,
                   failure_text(m.status));
      ++failed;
    }
    if (m.status != 0 || m.bitmap.rows == 0) continue;
    PlacedInk ink{m.x, m.y, std::move(m.bitmap), 0};
    ink.width = ink.bitmap.row_bytes * 8;
    left = std::min(left, ink.left), right = std::max(right, ink.left + ink.width);
    top = std::max(top, ink.top), bottom = std::min(bottom, ink.top - ink.bitmap.rows);
    inks.push_back(std::move(ink));
  }
  static_cast<void>(gtx_close());
  if (failed > 0 && inks.empty()) {
    std::fprintf(stderr, "text_pgm: no character could be made, so no page is written\n");
    return 1;
  }
  if (inks.empty()) left = right = top = bottom = 0;
  const int margin = 2;
  const int width = static_cast<int>(std::ceil(right - left)) + 2 * margin;
  const int rows = static_cast<int>(std::ceil(top - bottom)) + 2 * margin;
  std::vector<unsigned char> page(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows),
                                  255);
  for (const PlacedInk& ink : inks) {
    const int x0 = static_cast<int>(std::lround(ink.left - left)) + margin;
    const int y0 = static_cast<int>(std::lround(top - ink.top)) + margin;
    const auto pixels = ink.bitmap.pixels;
    for (int r = 0; r < ink.bitmap.rows; ++r) {
      for (int c = 0; c < ink.width; ++c) {
        const auto byte = pixels[static_cast<std::size_t>(r * ink.bitmap.row_bytes + c / 8)];
        const int x = x0 + c, y = y0 + r;
        if ((byte >> (7 - c % 8) & 1) && x >= 0 && x < width && y >= 0 && y < rows) {
          page[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] = 0;
        }
      }
    }
  }
  if (const std::string failure = zor::fonts::write_pgm_page(argv[6], width, rows, page);
      !failure.empty()) {
    std::fprintf(stderr, "text_pgm: %s: the page cannot be written: %s\n", argv[6],
                 failure.c_str());
    return 1;
  }
  return 0;
}
