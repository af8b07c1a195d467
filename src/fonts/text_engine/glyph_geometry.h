// What the drawing side makes of characters of the outline-text engine: a character's outline as
// closed loops for filling or stroking, its outline box, its bitmap with metrics (optionally
// emboldened), and a background polygon around a whole string, a rectangle or a stepped outline
// that follows the characters' boxes.
//
//   auto outline = gtx_char_outline(0, code, x, y);   // loops in device units
//   auto metrics = gtx_char_metrics(code, x, y, 1);   // a bitmap one pixel bolder
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fonts/raster/records.h"
#include "support/bitmap/bitmap.h"

namespace zor::fonts {

inline constexpr std::size_t max_loops = 72;

struct LoopPoint {
  float x = 0, y = 0;
};

/// A closed loop: its points and the segment types over them (0 move, 1 line, 2 quadratic,
/// 3 cubic).
struct Loop {
  std::vector<LoopPoint> points;
  std::vector<std::int16_t> segments;
};

struct CharOutline {
  int status = 0;  // 0; 1 form outside 0..2; 2 blank or no glyph; 4 more than 72 loops
  std::vector<Loop> loops;
};
/// The loops of character `code` at (x, y): outer loops clockwise-free of holes, each followed by
/// the holes inside it. Form 0 lines, 1 quadratic, 2 cubic; plus 10 for one loop each.
[[nodiscard]] CharOutline gtx_char_outline(int form, std::uint32_t code, double x, double y);

struct CharBox {
  int status = 0;  // 0; 1 blank or no outline; -1 glyph 0
  double x_min = 9999999.0, y_min = 9999999.0, x_max = -9999999.0, y_max = -9999999.0;
};
[[nodiscard]] CharBox gtx_char_box(std::uint32_t code, double x, double y);

struct CharMetrics {
  int status = 0;  // 0; -1 blank; 2 no glyph; 3 bitmap not set up; 4 widening, 5 emboldening failed
  float x = 0, y = 0;  // the bitmap's reference point, device units
  std::int32_t left = 0, right = 0, top = 0, bottom = 0;  // blank pixels and rows around the ink
  ::zor::BitmapRecord bitmap;  // a copy of the cached glyph's rows, emboldened as asked
};
/// The bitmap of `code` with its metrics; `bold` pixels thicker (thinner when negative).
[[nodiscard]] CharMetrics gtx_char_metrics(std::uint32_t code, double x, double y,
                                           std::int32_t bold);

struct Polygon {
  int status = 0;  // 0; 1 layout failed; -1 no character has a box
  std::vector<double> x, y;
};
/// The background of a string laid out at (x0, y0): its boxes' rectangle, or with `stepped` an
/// outline that steps with them; `margin` widens every box.
[[nodiscard]] Polygon gtx_text_polygons(std::span<const std::uint32_t> codes, double fit_length,
                                        double x0, double y0, bool stepped, double margin);

}  // namespace zor::fonts
