// The built-in stroke font, font 0: a cell of 0..6 by 0..11 font units with the baseline at 0,
// capitals 9 high, small letters 6 and descenders to -3. Codes 0 to 15 are marker symbols centred
// on (3, 6), the cell centre that marker text aligns; codes 32 to 126 are the printable characters.
#pragma once

#include <cstdint>
#include <span>

namespace zor::drawing::text {

/// The stroke words of `code` (without the block's end-marker words); empty for codes that the
/// font does not draw.
[[nodiscard]] std::span<const std::int32_t> font_zero_strokes(int code);

}  // namespace zor::drawing::text
