// The patterns of line symbols: a text of digits read as on and off counts of units, and the unit
// fitted so that a whole number of pattern periods fills the line.
//
//   std::array<std::int32_t, 16> counts{};
//   BRKUP("31", counts);                      // 3 on, 1 off
//   INTADJ(unit, 4, 10, line);                // within 10 % of the period
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zor::drawing::text {

inline constexpr std::size_t most_pattern_digits = 16;

/// One count a character of `pattern` up to its last non-blank one, at most 16 and at most the
/// room of `counts`, into the front of `counts`; a character that is not a digit counts 0. The
/// counts after those are left as they were.
void BRKUP(std::string_view pattern, std::span<std::int32_t> counts);

/// Stretches or shrinks `interval` so that whole periods of `units` intervals fill the polyline
/// `points` (x, y pairs), when the change of a period stays within `tolerance` percent of it; the
/// smaller change wins, stretching on a tie. Nothing changes unless the tolerance, the interval
/// and the units are above 0 and the line's length is finite.
void INTADJ(double& interval, double units, double tolerance, std::span<const double> points);

}  // namespace zor::drawing::text
