// Telling an edge that runs along the boundary of its tile from one that only touches it.
#pragma once

#include <vector>

#include "app/vpfsplit/crosstile/rounding.h"

namespace zor::vpf {

/// A ring of a tile's face, which closes from its last point back to its first, with the extent
/// of each of its sides, which every edge at the boundary is tested against.
struct OutlineRing {
  explicit OutlineRing(RoundedLine points);

  RoundedLine points;
  /// That of the rounded points of side `i`, from point `i` to the next.
  std::vector<Extent> sides;
};

using TileOutline = std::vector<OutlineRing>;

/// Whether both ends are on the ring, and the ring between them, one way round, is on the segment.
[[nodiscard]] bool segment_along_ring(const OutlineRing& ring, const RoundedPoint& from,
                                      const RoundedPoint& to, int digits);

/// Whether every segment lies along the ring that the first one does. True for a single point.
[[nodiscard]] bool edge_along_boundary(const RoundedEdge& edge, const TileOutline& outline,
                                       int digits);

}  // namespace zor::vpf
