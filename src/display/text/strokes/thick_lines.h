// A thick stroke drawn with a hair-line pen: concentric closed outlines around the centre line for
// a round pen, or a zigzag sweep of a flat nib held at 30 degrees.
//
//   FATLIN(xs, ys, 2, 0.5, PenKind::round);   // centre line and outlines at 0.5 and 1.0
#pragma once

#include <cstdint>
#include <span>

namespace zor::drawing::text {

/// The pen kind of the text pen: 2 the flat nib, anything else the round pen.
inline constexpr std::int32_t flat_nib = 2;

/// The polyline through the kernel drawing coordinates `xs`, `ys` as a pen of half-width
/// count × step, an outline every `step`. A step of 0 or one that is not finite draws the centre
/// line alone.
void FATLIN(std::span<const float> xs, std::span<const float> ys, std::int32_t count, float step,
            std::int32_t pen_kind);

}  // namespace zor::drawing::text
