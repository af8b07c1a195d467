/*
 * Adds a node to the triangulation at a located cursor and repairs the links around it. The
 * cursor's hits choose the case: inside a triangle, it becomes three; on an edge, each triangle
 * beside it becomes two; outside the hull, a fan of new triangles joins the node to the hull edges
 * it sees. Neighbours name each other by edge codes, so a new link has to be written on both
 * sides. Edges to be judged are queued on the way, and TIN_Optimize works on them only after the
 * links are complete. The cursor is then moved to the point again.
 */
#include "tin/engine/insertion.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "tin/engine/location.h"
#include "tin/engine/neighbours.h"
#include "tin/engine/plane.h"
#include "tin/engine/swapping.h"

namespace zor::tin {
namespace {

using Triple = std::array<std::int32_t, 3>;

/// The node an insertion places: made from the point, or an existing one.
struct Placing {
  // With `existing` set only x and y count, and they must be that node's own; the z is not used.
  PointRecord point;
  std::int32_t existing = 0;
};

struct HullEdge;

/// One insertion at one cursor; its write statuses are gathered and the first failure reported.
class Insertion {
 public:
  Insertion(TinCursor& cursor, const Placing& placing)
      : c_(cursor), tin_(*cursor.tin), placing_(placing), write_(tin_, "TIN_InsertPoint") {}

  std::int32_t run();

 private:
  void settle_edge_hit();
  std::int32_t place_node(bool widens_extent);
  void widen(float z, bool widens_extent);
  std::int32_t new_triangle() { return ++tin_.triangles; }
  void put(std::int32_t t, const Triple& nodes, const Triple& edges) {
    write_(TIN_PutTriangleNodes(tin_, t, nodes));
    write_(TIN_PutTriangleEdges(tin_, t, edges));
  }
  void set_back(std::int32_t toward, std::int32_t code);
  void mask(std::int32_t t) { write_(TIN_SetMask(tin_, t, true)); }
  void changed(std::int32_t t) const {
    if (t > 0 && tin_.triangle_changed) tin_.triangle_changed(t);
  }
  std::int32_t split_triangle();
  std::int32_t split_edge();
  std::int32_t split_beyond(const EdgeCursor& e, std::int32_t p, std::int32_t t2);
  std::int32_t join_from_outside();

  struct Fan;
  HullEdge hull_edge(EdgeRef ref);
  void set_edge(std::int32_t t, int edge, std::int32_t value);
  bool sees(std::int32_t from, std::int32_t to);
  void cover(HullEdge& h, std::int32_t next, Fan& fan);
  void fan_toward_start(std::int32_t t, std::int32_t a, std::int32_t p, Fan& fan);
  void fan_toward_end(std::int32_t t, std::int32_t b, std::int32_t p, Fan& fan);

  TinCursor& c_;
  TinEnvironment& tin_;
  Placing placing_;
  WriteCheck write_;
};

/// The flagged form of a code beside a hull edge of stored value `v`.
std::int32_t flagged(std::int32_t v, std::int32_t code) {
  // A hull edge that gets a neighbour keeps its kind: the code takes the soft or hard form of the
  // old negative value. Values from zero up carry no kind to pass on.
  if (v >= 0) return code;
  return v == hull_soft || v == hull_soft_boundary ? soft_form(code) : hard_form(code);
}

/// Whether the triangles of a fan over the hull count as data area: decided by the hull edges they
/// cover, first that of the triangle the walk left by, then each further one.
class CoverState {
 public:
  explicit CoverState(bool as_data) : as_data_(as_data), decided_(as_data) {}
  // A request for data area counts as decided, and only a first edge without a flag can overrule
  // it. A flagged edge decides by the triangle it covers, except that a boundary edge over data
  // leaves the matter open for the next edge. If it stays open to the end, the fan is not data.
  // Without a request, two boundary edges over data give false, while a boundary edge and then a
  // plain one over data give true.
  void cover(std::int32_t value, bool covered_in_data, bool first) {
    if (value < 0) {
      if (decided_) return;
      decided_ = value != hull_hard_boundary && value != hull_soft_boundary;
      as_data_ = covered_in_data;
      if (!decided_) decided_ = !covered_in_data;
    } else if (first || !decided_) {
      as_data_ = covered_in_data;
      decided_ = true;
    }
  }
  [[nodiscard]] bool as_data() const { return decided_ && as_data_; }

 private:
  bool as_data_;
  bool decided_;
};

/// The triangles of a fan over the hull and whether they count as data area.
struct Insertion::Fan {
  CoverState state;
  std::vector<std::int32_t> made;
};

Vec2 xy_of(TinEnvironment& tin, std::int32_t node) {
  NodePair xy{};
  static_cast<void>(TIN_GetNodeXY(tin, node, xy));
  return {xy[0], xy[1]};
}

void Insertion::widen(float z, bool widens_extent) {
  if (widens_extent) {
    auto& e = tin_.extent;
    const PointRecord& p = placing_.point;
    e = {std::min(e[0], p.x), std::min(e[1], p.y), std::max(e[2], p.x), std::max(e[3], p.y)};
  }
  // A node without z says nothing of the range.
  if (TIN_IsNoData(tin_, z)) return;
  auto range = std::get<std::array<float, 2>>(TIN_GetProperty(tin_, Property::z_range));
  if (z >= range[0] && z <= range[1]) return;
  range = {std::min(range[0], z), std::max(range[1], z)};
  TIN_SetProperty(tin_, Property::z_range, range);
}

std::int32_t Insertion::place_node(bool widens_extent) {
  // An existing node already has its coordinates and z, so nothing is written and neither the
  // extent nor the z range changes.
  if (placing_.existing != 0) return placing_.existing;
  const std::int32_t node = ++tin_.nodes;
  NodePair xy{placing_.point.x, placing_.point.y};
  write_(TIN_PutNodeXY(tin_, node, xy));
  write_(TIN_PutNodeZ(tin_, node, placing_.point.z));
  widen(placing_.point.z, widens_extent);
  return node;
}

/// The triangle across the edge whose stored value is `toward` now names `code` there.
void Insertion::set_back(std::int32_t toward, std::int32_t code) {
  // `toward` names the neighbour and its edge, and only the code there is replaced; the
  // neighbour's own hard or soft kind stays. A hull edge has no triangle across and needs nothing.
  const EdgeRef across = decode_edge_code(decode_stored_edge(toward).code);
  if (across.triangle <= 0) return;
  Triple edges{};
  if (TIN_GetTriangleEdges(tin_, across.triangle, edges) != ChannelStatus::ok) {
    // Writing after a failed read would put zeros over the neighbour's other two links.
    write_(ChannelStatus::failed);
    return;
  }
  edges[across.edge - 1] = with_kind_of(edges[across.edge - 1], code);
  write_(TIN_PutTriangleEdges(tin_, across.triangle, edges));
}

/// A point found on an edge is judged again from the triangle across it, and a point found just
/// beyond a hull edge is put on it when its exact weight allows.
void Insertion::settle_edge_hit() {
  if (c_.edge_hit == 0) return;
  const std::array<double, 2> point{placing_.point.x, placing_.point.y};
  EdgeCursor edge{.tin = &tin_, .t = c_.current, .edge = c_.edge_hit};
  if (TIN_LoadEdgeCursor(&edge) != 0) return;
  if (c_.exit_edge == 0 && edge.n != 0) {
    // The stop hook stands in while the point is tried from the triangle across; a gathering hook
    // would otherwise run on this extra move and write into the line state.
    EdgeHook hook = std::exchange(c_.edge_hook, stop_hook);
    c_.start_request = edge.n;
    static_cast<void>(TIN_MoveCursor(c_, point));
    c_.edge_hook = std::move(hook);
    if (c_.start_request == 0) return;
    // Counted before the cursor moves again, since that move works on the same cursor. Two or more
    // weights at or below zero drop the edge hit, and run() then splits the triangle instead.
    const auto beyond = std::ranges::count_if(c_.target_weights, [](double w) { return w <= 0; });
    static_cast<void>(TIN_MoveCursor(c_, point));
    if (beyond >= 2) c_.edge_hit = 0;
  } else if (c_.exit_edge != 0) {
    // The node facing edge 1, 2 or 3 has position 1, 2 or 0. A weight of zero or more there means
    // the point is not beyond the edge; clearing `exit_edge` then lets the remaining edge hit
    // split it.
    const int opposite = c_.exit_edge % 3;
    if (cursor_weights(c_, point)[opposite] >= 0) c_.exit_edge = 0;
  }
}

std::int32_t Insertion::split_triangle() {
  const std::int32_t t = c_.current;
  const std::int32_t p = place_node(false);
  Triple nodes{}, s{};
  write_(TIN_GetTriangleNodes(tin_, t, nodes));
  write_(TIN_GetTriangleEdges(tin_, t, s));
  const auto [a, b, cc] = nodes;
  TIN_QueueEdge(tin_, {t, 2});
  const std::int32_t t2 = new_triangle();
  TIN_QueueEdge(tin_, {t2, 1});
  const std::int32_t t3 = new_triangle();
  // One triangle becomes three, so the data area gains two triangles and one node. Outside it the
  // counts stand, and the two new triangles need the mask.
  if (!c_.outside) {
    ++tin_.data_nodes;
    tin_.data_triangles += 2;
  } else {
    mask(t2);
    mask(t3);
  }
  // Edge 1 joins nodes 1 and 3, edge 2 nodes 1 and 2, edge 3 nodes 2 and 3. So `t` keeps a-b, t2
  // takes a-c and t3 takes b-c, with the new node in all three. As `s[1]` stays on edge 2 of `t`,
  // just the other two neighbours need a new code.
  put(t, {a, b, p}, {edge_code(t2, 2), s[1], edge_code(t3, 2)});
  put(t2, {a, p, cc}, {s[0], edge_code(t, 1), edge_code(t3, 1)});
  put(t3, {p, b, cc}, {edge_code(t2, 3), edge_code(t, 3), s[2]});
  set_back(s[0], edge_code(t2, 1));
  set_back(s[2], edge_code(t3, 3));
  TIN_QueueEdge(tin_, {t3, 3});
  for (const std::int32_t changed_triangle : {t, t3, t2})
    changed(changed_triangle);
  const bool line = tin_.line_cursor && &c_ == &*tin_.line_cursor;
  if (tin_.battery || line) {
    const auto corner = [&](std::int32_t node) {
      const Vec2 at = xy_of(tin_, node);
      return CursorPoint{at.x, at.y, 0};
    };
    const std::array corners{corner(a), corner(b), corner(cc)};
    TIN_InvalidateCursors(tin_, box_of(corners), t, 0);
  } else {
    c_.reload = true;
    mark_cursors_standing_on(tin_, t, t);
  }
  return p;
}

std::int32_t Insertion::split_edge() {
  EdgeCursor e{.tin = &tin_, .t = c_.current, .edge = c_.edge_hit};
  if (TIN_LoadEdgeCursor(&e) != 0) return 0;
  const std::int32_t t = e.t, n = e.n;
  const auto [p1, p2, p3, p4] = e.point_nodes;
  const std::int32_t t2 = new_triangle();
  const std::int32_t p = place_node(false);
  Triple t_nodes = e.t_nodes, t_edges = e.t_edges;
  // The split edge joins p1 and p2. `t` keeps the half at p2, and t2 takes the half at p1 with the
  // old value `s`, which still names the right edge of N because N keeps its half at p1. On the
  // hull both halves simply inherit the hull value.
  const std::int32_t s = t_edges[e.i0], t_i1 = t_edges[e.i1];
  t_nodes[e.i0] = p;
  if (!e.t_in_data) {
    mask(t2);
  } else {
    ++tin_.data_triangles;
    ++tin_.data_nodes;
  }
  put(t2, {p1, p3, p}, {s, t_i1, edge_code(t, e.i1 + 1)});
  const std::int32_t t3 = n != 0 ? split_beyond(e, p, t2) : 0;
  if (t3 != 0) t_edges[e.i0] = with_kind_of(s, edge_code(t3, 1));
  t_edges[e.i1] = edge_code(t2, 3);
  put(t, t_nodes, t_edges);
  set_back(t_i1, edge_code(t2, 2));
  if (t3 != 0) TIN_QueueEdge(tin_, {t3, 1});
  TIN_QueueEdge(tin_, {t2, 1});
  TIN_QueueEdge(tin_, {t, e.i2 + 1});
  if (n != 0) TIN_QueueEdge(tin_, {n, e.j2 + 1});
  TIN_QueueEdge(tin_, {t2, 2});
  TIN_QueueEdge(tin_, {t2, 3});
  if (t3 != 0) {
    TIN_QueueEdge(tin_, {t3, 2});
    TIN_QueueEdge(tin_, {t3, 3});
  }
  for (const std::int32_t changed_triangle : {t, t2, n, t3})
    changed(changed_triangle);
  if (tin_.battery) {
    TIN_InvalidateCursors(tin_, box_of(std::span(e.points).first(n != 0 ? 4 : 3)), t, n);
  } else {
    c_.reload = true;
    mark_cursors_standing_on(tin_, t, n);
  }
  return p;
}

/// The other half of an edge split: N gives up its part beyond the new node `p` to a new
/// triangle t3, which it returns.
std::int32_t Insertion::split_beyond(const EdgeCursor& e, std::int32_t p, std::int32_t t2) {
  const std::int32_t n = e.n;
  const std::int32_t t3 = new_triangle();
  Triple n_nodes = e.n_nodes, n_edges{};
  write_(TIN_GetTriangleEdges(tin_, n, n_edges));
  const std::int32_t s = e.t_edges[e.i0], n_j1 = n_edges[e.j1];
  n_nodes[e.j0] = p;
  if (!e.n_in_data) {
    mask(t3);
  } else {
    ++tin_.data_triangles;
    // The node counts once: split_edge() has counted it when T is data area. With both sides in
    // the data area the split adds one node and two triangles.
    if (!e.t_in_data) ++tin_.data_nodes;
  }
  put(t3, {e.point_nodes[1], e.point_nodes[3], p}, {n_edges[e.j0], n_j1, edge_code(n, e.j1 + 1)});
  n_edges[e.j0] = with_kind_of(s, edge_code(t2, 1));
  n_edges[e.j1] = edge_code(t3, 3);
  put(n, n_nodes, n_edges);
  set_back(n_j1, edge_code(t3, 2));
  return t3;
}

/// A hull edge beside a fan: the triangle, its edge, its nodes and its stored values.
struct HullEdge {
  EdgeRef ref;
  Triple nodes{};
  Triple edges{};
  [[nodiscard]] std::int32_t value() const { return edges[ref.edge - 1]; }
  // Edge 1 runs from node 3 to node 1, edge 2 from node 1 to node 2, edge 3 from node 2 to node 3.
  [[nodiscard]] std::int32_t start() const { return nodes[(ref.edge + 1) % 3]; }
  [[nodiscard]] std::int32_t end() const { return nodes[ref.edge - 1]; }
};

HullEdge Insertion::hull_edge(EdgeRef ref) {
  HullEdge h{ref};
  if (ref.triangle <= 0) return h;
  write_(TIN_GetTriangleNodes(tin_, ref.triangle, h.nodes));
  write_(TIN_GetTriangleEdges(tin_, ref.triangle, h.edges));
  return h;
}

void Insertion::set_edge(std::int32_t t, int edge, std::int32_t value) {
  Triple own{};
  write_(TIN_GetTriangleEdges(tin_, t, own));
  own[edge - 1] = value;
  write_(TIN_PutTriangleEdges(tin_, t, own));
}

/// Whether the new node `p` sees the hull edge from `from` to `to`.
bool Insertion::sees(std::int32_t from, std::int32_t to) {
  const Vec2 at_p{placing_.point.x, placing_.point.y};
  // With p at (0, 0), the edge from (-1, 1) to (1, 1) gives -2 and is seen. The test is strict: an
  // edge in line with p gives 0, and covering it would make a triangle without area.
  return VecCross(VecSub(xy_of(tin_, from), at_p), VecSub(xy_of(tin_, to), at_p)) < 0;
}

/// Covers hull edge `h` with triangle `next`, whose edge 1 lies on it.
void Insertion::cover(HullEdge& h, std::int32_t next, Fan& fan) {
  // The state has to see the hull value before the link to `next` replaces it below.
  fan.state.cover(h.value(), TIN_InDataArea(tin_, h.ref.triangle), false);
  h.edges[h.ref.edge - 1] = flagged(h.value(), edge_code(next, 1));
  write_(TIN_PutTriangleEdges(tin_, h.ref.triangle, h.edges));
  fan.made.push_back(next);
}

/// Adds triangles over the hull edges that end at `a` while the new node sees them.
void Insertion::fan_toward_start(std::int32_t t, std::int32_t a, std::int32_t p, Fan& fan) {
  for (;;) {
    // Queues the first triangle of the fan too, even when no further edge is seen; the other
    // direction therefore queues only the ones it adds.
    TIN_QueueEdge(tin_, {t, 1});
    HullEdge h = hull_edge(TIN_HullFromStart(tin_, t, 2));
    if (h.ref.triangle <= 0 || !sees(a, h.start())) return;
    const std::int32_t next = new_triangle();
    put(next, {h.start(), p, a},
        {flagged(h.value(), edge_code(h.ref.triangle, h.ref.edge)), 0, edge_code(t, 2)});
    cover(h, next, fan);
    set_edge(t, 2, edge_code(next, 3));
    a = h.start();
    t = next;
  }
}

/// Adds triangles over the hull edges that start at `b` while the new node sees them.
void Insertion::fan_toward_end(std::int32_t t, std::int32_t b, std::int32_t p, Fan& fan) {
  for (;;) {
    HullEdge h = hull_edge(TIN_HullFromEnd(tin_, t, 3));
    if (h.ref.triangle <= 0 || !sees(h.end(), b)) return;
    const std::int32_t next = new_triangle();
    put(next, {b, p, h.end()},
        {flagged(h.value(), edge_code(h.ref.triangle, h.ref.edge)), edge_code(t, 3), 0});
    cover(h, next, fan);
    set_edge(t, 3, edge_code(next, 2));
    TIN_QueueEdge(tin_, {next, 1});
    b = h.end();
    t = next;
  }
}

std::int32_t Insertion::join_from_outside() {
  const HullEdge left = hull_edge({c_.current, c_.exit_edge});
  const std::int32_t p = place_node(true);
  const std::int32_t t1 = new_triangle();
  put(t1, {left.start(), p, left.end()},
      {flagged(left.value(), edge_code(left.ref.triangle, left.ref.edge)), 0, 0});
  set_edge(left.ref.triangle, left.ref.edge, flagged(left.value(), edge_code(t1, 1)));
  Fan fan{CoverState(tin_.insert_as_data), {t1}};
  fan.state.cover(left.value(), TIN_InDataArea(tin_, left.ref.triangle), true);
  fan_toward_start(t1, left.start(), p, fan);
  fan_toward_end(t1, left.end(), p, fan);
  // The decision stays in the environment, and the next insertion from outside starts from it
  // unless the flag is set anew.
  tin_.insert_as_data = fan.state.as_data();
  if (tin_.insert_as_data) {
    ++tin_.data_nodes;
    tin_.data_triangles += static_cast<std::int32_t>(fan.made.size());
  } else {
    for (const std::int32_t t : fan.made)
      mask(t);
  }
  std::ranges::sort(fan.made);
  for (const std::int32_t t : fan.made)
    changed(t);
  c_.reload = true;
  return p;
}

std::int32_t Insertion::run() {
  settle_edge_hit();
  // A point on an existing node adds nothing: that node is the answer, and the point's z is
  // dropped.
  if (c_.vertex_hit != 0) return c_.nodes[c_.vertex_hit - 1];
  std::int32_t node = 0;
  // Tested before the edge hit, as a point beyond a hull edge can have both.
  if (c_.exit_edge != 0) {
    node = join_from_outside();
  } else if (c_.edge_hit != 0) {
    node = split_edge();
  } else {
    node = split_triangle();
  }
  static_cast<void>(TIN_Optimize(tin_));
  static_cast<void>(TIN_MoveCursor(c_, {placing_.point.x, placing_.point.y}));
  return node;
}

}  // namespace

// The cursor must already stand at the point, since its hits choose the case.
std::int32_t TIN_InsertPoint(TinCursor& cursor, const PointRecord& point) {
  return Insertion(cursor, {point}).run();
}

std::int32_t TIN_InsertNode(TinCursor& cursor, std::int32_t node, NodePair xy) {
  return Insertion(cursor, {{xy[0], xy[1], 0}, node}).run();
}

std::int32_t TIN_AddPoint(TinEnvironment& tin, const PointRecord& point) {
  return TIN_InsertPoint(TIN_Locate(tin, {point.x, point.y}), point);
}

std::int32_t TIN_AddNode(TinEnvironment& tin, std::int32_t node) {
  NodePair xy{};
  // Without readable coordinates there is no place to insert at, and the answer is 0.
  if (TIN_GetNodeXY(tin, node, xy) != ChannelStatus::ok) return 0;
  return TIN_InsertNode(TIN_Locate(tin, xy), node, xy);
}

}  // namespace zor::tin
