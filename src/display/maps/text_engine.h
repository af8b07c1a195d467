// Drawing text with the current text symbol at the pen position: the symbol's settings go to the
// kernel's text state, the text is measured, its box placed by the position code, turned with
// the map and the text angle, tested for overposting, recorded as annotation, split into lines at
// backslashes, aligned, and drawn on every map canvas that takes it. The text measurer, the
// placement and the overposting templates belong to text placement and are called through
// `label_calls()`, the text primitives through `text_calls()`.
//
//   CTXSYM(3);  CMOVE(x, y);
//   CTEXT("Main\\Street");
#pragma once

#include <cstdint>
#include <string_view>

namespace zor::drawing::maps {

void CTEXT(std::string_view text);
/// The engine under `CTEXT` when draping is off.
void CTXPLT(std::string_view text);
/// Draws at the pen position with the symbol's settings and nothing else.
void CTEXT3(std::string_view text);
/// The current text symbol into the kernel's text state.
void CTXVGK();
void CTXSIZ(float x, float y);
void CTXFNT(std::int32_t font);
void CTXCLR(std::int32_t index);
/// Draws the whole number n as text, as it is written with no decimals in 16 characters.
void CNUMBR(std::int64_t n);

/// The longest line a text keeps.
inline constexpr std::size_t most_line_characters = 320;
/// A kind-1 line is cut to this, so that its commands fit the typesetter's 320 characters.
inline constexpr std::size_t most_typeset_characters = 303;

}  // namespace zor::drawing::maps
