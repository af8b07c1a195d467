// The boundary of a face as closed rings, found by following the winged-edge links.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/vpfsplit/primitives/records.h"
#include "app/vpfsplit/tables/bitset.h"

namespace zor::vpf {

/// Edge numbers in the order of the walk, negative for an edge passed from its end to its start.
using PolygonRing = std::vector<std::int32_t>;
using PolygonBoundary = std::vector<PolygonRing>;

[[nodiscard]] inline bool edge_faces_equal(const EdgeRecord& edge) {
  return edge.right_face == edge.left_face;
}

/// Passing one edge with the face on the right hand.
struct RingStep {
  bool forward;
  std::int32_t node;  ///< Where the step ends.
  std::int32_t next_edge;
};

/// None when the edge does not bound the face, or has it on both sides and does not touch `node`.
[[nodiscard]] std::optional<RingStep> next_ring_edge(const EdgeRecord& edge, std::int32_t face,
                                                     std::int32_t node);

/// No sound ring takes more steps than this, for an edge has two sides.
[[nodiscard]] inline std::int64_t longest_walk(const EdgeCache& edges) {
  return 2 * std::int64_t{edges.count()};
}

/// The START_EDGE of each of the face's rings, which lie in consecutive rows from its RING_PTR.
/// None when the face or its first ring is not in its table, or a row is damaged.
[[nodiscard]] std::optional<std::vector<std::int32_t>> ring_start_edges(std::int32_t face,
                                                                        Table& faces, Table& rings);

/// Adds the ring through `start_edge`, if that is not negative. An edge with the face on both sides
/// is in no ring: the first time one is met it is added to `crossed`, and what lies beyond it
/// becomes a ring of its own. Fails when the links do not lead back to the start.
Status walk_face_ring(std::int32_t face, std::int32_t start_edge, EdgeCache& edges,
                      PolygonBoundary& boundary, Bitset& crossed);

/// None, after a NONFTL, when the tables do not describe closed rings.
[[nodiscard]] std::optional<PolygonBoundary> create_polygon_boundary(Table& faces, Table& rings,
                                                                     EdgeCache& edges,
                                                                     std::int32_t face);

/// The points of a ring; it closes from the last back to the first.
[[nodiscard]] std::vector<Point> build_polygon_ring(EdgeCache& edges, const PolygonRing& ring);

/// Lists the rings with INFORM.
void polygon_boundary_dump(const PolygonBoundary& boundary);

}  // namespace zor::vpf
