// Text set along a line, one character at a time, each character turned to the line's local
// direction, so that names follow curved features; and its mirror, which sets the characters in
// reverse order turned half round, for lines that run against the reading direction. Lines of
// three or more points are smoothed first; the symbol's direction chooses whether characters
// lie along the line, stand stacked across it or stay upright.
//
//   TXTPLT("Main Street", line);     // map points of the current map
//   BTXPLT("Main Street", reversed);
#pragma once

#include <span>
#include <string_view>

#include "platform/vkfeat/features/geometry.h"

namespace zor::drawing::annotation {

/// Sets the text (trailing blanks dropped) along the line with the current text symbol, on every
/// map canvas, handing it to annotation put once. Nothing for no points, a blank text or a
/// symbol that cannot be drawn. One point: the text at it; two: at the first, turned towards the
/// second. A text longer than the line ends in one piece at the line's end.
void TXTPLT(std::string_view text, std::span<const Point> line);

/// As `TXTPLT` for a line that runs from right to left: the text reads upright along it.
void BTXPLT(std::string_view text, std::span<const Point> line);

/// The direction from `from` to `to` in degrees, 0 <= azimuth < 360 counter-clockwise from the x
/// axis; 0 when the points are one.
[[nodiscard]] double text_azimuth(Point from, Point to);

enum class Stand : bool { stacked = false, upright = true };

/// Draws each code from `at` along `angle` (degrees) with the kernel's text primitive: upright,
/// beside the direction, advancing by the widths times the character spacing; stacked, advancing
/// by the heights times the line spacing. `at` ends after the last.
void BTXPLTV(std::span<const std::int32_t> codes, double angle, Point& at, Stand stand);

}  // namespace zor::drawing::annotation
