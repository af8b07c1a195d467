// The arc list of a polygon assembled the slow way, slot by slot: an independent judge of the
// order in which `ARCPAL` lists rings and arcs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "general/polygons/rings.h"

namespace zor::polygons::test {

/// The arcs are grouped into slots by the node they start at, in the order in which the nodes are
/// first met and, within a node, in the reverse of their arrival; chains run on through nodes left
/// once, are closed at the nodes left more often in passes over those nodes, and what remains is
/// followed from the lowest node up. Nothing when a pass closes nothing (rings that touch each
/// other at several nodes), where any way through will do. The input must be balanced at every
/// node.
[[nodiscard]] std::optional<std::vector<PolygonArc>> slot_assembly(std::int32_t polygon,
                                                                   std::span<const ArcSide> sides);

}  // namespace zor::polygons::test
