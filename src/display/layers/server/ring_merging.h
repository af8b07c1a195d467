// Polygons that the server refuses because their rings touch are given to it again as fewer
// rings: a ring that meets the outer ring at a vertex is spliced into it through that vertex,
// which the merged ring then passes twice; the other rings are spliced into each other likewise.
//
//   std::vector<std::int32_t> separators;   // where each ring after the first begins
//   feature.points = merge_touching_rings(feature.points, separators);
//
// Rings are runs of the points that close on their first point. The first ring runs from 0 to
// the first separator; each separator starts a ring that runs to the next one, the last to the
// end of the points. A separator at or past the end of the points starts nothing. Cost: the
// product of the ring lengths at most, for each ring merged.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/server_client/records.h"

namespace zor::layers {

/// The points of the rings after merging: the first ring with every ring that touches it, then
/// each remaining ring with those that touch it, in the order of the rings.
[[nodiscard]] std::vector<SystemPoint> merge_touching_rings(
    std::span<const SystemPoint> points, std::span<const std::int32_t> separators);

}  // namespace zor::layers
