// What the text engine hands back to the PostScript driver while its glyph output mode is 1:
// glyph contours to measure or to draw as filled paths, and glyph bitmaps to draw as image masks.
// Points are device steps; contour codes are 0 move, 1 line, 2 conic, 3 cubic.
#pragma once

#include <cstdint>
#include <span>

#include "display/kernel/state.h"

namespace zor::drawing::plot::postscript {

/// Widens the glyph extent by the points; writes nothing.
void PSTPTH(std::span<const std::int32_t> points, std::span<const std::int16_t> codes);
/// Writes the contours as one filled path (a path each in an illustration document).
void PSTGLF(std::span<const std::int32_t> points, std::span<const std::int16_t> codes);
/// A glyph bitmap of `words_per_row` 16-bit words a row (the bytes in order), its top-left
/// corner at (x, y).
void PSTBMC(std::span<const std::uint8_t> bitmap, std::int32_t words_per_row, std::int32_t rows,
            const ColorRecord& colour, std::int32_t x, std::int32_t y);

}  // namespace zor::drawing::plot::postscript
