// Arrow heads at the ends of leader lines: one barb or two, drawn as lines or shaded with the
// scratch shade symbol 1001 in the colour of the current line symbol.
//
//   DRWARW(xy, 0.1F, 30, ArrowKind::full, ArrowFill::lines, ArrowEnds::both);
#pragma once

#include <cstdint>
#include <span>

namespace zor::drawing::labels {

/// The shade symbol of filled heads.
inline constexpr int arrow_shade_symbol = 1001;

enum class ArrowKind : std::int32_t { half = 1, full = 2 };
enum class ArrowFill : std::int32_t { lines = 0, shaded = 1 };
enum class ArrowEnds : std::int32_t { last = 0, first = 1, both = 2 };

/// Draws a head of page length `size` with barbs `angle` degrees off the shaft at the chosen ends
/// of the line (x, y interleaved, map units), the last end first. An end whose points all lie on
/// it has no head. The current shade symbol is kept.
void DRWARW(std::span<const double> xy, float size, float angle, ArrowKind kind, ArrowFill fill,
            ArrowEnds ends);

}  // namespace zor::drawing::labels
