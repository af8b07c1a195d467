/*
 * Turns the edge values stored with each triangle into neighbour references, and builds on them
 * the steps and walks about a node and the filled-in edge cursor. A stored value is decoded in two
 * stages: first into a code and a kind, then the code into a triangle and an edge 1..3. The
 * single-edge lookups share one reader, which also records its result in a variable common to
 * every TIN. Loading a cursor decodes for itself and leaves that variable alone. The queue calls
 * only pass on to the TIN's own edge queue, and a queued cursor must be loaded before its triangle
 * data can be used.
 */
#include "tin/engine/neighbours.h"

#include "platform/vkbase/messages.h"
#include "tin/engine/plane.h"

namespace zor::tin {
namespace {

// Overwritten by each successful neighbour lookup, so a hull walk leaves its last step here; a
// failed read keeps the earlier value.
EdgeRef last_decode{};

bool failed(ChannelStatus status) { return status != ChannelStatus::ok; }

/// The stored value of an edge and what it decodes to, or nothing after the message.
struct Across {
  EdgeRef ref;
  EdgeKind kind;
};
std::optional<Across> across(TinEnvironment& tin, std::int32_t triangle, int edge) {
  std::array<std::int32_t, 3> stored{};
  // The range test comes first because `edge - 1` indexes `stored` below.
  if (edge < 1 || edge > 3 || failed(TIN_GetTriangleEdges(tin, triangle, stored))) {
    MESRTN("TIN_Neighbor");
    NONFTL("Error geting triangle neighbors");
    return std::nullopt;
  }
  const StoredEdge decoded = decode_stored_edge(stored[edge - 1]);
  last_decode = decode_edge_code(decoded.code);
  return Across{last_decode, decoded.kind};
}

constexpr EdgeRef failed_read{0, -1};

/// Turns about a node from (`triangle`, `edge`), stepping with `step`, until the hull.
EdgeRef walk_to_hull(TinEnvironment& tin, EdgeRef at, const std::array<int, 4>& step) {
  if (at.triangle == 0) return {0, 0};
  // The first turn picks the edge of the starting triangle that touches the node. Neighbours run
  // their shared edge in opposite directions, so the same `step` on the far side finds the next
  // edge at that node.
  at.edge = step[at.edge];
  // About a node inside the TIN the turning never meets a hull edge, so the count has to end it:
  // 10 triangles give 33, and the loop makes at most 34 steps. The product is taken in 64 bits
  // because three times a large triangle count may not fit in 32.
  const std::int64_t most = 3 * static_cast<std::int64_t>(tin.triangles) + 3;
  for (std::int64_t turns = 0; turns <= most; ++turns) {
    const EdgeRef next = TIN_Neighbor(tin, at.triangle, at.edge);
    if (next.triangle <= 0) return at;
    at = {next.triangle, step[next.edge]};
  }
  FATAL(
      "The triangles about a node of TIN %1% do not reach its hull: their neighbours do not "
      "match",
      tin.path);
}

CursorPoint read_point(TinEnvironment& tin, std::int32_t node, bool with_z) {
  CursorPoint point;
  NodePair xy{};
  if (!failed(TIN_GetNodeXY(tin, node, xy))) {
    point.x = xy[0];
    point.y = xy[1];
  }
  if (with_z) static_cast<void>(TIN_GetNodeZ(tin, node, point.z));
  return point;
}

bool read_z(TinEnvironment& tin, EdgeCursor& cursor, int point) {
  return !failed(TIN_GetNodeZ(tin, cursor.point_nodes[point], cursor.points[point].z));
}

/// The mask-boundary test: such an edge stays hard only when its ends and the apex on the data side
/// all have heights.
bool all_heights_known(TinEnvironment& tin, EdgeCursor& cursor) {
  // Called when just one side is in the data area, so point 2, the apex of `t`, or point 3, the
  // apex of `n`, is the one on the data side. The heights are read here because a main load has
  // not fetched them.
  for (const int point : {0, 1, cursor.t_in_data ? 2 : 3}) {
    if (!read_z(tin, cursor, point) || TIN_IsNoData(tin, cursor.points[point].z)) return false;
  }
  return true;
}

/// The triangle across position `position` of a triangle whose stored values are `edges`, with
/// its records and its value back; its apex goes to `apex`.
CursorWing wing(TinEnvironment& tin, const std::array<std::int32_t, 3>& edges, int position,
                CursorPoint& apex) {
  CursorWing found;
  const EdgeRef ref = decode_edge_code(decode_stored_edge(edges[position]).code);
  if (ref.triangle <= 0) return found;
  found.triangle = ref.triangle;
  found.shared = ref.edge - 1;
  if (failed(TIN_GetTriangleNodes(tin, ref.triangle, found.nodes)) ||
      failed(TIN_GetTriangleEdges(tin, ref.triangle, found.edges))) {
    // The triangle number and shared position are still handed back, while `back` and `apex` keep
    // their earlier values.
    return found;
  }
  found.back = found.edges[found.shared];
  apex = read_point(tin, found.nodes[(found.shared + 1) % 3], true);
  return found;
}

void load_beyond(TinEnvironment& tin, EdgeCursor& cursor) {
  // With edge 1 of `t`, `b` lies across edge 2 and `beyond_t` across edge 3. The wings across `i1`
  // and `j1` are kept whole; of the other two only the triangle number and the apex remain.
  cursor.b = wing(tin, cursor.t_edges, cursor.i1, cursor.outer_apexes[0]);
  cursor.beyond_t = wing(tin, cursor.t_edges, cursor.i2, cursor.outer_apexes[1]).triangle;
  if (cursor.n == 0) return;
  cursor.c = wing(tin, cursor.n_edges, cursor.j1, cursor.outer_apexes[2]);
  cursor.beyond_n = wing(tin, cursor.n_edges, cursor.j2, cursor.outer_apexes[3]).triangle;
}

bool is_hard_kind(std::int32_t stored) {
  // Zero and the negative values between these ranges are not of this kind: -1 passes, -0x3FFFFFFF
  // does not.
  return (stored >= -0x3FFFFFFE && stored <= -1) || stored == -0x7FFFFFFF ||
         stored == std::numeric_limits<std::int32_t>::min();
}

}  // namespace

EdgeRef TIN_Neighbor(TinEnvironment& tin, std::int32_t triangle, int edge) {
  const auto found = across(tin, triangle, edge);
  return found ? found->ref : failed_read;
}

EdgeRef TIN_NeighborType(TinEnvironment& tin, std::int32_t triangle, int edge, EdgeKind& kind) {
  const auto found = across(tin, triangle, edge);
  if (!found) return failed_read;
  kind = found->kind;
  return found->ref;
}

EdgeRef TIN_NeighborMasked(TinEnvironment& tin, std::int32_t triangle, int edge) {
  const auto found = across(tin, triangle, edge);
  if (!found) return failed_read;
  const EdgeRef ref = found->ref;
  // Masking is tested before hardness, so a hard edge toward a masked triangle gives (0, 0), not a
  // negated number. A hard edge to edge 2 of visible triangle 7 gives (-7, 2).
  if (ref.triangle > 0 && !TIN_InDataArea(tin, ref.triangle)) return {0, 0};
  if (found->kind == EdgeKind::hard) return {-ref.triangle, ref.edge};
  return ref;
}

EdgeRef TIN_TurnAboutEnd(TinEnvironment& tin, std::int32_t triangle, int edge) {
  EdgeRef next = TIN_Neighbor(tin, triangle, edge);
  // The shared edge starts at this node when seen from the neighbour, so the edge before it ends
  // there. Without a neighbour the edge is no table index, since a failed read gives -1.
  if (next.triangle > 0) next.edge = previous_edge[next.edge];
  return next;
}

EdgeRef TIN_TurnAboutStart(TinEnvironment& tin, std::int32_t triangle, int edge) {
  EdgeRef next = TIN_Neighbor(tin, triangle, edge);
  if (next.triangle > 0) next.edge = next_edge[next.edge];
  return next;
}

EdgeRef TIN_HullFromEnd(TinEnvironment& tin, std::int32_t triangle, int edge) {
  return walk_to_hull(tin, {triangle, edge}, next_edge);
}

EdgeRef TIN_HullFromStart(TinEnvironment& tin, std::int32_t triangle, int edge) {
  return walk_to_hull(tin, {triangle, edge}, previous_edge);
}

EdgeRef last_decoded_edge() { return last_decode; }
void remember_decoded_edge(EdgeRef edge) { last_decode = edge; }

EdgeCursor& TIN_QueueEdge(TinEnvironment& tin, EdgeRef edge) {
  return append_edge(tin.edge_queue, tin, edge);
}

EdgeCursor& TIN_PushEdgeFront(TinEnvironment& tin, EdgeRef edge) {
  return prepend_edge(tin.edge_queue, tin, edge);
}

std::optional<EdgeCursor> TIN_TakeLastEdge(TinEnvironment& tin) {
  return take_last(tin.edge_queue);
}

std::optional<EdgeCursor> TIN_TakeFirstEdge(TinEnvironment& tin) {
  return take_first(tin.edge_queue);
}

// A load that fails partway leaves the fields read so far overwritten and the `reload` mark as it
// was.
int TIN_LoadEdgeCursor(EdgeCursor* cursor, CursorLoad depth) {
  if (!cursor || !cursor->tin || cursor->edge < 1 || cursor->edge > 3) {
    MESRTN("TIN_LoadEdgeCursor");
    NONFTL("Invalid Edge cursor");
    return -1;
  }
  TinEnvironment& tin = *cursor->tin;
  EdgeCursor& c = *cursor;
  const bool full = depth == CursorLoad::full;
  if (failed(TIN_GetTriangleNodes(tin, c.t, c.t_nodes)) ||
      failed(TIN_GetTriangleEdges(tin, c.t, c.t_edges))) {
    return -1;
  }
  c.i0 = c.edge - 1;
  c.i1 = (c.i0 + 1) % 3;
  c.i2 = (c.i0 + 2) % 3;
  c.shared = c.t_edges[c.i0];
  // An edge joins the node of its own position and the one before it, with the apex at the
  // position after. Edge 1 gives nodes 1 and 3 as ends and node 2 as apex; slot 3 waits for the
  // apex of `n`.
  c.point_nodes = {c.t_nodes[c.i0], c.t_nodes[c.i2], c.t_nodes[c.i1], 0};
  for (int p = 0; p < 3; ++p)
    c.points[p] = read_point(tin, c.point_nodes[p], full);
  c.t_in_data = TIN_InDataArea(tin, c.t);
  // A value of zero or below makes the edge hard at once, but bit 0 of `flag_word` is set only for
  // the values `is_hard_kind` accepts.
  c.hard = c.shared <= 0;
  c.flag_word = c.hard && is_hard_kind(c.shared) ? c.flag_word | 1U : c.flag_word & ~1U;
  const EdgeRef n = decode_edge_code(decode_stored_edge(c.shared).code);
  c.n = n.triangle > 0 ? n.triangle : 0;
  // Emptied first because a main load, or an edge without a neighbour, does not fill this wing.
  c.c = {};
  if (c.n != 0) {
    c.n_in_data = TIN_InDataArea(tin, c.n);
    c.j0 = n.edge - 1;
    c.j1 = (c.j0 + 1) % 3;
    c.j2 = (c.j0 + 2) % 3;
    if (failed(TIN_GetTriangleNodes(tin, c.n, c.n_nodes))) return -1;
    if (full && failed(TIN_GetTriangleEdges(tin, c.n, c.n_edges))) return -1;
    c.point_nodes[3] = c.n_nodes[c.j1];
    c.points[3] = read_point(tin, c.point_nodes[3], full);
    if (c.shared > 0) {
      // A positive value is hard only where the data area ends, between one triangle inside and
      // one outside, and then only if the heights are known.
      c.hard = c.t_in_data != c.n_in_data;
      c.flag_word &= ~1U;
      if (c.hard) c.hard = all_heights_known(tin, c);
    }
  }
  if (full) load_beyond(tin, c);
  // Cleared last, so only a complete load drops the mark.
  c.reload = false;
  return 0;
}

}  // namespace zor::tin
