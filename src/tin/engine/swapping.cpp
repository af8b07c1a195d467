#include "tin/engine/swapping.h"

#include <algorithm>

#include "tin/engine/insertion.h"
#include "tin/engine/location.h"
#include "tin/engine/neighbours.h"
#include "tin/engine/plane.h"

namespace zor::tin {
namespace {

Vec2 at(const CursorPoint& p) { return {p.x, p.y}; }

/// The triangle across one edge of the quadrilateral and the value it stores toward it.
struct Beside {
  std::int32_t triangle = 0;
  int edge = 0;  ///< From 1, in `triangle`.
  std::int32_t back = 0;
};

struct Quad {
  std::array<std::int32_t, 3> n_edges{};
  Beside b;  ///< Across T's edge i1 + 1.
  Beside c;  ///< Across N's edge j1 + 1.
};

Beside beside(TinEnvironment& tin, std::int32_t stored) {
  const EdgeRef ref = decode_edge_code(decode_stored_edge(stored).code);
  if (ref.triangle <= 0) return {};
  std::array<std::int32_t, 3> edges{};
  if (TIN_GetTriangleEdges(tin, ref.triangle, edges) != ChannelStatus::ok) return {};
  return {ref.triangle, ref.edge, edges[ref.edge - 1]};
}

/// Sets the value that `wing` stores toward the quadrilateral.
void write_back(TinEnvironment& tin, const Beside& wing, WriteCheck& write) {
  if (wing.triangle <= 0) return;
  std::array<std::int32_t, 3> edges{};
  if (TIN_GetTriangleEdges(tin, wing.triangle, edges) != ChannelStatus::ok) {
    write(ChannelStatus::failed);
    return;
  }
  edges[wing.edge - 1] = wing.back;
  write(TIN_PutTriangleEdges(tin, wing.triangle, edges));
}

/// A hard constraint raises a soft edge `s` (with `back` across); a soft one never weakens a
/// hard edge.
void raise_to_hard(std::int32_t& s, std::int32_t* back) {
  if (s < -soft_offset) {
    s += soft_offset;
    if (back) *back += soft_offset;
  } else if (s == hull_soft_boundary) {
    s = hull_hard_boundary;
  } else if (s == hull_soft) {
    s = hull_hard;
  }
}

/// The constraint of the swapped edge arriving on edge value `s`, with `back` the value across.
void carry_constraint(std::int32_t& s, std::int32_t* back, bool soft, bool differ) {
  if (s == 0) {
    s = soft ? (differ ? hull_soft_boundary : hull_soft)
             : (differ ? hull_hard_boundary : hull_hard);
  } else if (s > 0) {
    s = soft ? soft_form(s) : hard_form(s);
    if (back) *back = soft ? soft_form(*back) : hard_form(*back);
  } else if (!soft && s >= -0x7FFFFFFE && s < -0x3FFFFFFE) {
    raise_to_hard(s, back);
  }
}

/// Moves the constraint of the shared edge onto the two other edges of the flat triangle, which
/// run along the same line.
void move_constraint(EdgeCursor& c, Quad& q, bool onto_t, WriteCheck& write) {
  TinEnvironment& tin = *c.tin;
  c.hard = false;
  const bool differ = c.t_in_data != c.n_in_data;
  bool& own_flag = onto_t ? c.t_in_data : c.n_in_data;
  write(TIN_SetMask(tin, onto_t ? c.t : c.n, !own_flag));
  if (c.t_edges[c.i0] < 0) {
    const bool soft = c.t_edges[c.i0] < -soft_offset;
    c.t_edges[c.i0] = decode_stored_edge(c.t_edges[c.i0]).code;
    q.n_edges[c.j0] = decode_stored_edge(q.n_edges[c.j0]).code;
    auto& edges = onto_t ? c.t_edges : q.n_edges;
    Beside& wing = onto_t ? q.b : q.c;
    carry_constraint(edges[onto_t ? c.i1 : c.j1], wing.triangle > 0 ? &wing.back : nullptr, soft,
                     differ);
    std::int32_t& other = edges[onto_t ? c.i2 : c.j2];
    Beside far = beside(tin, other);
    carry_constraint(other, far.triangle > 0 ? &far.back : nullptr, soft, differ);
    write_back(tin, far, write);
  }
  own_flag = onto_t ? c.n_in_data : c.t_in_data;
}

/// Queues the point where the hard edge P2-P1 meets the circles of both triangles, nudged
/// toward the end of the edge whose circle it comes from, or its midpoint.
void queue_split_point(EdgeCursor& c) {
  TinEnvironment& tin = *c.tin;
  const Vec2 p1 = at(c.points[0]), p2 = at(c.points[1]);
  const Vec2 p3 = at(c.points[2]), p4 = at(c.points[3]);
  const double s1 = CircleLineParameter(VecSub(p3, p2), VecSub(p4, p2), VecSub(p1, p2));
  const double s2 = 1 - CircleLineParameter(VecSub(p4, p1), VecSub(p3, p1), VecSub(p2, p1));
  const double w = s2 > 0.5 ? s2 * 1.000001 : s1 < 0.5 ? s1 * 0.999999 : 0.5;
  float z1 = 0, z2 = 0;
  static_cast<void>(TIN_GetNodeZ(tin, c.point_nodes[0], z1));
  if (!TIN_IsNoData(tin, z1)) static_cast<void>(TIN_GetNodeZ(tin, c.point_nodes[1], z2));
  const float z = TIN_IsNoData(tin, z1) || TIN_IsNoData(tin, z2)
                      ? TIN_NoData(tin)
                      : static_cast<float>(z2 * (1 - w) + z1 * w);
  TIN_QueuePoint(tin, {p1.x * w + p2.x * (1 - w), p1.y * w + p2.y * (1 - w), z});
}

enum class Settled { swap, kept };

/// Decides what becomes of a hard edge that fails the test.
Settled settle_hard_edge(EdgeCursor& c, Quad& q, WriteCheck& write) {
  const Vec2 p1 = at(c.points[0]), p2 = at(c.points[1]);
  const Vec2 p3 = at(c.points[2]), p4 = at(c.points[3]);
  const double area_t = VecCross(VecSub(p2, p1), VecSub(p3, p1));
  const double area_n = VecCross(VecSub(p4, p1), VecSub(p2, p1));
  constexpr double flat = 0.0001;
  if (area_t <= flat || area_n <= flat) {
    move_constraint(c, q, area_t <= flat, write);
    return Settled::swap;
  }
  if (area_n * flat < area_t && area_t * flat < area_n) {
    if (c.tin->hard_breaklines == 0) queue_split_point(c);
    return Settled::kept;
  }
  move_constraint(c, q, area_t < area_n, write);
  return Settled::swap;
}

void mark_changed(TinEnvironment& tin, const EdgeCursor& c) {
  if (tin.battery) return TIN_InvalidateCursors(tin, box_of(c.points), c.t, c.n);
  mark_cursors_standing_on(tin, c.t, c.n);
}

/// Replaces the diagonal P1-P2 by P3-P4: T becomes (P4, P3, P2) and N (P3, P4, P1).
void rewrite(EdgeCursor& c, Quad& q, WriteCheck& write) {
  TinEnvironment& tin = *c.tin;
  const std::int32_t t = c.t, n = c.n;
  c.t_nodes[c.i0] = c.point_nodes[3];
  c.n_nodes[c.j0] = c.point_nodes[2];
  const std::int32_t t_i1 = c.t_edges[c.i1];
  c.t_edges[c.i0] = q.n_edges[c.j1];
  c.t_edges[c.i1] = edge_code(n, c.j1 + 1);
  q.n_edges[c.j0] = t_i1;
  q.n_edges[c.j1] = edge_code(t, c.i1 + 1);
  write(TIN_PutTriangleNodes(tin, t, c.t_nodes));
  write(TIN_PutTriangleEdges(tin, t, c.t_edges));
  write(TIN_PutTriangleNodes(tin, n, c.n_nodes));
  write(TIN_PutTriangleEdges(tin, n, q.n_edges));
  q.b.back = with_kind_of(q.b.back, edge_code(n, c.j0 + 1));
  write_back(tin, q.b, write);
  q.c.back = with_kind_of(q.c.back, edge_code(t, c.i0 + 1));
  write_back(tin, q.c, write);
}

}  // namespace

std::int32_t TIN_Optimize(TinEnvironment& tin) {
  tin.swap_count = 0;
  static_cast<void>(TIN_SwapQueuedEdges(tin, true));
  static_cast<void>(TIN_InsertQueuedPoints(tin));
  return tin.swap_count;
}

bool TIN_SwapQueuedEdges(TinEnvironment& tin, bool queue_neighbours) {
  const EdgeTest test = tin.edge_test ? tin.edge_test : TIN_DelaunayEdgeTest;
  bool swapped = false;
  while (auto cursor = TIN_TakeLastEdge(tin)) {
    if (test(*cursor)) continue;
    swapped = true;
    static_cast<void>(TIN_SwapEdge(*cursor, queue_neighbours));
  }
  return swapped;
}

bool TIN_DelaunayEdgeTest(EdgeCursor& c) {
  if (c.reload && TIN_LoadEdgeCursor(&c) != 0) return c.keep = true;
  if (c.n == 0 || (c.hard && c.tin->hard_breaklines != 0)) return c.keep = true;
  const Vec2 p1 = at(c.points[0]), p2 = at(c.points[1]);
  const Vec2 p3 = at(c.points[2]), p4 = at(c.points[3]);
  // The power of a point toward the circle through the ends of a chord, in the frame of the
  // chord: a point on the circle gives the same ratio as every other.
  const auto chord = [](Vec2 a, Vec2 b) {
    const Vec2 u = VecSub(a, b);
    const Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double h = VecDot(u, u) / 2 * (VecDot(u, u) / 2);
    return [=](Vec2 q) {
      const Vec2 d = VecSub(q, mid);
      const double s = VecCross(u, d), along = VecDot(u, d);
      return std::pair{s, s * s + along * along - h};
    };
  };
  const auto first = chord(p1, p2);
  const auto [s3, f3] = first(p3);
  const auto [s4, f4] = first(p4);
  if (s4 * f3 >= s3 * f4) return c.keep = true;
  const auto other = chord(p4, p3);
  const auto [r1, g1] = other(p1);
  const auto [r2, g2] = other(p2);
  if (r1 >= 0 || r2 <= 0 || r2 * g1 <= r1 * g2) return c.keep = true;
  return c.keep = !TIN_EdgeConvex(c);
}

bool TIN_EdgeConvex(EdgeCursor& c) {
  if (c.reload && TIN_LoadEdgeCursor(&c) != 0) return c.convex = false;
  if (c.n == 0) return c.convex = false;
  const Vec2 p3 = at(c.points[2]);
  const Vec2 v = VecSub(at(c.points[3]), p3);
  return c.convex = VecCross(VecSub(at(c.points[0]), p3), v) > 0 &&
                    VecCross(v, VecSub(at(c.points[1]), p3)) > 0;
}

int TIN_SwapEdge(EdgeCursor& c, bool queue_neighbours) {
  if (!c.convex) return 1;
  TinEnvironment& tin = *c.tin;
  WriteCheck write(tin, "TIN_SwapEdge");
  Quad q;
  if (TIN_GetTriangleEdges(tin, c.n, q.n_edges) != ChannelStatus::ok) return -1;
  q.b = beside(tin, c.t_edges[c.i1]);
  q.c = beside(tin, q.n_edges[c.j1]);
  if (c.hard && settle_hard_edge(c, q, write) == Settled::kept) return write.ok() ? 0 : -1;
  ++tin.swap_count;
  rewrite(c, q, write);
  const std::int32_t t = c.t, n = c.n;
  TIN_RetargetQueuedEdges(tin, {t, c.i1 + 1}, {n, c.j0 + 1});
  TIN_RetargetQueuedEdges(tin, {n, c.j1 + 1}, {t, c.i0 + 1});
  if (queue_neighbours) {
    TIN_QueueEdge(tin, {t, c.i0 + 1});
    TIN_QueueEdge(tin, {n, c.j2 + 1});
    if (tin.queue_all_sides) {
      TIN_QueueEdge(tin, {t, c.i2 + 1});
      TIN_QueueEdge(tin, {n, c.j0 + 1});
    }
  }
  if (tin.triangle_changed) {
    tin.triangle_changed(t);
    tin.triangle_changed(n);
  }
  mark_changed(tin, c);
  c.edge = c.i1 + 1;
  c.reload = true;
  return write.ok() ? 0 : -1;
}

void TIN_RetargetQueuedEdges(TinEnvironment& tin, EdgeRef from, EdgeRef to) {
  const auto follow = [&](std::deque<EdgeCursor>& list) {
    for (EdgeCursor& cursor : list) {
      if (cursor.t != from.triangle || cursor.edge != from.edge) continue;
      cursor.t = to.triangle;
      cursor.edge = to.edge;
      cursor.reload = true;
    }
  };
  follow(tin.edge_queue);
  if (tin.line_edges) follow(*tin.line_edges);
}

std::int32_t TIN_InsertQueuedPoints(TinEnvironment& tin) {
  std::int32_t inserted = 0;
  while (auto entry = TIN_TakeQueuedPoint(tin)) {
    if (TIN_AddPoint(*entry->owner, entry->point) > 0) ++inserted;
  }
  return inserted;
}

}  // namespace zor::tin
