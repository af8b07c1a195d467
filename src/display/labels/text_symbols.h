// The small setters of the current text symbol and of the one text alignment of all symbols, the
// search for a free scratch symbol, the plotting of codes one at a time along a direction (text
// along lines and stacked text), and characters back from their codes.
//
//   CTXANG(30);  CTXSPA(1);
//   Point at{x, y};
//   CTXPLTV(codes, 45.0, at, Upright::yes);   // `at` ends after the last character
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/vkfeat/features/geometry.h"

namespace zor::drawing::labels {

/// The scratch text symbols, free for the routines that need a symbol of their own for a while.
inline constexpr std::int32_t first_scratch_symbol = 1002;
inline constexpr std::int32_t last_scratch_symbol = 1010;

/// Each setter changes the current symbol (nothing for a number outside 1..1060), tells the
/// symbol windows and marks the symbols changed. Angles are degrees.
void CTXANG(float angle);
void CTXGAP(float x, float y);
/// Modes 0 to 3; another value changes nothing but still marks the symbol changed.
void CTXSPA(std::int32_t mode);
/// Alignment 0 to 4 of every symbol, 0 stored as 1; another option ends the program.
void CTXALN(std::int32_t option);
/// The first scratch symbol that is not defined; nothing when all nine are.
[[nodiscard]] std::optional<std::int32_t> CTXSCR();

enum class Upright : bool { no = false, yes = true };

/// Draws each code from `at` along `angle` (degrees): upright, the characters stand level beside
/// the direction line, advancing by their widths; otherwise they are turned across it and
/// follow like lines, advancing by their heights times the line spacing. `at` becomes the
/// position after the last.
void CTXPLTV(std::span<const std::int32_t> codes, double angle, Point& at, Upright upright);

/// The characters of the codes through the code set.
[[nodiscard]] std::string TXCHARS(std::span<const std::int32_t> codes);

}  // namespace zor::drawing::labels
