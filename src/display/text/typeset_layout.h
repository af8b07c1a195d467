// The layout of typeset text: codes collect in the typeset buffer until a line is complete, then
// each line is measured, justified inside the margin and drawn in runs, its commands carried out
// on the way (font, size, slant, colour, tabs, underlines, scripts, justification). `TYPENT` lays
// a string out the same way without drawing and answers its extent.
//
//   MOVE(1, 5);  MARGIN(6);  TXRITE();
//   TYPSET(-1, "AAA!LIN;");   // one line, right-justified in the margin
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "display/text/primitives.h"

namespace zor::drawing::text {

/// Appends codes to the typeset buffer and lays out its complete lines. Errors of routine 563.
void ATYPST(std::span<const std::int32_t> codes);

/// Appends `n` characters of `string` to the typeset buffer (-1 the whole string), as many as it
/// has room for, and lays them out; a count below -1 is refused (3701).
void TYPSET(std::int32_t n, std::string_view string);

/// The extent of `string` laid out from the pen, world coordinates; the kernel state is as before.
/// Errors of routine 629.
[[nodiscard]] TextExtent TYPENT(std::int32_t n, std::string_view string);

}  // namespace zor::drawing::text
