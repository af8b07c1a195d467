// Telling an edge that runs along the boundary of its tile from one that only touches it.
#pragma once

#include <vector>

#include "app/vpfsplit/crosstile/rounding.h"

namespace zor::vpf {

/// The rings of a tile's face; each closes from its last point back to its first.
using TileOutline = std::vector<RoundedLine>;

/// Whether both ends are on the ring, and the ring between them, one way round, is on the segment.
[[nodiscard]] bool segment_along_ring(const RoundedLine& ring, const RoundedPoint& from,
                                      const RoundedPoint& to, int digits);

/// Whether every segment lies along the ring that the first one does. True for a single point.
[[nodiscard]] bool edge_along_boundary(const RoundedEdge& edge, const TileOutline& outline,
                                       int digits);

}  // namespace zor::vpf
