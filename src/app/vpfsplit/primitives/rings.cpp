/*
 * Turns the winged-edge links around a face into rings of signed edge numbers, and such a ring
 * into points. create_polygon_boundary takes the start edges from the ring table and hands them
 * one by one to walk_face_ring, which gets its steps from next_ring_edge. The walks of one face
 * share the boundary, to which they append, and the set of crossed edges. A failed walk leaves
 * half-built rings behind, so the caller then drops the whole boundary.
 */
#include "app/vpfsplit/primitives/rings.h"

#include <cstdlib>

#include "platform/vkbase/messages.h"

namespace zor::vpf {
namespace {

/// A ring that is being walked.
struct Walk {
  // An index rather than a reference, because the boundary grows during the walk and may move its
  // rings.
  std::size_t ring;
  std::int32_t start_edge;
  std::int32_t edge;
  std::int32_t node;
  bool has_moved = false;

  void take(const RingStep& step) {
    edge = step.next_edge;
    node = step.node;
    has_moved = true;
  }
  // Without has_moved a new walk would count as closed before its first step, since edge begins
  // equal to start_edge.
  [[nodiscard]] bool is_closed() const { return has_moved && edge == start_edge; }
};

Walk polygon_ring_new(PolygonBoundary& boundary, std::int32_t start_edge, std::int32_t node) {
  boundary.emplace_back();
  return {boundary.size() - 1, start_edge, start_edge, node};
}

void add_polygon_ring_edge_id(PolygonRing& ring, std::int32_t edge, const RingStep& step) {
  ring.push_back(step.forward ? edge : -edge);
}

}  // namespace

std::optional<RingStep> next_ring_edge(const EdgeRecord& edge, std::int32_t face,
                                       std::int32_t node) {
  const bool both_sides = edge_faces_equal(edge);
  // With the face on both sides the node decides the direction: on an edge from node 4 to node 9,
  // a walk that stands at 4 goes forward to 9, and one that stands at 9 goes back to 4.
  if (edge.right_face == face && (!both_sides || node == edge.start_node)) {
    return RingStep{true, edge.end_node, edge.right_edge};
  }
  if (edge.left_face == face && (!both_sides || node == edge.end_node)) {
    return RingStep{false, edge.start_node, edge.left_edge};
  }
  return std::nullopt;
}

std::optional<std::vector<std::int32_t>> ring_start_edges(std::int32_t face, Table& faces,
                                                          Table& rings) {
  const auto record = faces.has_row(face) ? face_record_at(face, faces) : std::nullopt;
  if (!record || !rings.has_row(record->ring_pointer)) return std::nullopt;
  auto ring = ring_record_at(record->ring_pointer, rings);
  std::vector<std::int32_t> starts;
  while (ring && (starts.empty() || ring->face_id == face)) {
    starts.push_back(ring->start_edge);
    if (rings.at_end()) return starts;
    ring = ring_record_next(rings);
  }
  if (!ring) return std::nullopt;
  return starts;
}

Status walk_face_ring(std::int32_t face, std::int32_t start_edge, EdgeCache& edges,
                      PolygonBoundary& boundary, Bitset& crossed) {
  if (start_edge < 0) return Status::ok;
  const EdgeRecord* first = edges.at(start_edge);
  if (!first) return Status::failed;

  // The walk on top of the stack goes on; the ones below wait at the edge that it crossed.
  std::vector<Walk> walks{polygon_ring_new(boundary, start_edge, first->start_node)};
  for (std::int64_t steps = 0; steps < longest_walk(edges); ++steps) {
    // A copy, since take() changes the walk while its old edge and node are still needed to start
    // the new ring.
    const Walk here = walks.back();
    const EdgeRecord* edge = edges.at(here.edge);
    const auto step = edge ? next_ring_edge(*edge, face, here.node) : std::nullopt;
    if (!step) return Status::failed;

    if (!edge_faces_equal(*edge)) {
      add_polygon_ring_edge_id(boundary[here.ring], here.edge, *step);
      walks.back().take(*step);
    } else if (bitset_has(crossed, here.edge)) {
      walks.back().take(*step);
    } else {
      bitset_add(crossed, here.edge);
      // Out along the edge and back again, which cannot fail where going out did not.
      walks.back().take(next_ring_edge(*edge, face, step->node).value());
      // The new ring starts on the crossed edge itself and closes on coming back to it. When that
      // edge is a dead end, the ring stays in the boundary without edges.
      walks.push_back(polygon_ring_new(boundary, here.edge, here.node));
    }
    // A loop, because the step over the crossed edge may already have brought the walk below back
    // to its own start, and it then ends together with the one above.
    while (walks.back().is_closed()) {
      walks.pop_back();
      if (walks.empty()) return Status::ok;
    }
  }
  return Status::failed;
}

std::optional<PolygonBoundary> create_polygon_boundary(Table& faces, Table& rings, EdgeCache& edges,
                                                       std::int32_t face) {
  const auto starts = ring_start_edges(face, faces, rings);
  if (!starts) {
    NONFTL("create_polygon_boundary: face %1% has no ring in %2%", face, rings.path());
    return std::nullopt;
  }
  PolygonBoundary boundary;
  Bitset crossed = bitset_new(edges.count());
  for (const std::int32_t start : *starts) {
    if (walk_face_ring(face, start, edges, boundary, crossed) != Status::ok) {
      NONFTL("walk_face_ring: the ring of face %1% from edge %2% does not close", face, start);
      return std::nullopt;
    }
  }
  return boundary;
}

std::vector<Point> build_polygon_ring(EdgeCache& edges, const PolygonRing& ring) {
  std::vector<Point> points;
  for (const std::int32_t signed_edge : ring) {
    const EdgeRecord* edge = edges.at(std::abs(signed_edge));
    if (!edge || edge->coordinates.empty()) continue;
    if (signed_edge > 0) {
      // The last point is left off, as the next edge begins with it: edge 3 with a, b, c followed
      // by -5 with a, d, c gives a, b, c, d.
      points.insert(points.end(), edge->coordinates.begin(), edge->coordinates.end() - 1);
    } else {
      points.insert(points.end(), edge->coordinates.rbegin(), edge->coordinates.rend() - 1);
    }
  }
  return points;
}

void polygon_boundary_dump(const PolygonBoundary& boundary) {
  int number = 0;
  for (const PolygonRing& ring : boundary) {
    INFORM("Ring Number %1%:", ++number);
    for (const std::int32_t signed_edge : ring) {
      INFORM("   %1%", signed_edge);
    }
  }
}

}  // namespace zor::vpf
