// The outline-text engine: lays strings of character codes out in outline fonts. For every
// character it finds the font-set member and glyph number through the code set and the font
// index, sets the font manager to the font, size, slant and angle, and turns escapements into
// character positions, string extents and boxes in device units. One process-wide state.
//
//   gtx_open(10);                          // reads the code set and the font index
//   gtx_set_resolution(300, 300);
//   gtx_font_by_name("SANS");
//   auto laid = gtx_text_advances(codes, 0, x, y);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/index/font_index.h"

namespace zor::fonts {

/// The block of ten words that callers copy out, change and copy in whole.
struct TextState {
  std::int32_t mapping = 1;    // nonzero: codes go through the code set
  float height = 12;           // character height, device y units
  float width = 12;            // em width, device x units
  float slant = 0;             // radians, 0 upright
  float angle = 0;             // radians, counter-clockwise
  std::int32_t spacing = 0;    // 0 constant, 1 proportional, 2 and 3 with pair kerning 0 and 1
  std::int32_t direction = 0;  // 0 left to right, 1 right to left, 2 down, 3 up
  std::int32_t nominal = 1;    // nonzero: unrotated characters are asked at 12 points
  float expansion = 1;         // factor on positions when no fit length is given; 0 is 1
  float gap = 0.2f;            // vertical proportional text leaves gap x height between
};
static_assert(sizeof(TextState) == 40);

/// The output form the engine asks of the font manager: 0 bitmap, 1 lines, 3 curves.
enum class EngineForm : std::uint16_t { bitmap = 0, lines = 1, quadratic = 2, curves = 3 };

/// 0; 1 the code set, 2 the font index cannot be read (reported); 3, 4, 5 the font manager's
/// start, configuration or entry failed.
[[nodiscard]] int gtx_open(std::uint16_t max_open_files);
int gtx_close();
void gtx_set_resolution(std::int32_t x_dpi, std::int32_t y_dpi);
[[nodiscard]] TextState gtx_get_state();
void gtx_set_state(const TextState& state);

/// `fontidx_query` with one name, or with up to eight.
[[nodiscard]] int gtx_font_by_name(std::string_view name);
[[nodiscard]] int gtx_font_by_names(std::span<const std::string> names);
/// 0 when `name` is a font set or a font of types 0..2.
[[nodiscard]] int gtx_font_known(std::string_view name);
/// Sets the font manager to member `member` of the selection: 0; 1 a stroke font; 2 the font
/// manager refused, or a size above 4095 points.
[[nodiscard]] int gtx_select_font(int member, bool unrotated);

/// A character's member and glyph number.
struct MappedCode {
  int member = 1;
  std::int32_t glyph = 0;
};
[[nodiscard]] MappedCode gtx_map_code(std::uint32_t code);
/// Whether the engine never asks the font manager for `glyph`, and its escapement then.
[[nodiscard]] std::optional<std::int32_t> gtx_blank_escapement(std::int32_t glyph);

/// 0 the glyph exists or is blank; 1 the font manager has none.
[[nodiscard]] int gtx_char_exists(std::uint32_t code);

struct CharWidth {
  float advance = 0;  // device x units
  float extent = 0;   // ink height
  float base = 0;     // ink bottom
};
[[nodiscard]] CharWidth gtx_char_width(std::uint32_t code);

struct Layout {
  int status = 0;
  std::vector<double> positions;  // n + 1
  std::vector<double> cross;      // n + 1, vertical text
};
/// Positions and cross offsets of every code: 0; 1 pair kerning failed.
[[nodiscard]] Layout gtx_char_widths(std::span<const std::uint32_t> codes);
/// Kerning per pair in reading order (library fonts with spacing modes 2 and 3): 0; 1 failed.
[[nodiscard]] int gtx_pair_spacing(std::span<const std::uint32_t> codes,
                                   std::vector<double>& kerning);
/// Scales the positions to the fit length (when nonzero and the extent is not 0) or by the
/// expansion factor.
int gtx_fit_scale(double length, std::span<double> positions);
/// Turns the points by the text angle about (0, 0).
int gtx_rotate_points(std::span<double> x, std::span<double> y);

struct Advances {
  int status = 0;  // 0; 1 widths failed
  std::vector<double> x, y;
};
[[nodiscard]] Advances gtx_text_advances(std::span<const std::uint32_t> codes, double fit_length,
                                         double x0, double y0);
struct Box {
  int status = 0;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};
[[nodiscard]] Box gtx_text_boxes(std::span<const std::uint32_t> codes, double fit_length,
                                 bool rotated);

/// `text` with its first `old` replaced by `replacement`, cut to 255 characters.
void gtx_replace(std::string& text, std::string_view old, std::string_view replacement);

/// The engine's output form, which the geometry operations change for the length of a call.
[[nodiscard]] EngineForm gtx_output_form();
void gtx_set_output_form(EngineForm form);
/// The resolution set last.
[[nodiscard]] std::pair<std::int32_t, std::int32_t> gtx_resolution();

}  // namespace zor::fonts
