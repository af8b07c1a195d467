// The figure of a line symbol's layer along one stretch of its line: double lines, dashes,
// zigzags, braids, arcs, fans, ticks, dots and markers, laid unit by unit under the pattern of the
// line-work state between two tracks beside the figure's centre line.
//
//   std::vector<std::int32_t> units{1, 2, 3, -4};  // boundaries at points 1 to 3, the end at 4
//   GENOUT(units, points);
#pragma once

#include <cstdint>
#include <span>

#include "platform/vkfeat/features/geometry.h"

namespace zor::symbols {

/// Draws the figure of the line-work mode along `points`, whose unit boundaries are the entries of
/// `units` (indices from 1; the last one negative when the line's end is no boundary, which this
/// makes positive). The points are the first |last entry| of `points`.
void GENOUT(std::span<std::int32_t> units, std::span<const Point> points);

}  // namespace zor::symbols
