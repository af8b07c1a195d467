#include "tin/engine/crossings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tin/engine/location.h"
#include "tin/engine/neighbours.h"
#include "tin/engine/plane.h"

namespace zor::tin {
namespace {

using Point = std::array<double, 2>;

CrossingList& list_of(TinEnvironment& tin) {
  if (!tin.crossings) tin.crossings.emplace();
  return *tin.crossings;
}

TinCursor& line_cursor(TinEnvironment& tin) {
  if (!tin.line_cursor) tin.line_cursor = TIN_NewCursor(tin);
  return *tin.line_cursor;
}

/// Places the line cursor at `home` from wherever location finds it.
void restart_at(TinCursor& line, Point home) {
  line.home = home;
  static_cast<void>(TIN_LocateInto(&line));
}

void install_recording(TinEnvironment& tin) {
  TIN_SetLineHooks(tin, {.pre_move = {}, .edge = TIN_RecordCrossing, .post_move = {}});
}

CursorPoint node_point(TinCursor& c, int index) {
  return {c.xy[index][0], c.xy[index][1], c.z[index]};
}

void read_heights(TinCursor& c) {
  for (int i = 0; i < 3; ++i)
    static_cast<void>(TIN_GetNodeZ(*c.tin, c.nodes[i], c.z[i]));
}

bool beside_no_data(const TinCursor& c) {
  return std::ranges::any_of(c.z, [&](float z) { return TIN_IsNoData(*c.tin, z); });
}

/// The surface z at weights of nodes 1, 2 and 3, in single precision; the no-data z beside a node
/// without one.
float surface_z(const TinCursor& c, const Weights& w) {
  if (beside_no_data(c)) return TIN_NoData(*c.tin);
  return static_cast<float>(w[0]) * c.z[0] + static_cast<float>(w[1]) * c.z[1] +
         static_cast<float>(w[2]) * c.z[2];
}

/// The surface z where a walk ends, in double precision and in the order of nodes 1, 3, 2, as a
/// height query finds it.
float end_z(const TinCursor& c, const Weights& w) {
  if (beside_no_data(c)) return TIN_NoData(*c.tin);
  return static_cast<float>(w[0] * c.z[0] + w[2] * c.z[2] + w[1] * c.z[1]);
}

/// A record of the single point `p`.
CrossingRecord& single_point(TinEnvironment& tin, CursorPoint p) {
  CrossingRecord& r = TIN_AppendCrossing(tin);
  r.first = p;
  r.first_weight = 1;
  return r;
}

/// The nodes of edge k, first and second, as positions from 0.
constexpr std::array<std::array<int, 2>, 4> edge_nodes{{{0, 0}, {0, 2}, {1, 0}, {2, 1}}};

/// A record of the point on edge `k` with weights of nodes 1, 2, 3.
CrossingRecord& edge_point(TinCursor& c, int k, const Weights& w) {
  CrossingRecord& r = TIN_AppendCrossing(*c.tin);
  const auto [a, b] = edge_nodes[k];
  r.first = node_point(c, a);
  r.second = node_point(c, b);
  r.first_weight = w[a];
  r.second_weight = w[b];
  r.kind = static_cast<std::int32_t>(c.last_kind);
  r.triangle = c.current;
  r.number = k;
  return r;
}

/// The first record of a line, at `vertex`.
void record_start(TinCursor& line, Point vertex) {
  TinEnvironment& tin = *line.tin;
  CrossingRecord& r =
      single_point(tin, {vertex[0], vertex[1], surface_z(line, line.target_weights)});
  r.data = -1;
  r.inside = line.outside ? 0 : 1;
  r.triangle = line.current;
  if (line.vertex_hit != 0) {
    r.kind = 2;
    r.number = line.nodes[line.vertex_hit - 1];
  } else if (line.edge_hit != 0) {
    r.kind = static_cast<std::int32_t>(line.last_kind);
    r.number = line.edge_hit;
  }
  if (line.exit_edge != 0) {
    r.kind = 0;
    r.number = line.exit_edge;
  }
}

/// The line comes back into the TIN from outside toward `vertex`: the hull point where it enters.
void record_return(TinCursor& line, Point outside) {
  TinEnvironment& tin = *line.tin;
  TIN_SetLineHooks(tin, {});
  static_cast<void>(TIN_MoveCursor(line, outside));
  line.home = outside;
  CrossingList& list = list_of(tin);
  list.count = -list.count;
  if (!TIN_InDataArea(tin, line.current)) return;
  CrossingRecord& r = TIN_AppendCrossing(tin);
  r.inside = 1;
  r.kind = static_cast<std::int32_t>(line.last_kind);
  r.triangle = line.current;
  r.number = line.exit_edge;
  if (line.exit_edge == 0) {
    std::fputs("\nWhat is this?\n", stdout);
    return;
  }
  // Edge k runs from node k - 1 to node k.
  const int end = line.exit_edge - 1;
  const int start = (line.exit_edge + 1) % 3;
  read_heights(line);
  r.first = node_point(line, end);
  r.second = node_point(line, start);
  r.first_weight = line.position[end];
  r.second_weight = line.position[start];
}

}  // namespace

void TIN_StartCrossings(TinEnvironment& tin) { tin.crossings.emplace(); }

CrossingRecord& TIN_AppendCrossing(TinEnvironment& tin) {
  CrossingList& list = list_of(tin);
  list.count += list.count < 0 ? -1 : 1;
  return list.records.emplace_back();
}

std::int32_t TIN_TraceLine(TinEnvironment& tin, Point vertex) {
  TinCursor& line = line_cursor(tin);
  CrossingList& list = list_of(tin);
  if (list.count == 0) {
    restart_at(line, vertex);
    read_heights(line);
    record_start(line, vertex);
    if (line.exit_edge == 0) {
      install_recording(tin);
    } else {
      list.count = -list.count;
    }
  } else if (list.count < 0) {
    const Point previous = line.home;
    restart_at(line, vertex);
    if (line.exit_edge == 0) {
      record_return(line, previous);
      install_recording(tin);
      static_cast<void>(TIN_MoveCursor(line, vertex));
    } else if (!TIN_LineEntry(tin, previous, vertex)) {
      read_heights(line);
      CrossingRecord& r =
          single_point(tin, {vertex[0], vertex[1], surface_z(line, line.target_weights)});
      r.triangle = line.current;
      r.number = line.exit_edge;
    } else {
      install_recording(tin);
      static_cast<void>(TIN_MoveCursor(line, vertex));
    }
    line.home = vertex;
  } else {
    static_cast<void>(TIN_MoveCursor(line, vertex));
    line.home = vertex;
    if (line.exit_edge != 0) list.count = -list.count;
  }
  return list.count;
}

namespace {

/// A hull edge that a segment from outside may enter by: its ends and the segment's sides of them.
class EntryEdge {
 public:
  EntryEdge(TinEnvironment& tin, EdgeRef edge, Vec2 start, Vec2 end)
      : tin_(tin), start_(start), end_(end), d_(VecSub(end, start)) {
    take(edge);
  }

  /// Follows the hull until the segment crosses the edge between its ends; false when it turns
  /// out to miss the TIN.
  bool settle() {
    if (!faces_segment()) return false;
    // Every hull edge is looked at once at most on either way round.
    const std::int64_t most = 3 * static_cast<std::int64_t>(tin_.triangles) + 3;
    for (std::int64_t turns = 0; beyond_b_ < 0; ++turns) {
      if (turns > most || !take(TIN_HullFromEnd(tin_, edge_.triangle, edge_.edge))) return false;
    }
    for (std::int64_t turns = 0; beyond_a_ < 0; ++turns) {
      if (turns > most || !take(TIN_HullFromStart(tin_, edge_.triangle, edge_.edge))) return false;
    }
    return true;
  }

  [[nodiscard]] const EdgeRef& edge() const { return edge_; }
  [[nodiscard]] double weight_a() const { return beyond_b_ / (beyond_a_ + beyond_b_); }
  [[nodiscard]] double weight_b() const { return beyond_a_ / (beyond_a_ + beyond_b_); }
  [[nodiscard]] Point point() const {
    return {weight_a() * a_.x + weight_b() * b_.x, weight_a() * a_.y + weight_b() * b_.y};
  }

 private:
  /// Whether the end of the segment lies on the inner side of the edge.
  [[nodiscard]] bool faces_segment() const {
    return VecCross(VecSub(b_, a_), VecSub(end_, a_)) < 0;
  }

  bool take(EdgeRef edge) {
    if (edge.triangle <= 0) return false;
    edge_ = edge;
    std::array<std::int32_t, 3> nodes{};
    static_cast<void>(TIN_GetTriangleNodes(tin_, edge.triangle, nodes));
    NodePair xy{};
    static_cast<void>(TIN_GetNodeXY(tin_, nodes[(edge.edge + 1) % 3], xy));
    a_ = {xy[0], xy[1]};
    static_cast<void>(TIN_GetNodeXY(tin_, nodes[edge.edge - 1], xy));
    b_ = {xy[0], xy[1]};
    beyond_a_ = VecCross(VecSub(a_, start_), d_);
    beyond_b_ = VecCross(d_, VecSub(b_, start_));
    return faces_segment();
  }

  TinEnvironment& tin_;
  Vec2 start_, end_, d_;
  EdgeRef edge_{};
  Vec2 a_{}, b_{};
  double beyond_a_ = 0;  ///< Negative when the segment passes beyond the edge's start.
  double beyond_b_ = 0;  ///< Negative when it passes beyond its end.
};

/// Records where the line enters by `entry` and puts the line cursor there.
void record_entry(TinCursor& line, const EntryEdge& entry) {
  TinEnvironment& tin = *line.tin;
  const EdgeRef& hull = entry.edge();
  line.exit_edge = hull.edge;
  line.outside = true;
  line.entry_edge = hull.edge;
  const int ia = (hull.edge + 1) % 3, ib = hull.edge - 1;
  line.position = {};
  read_heights(line);
  if (entry.weight_a() == 0 || entry.weight_b() == 0) {
    const int at_node = entry.weight_b() == 0 ? ia : ib;
    line.position[at_node] = 1;
    if (!TIN_VertexInData(line, at_node + 1)) return;
    CrossingRecord& r = single_point(tin, node_point(line, at_node));
    r.inside = 1;
    r.kind = 2;
    r.triangle = line.current;
    r.number = line.nodes[at_node];
    return;
  }
  line.position[ia] = entry.weight_a();
  line.position[ib] = entry.weight_b();
  if (!TIN_InDataArea(tin, line.current)) return;
  CrossingRecord& r = TIN_AppendCrossing(tin);
  r.first = node_point(line, ia);
  r.second = node_point(line, ib);
  r.first_weight = entry.weight_a();
  r.second_weight = entry.weight_b();
  r.inside = 1;
  r.kind = static_cast<std::int32_t>(line.last_kind);
  r.triangle = line.current;
  r.number = hull.edge;
}

}  // namespace

bool TIN_LineEntry(TinEnvironment& tin, Point start, Point end) {
  TinCursor& line = line_cursor(tin);
  restart_at(line, start);
  line.target = end;
  if (line.exit_edge == 0) return false;
  EntryEdge entry(tin, {line.current, line.exit_edge}, {start[0], start[1]}, {end[0], end[1]});
  if (!entry.settle()) return false;
  if (entry.edge().triangle != line.current || entry.edge().edge != line.exit_edge) {
    // The line cursor goes to the hull triangle where the segment enters.
    TIN_SetLineHooks(tin, {});
    line.start_request = entry.edge().triangle;
    static_cast<void>(TIN_MoveCursor(line, entry.point()));
    line.home = start;
    line.target = end;
  }
  record_entry(line, entry);
  return true;
}

namespace {

TakenCrossing hand_out(const CrossingRecord& r) {
  const double z = r.first_weight * r.first.z + r.second_weight * r.second.z;
  return {r.data,
          r.inside,
          r.kind,
          {r.first_weight * r.first.x + r.second_weight * r.second.x,
           r.first_weight * r.first.y + r.second_weight * r.second.y, static_cast<float>(z)},
          0};
}

/// The edge along which a walk came from node `from` to node `to` (both from 1).
int edge_between(int to, int from) {
  switch (to) {
    case 1: return from == 2 ? 2 : 1;
    case 2: return from == 1 ? 2 : 3;
    default: return from == 2 ? 3 : 1;
  }
}

void record_node(TinCursor& c, int i, int previous_vertex_hit, bool ending) {
  TinEnvironment& tin = *c.tin;
  const CrossingList& list = list_of(tin);
  const std::int32_t node = c.nodes[i - 1];
  if (!list.records.empty() && list.records.back().kind == 2 &&
      list.records.back().number == node) {
    return;
  }
  std::int32_t data = c.masked ? 0 : 1;
  if (c.masked && previous_vertex_hit != 0 && previous_vertex_hit != i) {
    std::array<std::int32_t, 3> stored{};
    if (TIN_GetTriangleEdges(tin, c.current, stored) == ChannelStatus::ok) {
      const int edge = edge_between(i, previous_vertex_hit);
      const EdgeRef across = decode_edge_code(decode_stored_edge(stored[edge - 1]).code);
      data = across.triangle > 0 && TIN_InDataArea(tin, across.triangle) ? 1 : 0;
    }
  }
  static_cast<void>(TIN_GetNodeZ(tin, node, c.z[i - 1]));
  CrossingRecord& r = single_point(tin, node_point(c, i - 1));
  r.data = data;
  r.kind = 2;
  // The outside flag speaks of the walk's target only once the walk has ended; a node passed on
  // the way lies inside when the data area reaches it.
  r.inside = ending ? (c.outside ? 0 : 1) : data;
  r.triangle = c.current;
  r.number = node;
}

void record_end(TinCursor& c, const Weights& w, int previous_vertex_hit, int passed_node) {
  TinEnvironment& tin = *c.tin;
  read_heights(c);
  const std::int32_t in = c.outside ? 0 : 1;
  if (!c.outside || c.masked) {
    if (passed_node >= 1 && passed_node <= 3)
      return record_node(c, passed_node, previous_vertex_hit, true);
    if (c.edge_hit != 0) {
      CrossingRecord& r = edge_point(c, c.edge_hit, w);
      r.data = r.inside = in;
      return;
    }
    CrossingRecord& r = single_point(tin, {c.target[0], c.target[1], c.last_z = end_z(c, w)});
    r.data = r.inside = in;
    r.triangle = c.current;
    r.number = c.exit_edge;
    return;
  }
  const int edge = w[0] < c.tolerance[0] ? 3 : w[2] < c.tolerance[2] ? 2 : 1;
  CrossingRecord& exit = edge_point(c, edge, w);
  exit.data = exit.inside = 1;
  single_point(tin, {c.target[0], c.target[1], c.last_z = end_z(c, w)});
}

}  // namespace

void TIN_RecordCrossing(TinCursor& c, std::int32_t& result, std::array<double, 3>& hook_weights,
                        int previous_vertex_hit, int& passed_node) {
  const Weights w{hook_weights[0], hook_weights[2], hook_weights[1]};
  if (result < -3 || result > 0) return;
  if (result < 0 && passed_node >= 1 && passed_node <= 3) {
    return record_node(c, passed_node, previous_vertex_hit, false);
  }
  if (result == 0) return record_end(c, w, previous_vertex_hit, passed_node);
  TinEnvironment& tin = *c.tin;
  c.masked = !TIN_InDataArea(tin, c.current);
  if (c.masked && !(c.start_request > 0 && TIN_InDataArea(tin, c.start_request))) return;
  read_heights(c);
  CrossingRecord& r = edge_point(c, -result, w);
  r.data = c.masked ? 0 : 1;
  r.inside = 1;
}

std::optional<TakenCrossing> TIN_TakeCrossing(TinEnvironment& tin) {
  if (!tin.crossings || tin.crossings->records.empty()) return std::nullopt;
  CrossingList& list = *tin.crossings;
  TakenCrossing taken = hand_out(list.records.front());
  list.records.pop_front();
  list.position = 0;
  list.count = static_cast<std::int32_t>(list.records.size());
  taken.count = list.count;
  return taken;
}

std::optional<TakenCrossing> TIN_NextCrossing(TinEnvironment& tin) {
  if (!tin.crossings || tin.crossings->records.empty()) return std::nullopt;
  CrossingList& list = *tin.crossings;
  if (list.position >= list.records.size()) {
    list.position = 0;
    return std::nullopt;
  }
  TakenCrossing taken = hand_out(list.records[list.position++]);
  taken.count = 1;
  return taken;
}

bool TIN_EndCrossings(TinEnvironment& tin) {
  if (!tin.crossings) return false;
  tin.crossings.reset();
  return true;
}

namespace {

/// The z along an edge of the triangle when the node off it has none.
std::optional<float> along_edge(const TinCursor& c) {
  const TinEnvironment& tin = *c.tin;
  const auto& w = c.target_weights;
  const auto& z = c.z;
  const auto none = [&](int i) { return TIN_IsNoData(tin, z[i]); };
  const auto zero = [&](int i) { return w[i] <= 1e-10; };
  const auto mix = [&](int i, int j) {
    return static_cast<float>(w[i]) * z[i] + static_cast<float>(w[j]) * z[j];
  };
  if (none(0)) {
    if (!zero(0)) return std::nullopt;
    if (none(1) && zero(1)) return z[2];
    if (none(2) && zero(2)) return z[1];
    if (!none(1) && !none(2)) return mix(1, 2);
    return std::nullopt;
  }
  if (none(1)) {
    if (!zero(1)) return std::nullopt;
    if (none(2) && zero(2)) return z[0];
    if (!none(2)) return mix(0, 2);
    return std::nullopt;
  }
  if (none(2) && zero(2)) return mix(0, 1);
  return std::nullopt;
}

}  // namespace

float TIN_PointZ(TinEnvironment& tin, Point p) {
  // Nothing lies beside a point that is not finite.
  if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return TIN_NoData(tin);
  TinCursor& at = TIN_Locate(tin, p);
  const float z = at.outside ? TIN_NoData(tin) : TIN_CursorZ(at);
  if (!TIN_IsNoData(tin, z)) return z;
  if (const auto edge = along_edge(at); edge && !TIN_IsNoData(tin, *edge)) return *edge;
  const auto xy = at.xy;
  const double step = 5e-8 * std::min(tin.extent[2] - tin.extent[0], tin.extent[3] - tin.extent[1]);
  // Away from the triangle across edges 2, 3 and 1.
  const std::array<Vec2, 3> away{{{xy[0][1] - xy[1][1], xy[1][0] - xy[0][0]},
                                  {xy[1][1] - xy[2][1], xy[2][0] - xy[1][0]},
                                  {xy[2][1] - xy[0][1], xy[0][0] - xy[2][0]}}};
  for (const Vec2 direction : away) {
    const Vec2 move = VecScaleTo(direction, step);
    TIN_StartCrossings(tin);
    static_cast<void>(TIN_TraceLine(tin, p));
    const std::int32_t count = TIN_TraceLine(tin, {p[0] + move.x, p[1] + move.y});
    if (std::abs(count) > 2) {
      static_cast<void>(TIN_TakeCrossing(tin));
      const auto second = TIN_TakeCrossing(tin);
      if (second && !TIN_IsNoData(tin, second->point.z)) {
        TIN_EndCrossings(tin);
        return second->point.z;
      }
    }
    TIN_EndCrossings(tin);
  }
  return TIN_NoData(tin);
}

}  // namespace zor::tin
