// The kernel's text primitives: drawing a string at the pen, and the setters of the text state
// (size, angle, slant, gaps, font, colour, mask, direction, spacing, justification, margin, tile
// panel). Each records its call in the graphics file being captured; a refused argument leaves an
// error word of routine × 100 + error and changes nothing. `DRAW` and `SKIP` are the kernel's.
//
//   TXSIZE(0, 0.6, 1.1);  TXFONT(5);
//   MOVE(1, 1);  TEXT(-1, "AB");   // -1: the whole string
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "display/kernel/state.h"

namespace zor::drawing::text {

/// Draws `n` characters of `string` at the pen (-1 the whole string, at most 320, past its end
/// nothing). A negative count is refused (2001); more than 320 are cut with warning 2021.
void TEXT(std::int32_t n, std::string_view string);

/// The margin of typeset text (world units) along the text direction, from the pen.
void MARGIN(float margin);
/// Angle units.
void TXANGL(float angle);
/// Angle units; a slant whose cosine is about 0 is refused (13201).
void TXSLNT(float slant);
/// `n` above 0 a hardware size (beyond the device's sizes, n device cells); 0 the explicit size
/// (w, h) in world units, a zero side taking the cell's aspect. A negative `n` is refused (14101).
void TXSIZE(std::int32_t n, float width, float height);
/// Character and line gap factors; -99 or below is the device's own.
void TXGAP(float x, float y);
/// A stroke font is read into its slot the first time; an unusable one gives font 0.
void TXFONT(std::int32_t font);
/// Nothing while output is hidden or for the colour already set.
void TXTCLR(const ColorRecord& colour);
void TXTDIR(std::int32_t direction);
void TXTMSK(std::int32_t mode, float width, const ColorRecord& colour);
void TXCONS();
void TXPROP();
void TXKRN1();
void TXKRN2();
void TXLEFT();
void TXRITE();
void TXCENT();
void TXBOTH();
void TILPAN(std::int32_t panel, std::int32_t on);

/// Writes the transformation record (pivot, modelling matrix row by row) into `buffer`, which
/// needs 11 words; a shorter one is refused (16301) with the words written so far.
void SVETRN(std::span<float> buffer);

/// A line's extent at the pen, world coordinates.
struct TextExtent {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
};

enum class GapAfterLast { with = 0, without = 1 };

/// The extent of one line of `n` characters, from the pen to its length and the character height;
/// a count below 0 (-1 too, unlike `TEXT`) is refused with error 1 and measures nothing.
[[nodiscard]] TextExtent TXTENT(std::int32_t n, std::string_view string);
/// As `TXTENT`, measuring with or without the gap after the last character. Errors of routine 628.
[[nodiscard]] TextExtent TXTENT2(std::int32_t n, std::string_view string, GapAfterLast gap);

/// The character codes of the first `n` characters of `string` through the code set.
[[nodiscard]] std::vector<std::int32_t> TXCODES(std::int32_t n, std::string_view string);

}  // namespace zor::drawing::text
