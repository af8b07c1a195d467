/*
 * Decides where the stretch of a line now being walked has to end. The walk calls a hook with its
 * next step: a zero result for arrival, -1 to -3 for a crossed edge, and the weights there. The
 * hook tries a node on the line, then a hard edge, and the default one also places a point of its
 * own. The outcome goes into the shared line state, which must describe the stretch beforehand,
 * and the walk is steered by rewriting the cursor's target and `result`.
 */
#include "tin/engine/gathering.h"

#include <cmath>

#include "platform/vkbase/messages.h"
#include "tin/engine/location.h"
#include "tin/engine/neighbours.h"
#include "tin/engine/plane.h"

namespace zor::tin {
namespace {

/// The ends a and b of edge k as node positions from 0.
constexpr std::array<std::array<int, 2>, 4> edge_ends{{{0, 0}, {0, 2}, {1, 0}, {2, 1}}};

bool no_z(const TinEnvironment& tin, double z) { return z == static_cast<double>(TIN_NoData(tin)); }

float line_z(const LineState& line, double s) { return static_cast<float>(line.dz * s + line.a.z); }

/// The surface z at a point, as location finds it.
float surface_z_at(TinEnvironment& tin, double x, double y) {
  TinCursor& at = TIN_Locate(tin, {x, y});
  if (at.no_data_node) return at.last_z = TIN_NoData(tin);
  const auto& w = at.target_weights;
  at.last_z = static_cast<float>(w[0] * at.z[0] + w[2] * at.z[2] + w[1] * at.z[1]);
  return at.last_z;
}

/// Node `i` of the cursor's triangle answers the gathering.
void take_node(TinCursor& c, int i) {
  LineState& line = line_state();
  TinEnvironment& tin = *c.tin;
  const std::int32_t node = c.nodes[i];
  line.found_node = node;
  float z = 0;
  static_cast<void>(TIN_GetNodeZ(tin, node, z));
  // With `start_z` the line imposes its start height: the stored z and the cursor's copy are both
  // overwritten, so that later interpolation from `c.z` agrees with the TIN. Otherwise the node
  // keeps its z, and for one without z the line's goes into the gathered point only.
  if ((line.kind.flags & start_z) != 0 && z != line.a.z) {
    WriteCheck write(tin, "GatherPointsToAdd");
    write(TIN_SetNodeZ(tin, node, line.a.z));
    z = c.z[i] = line.a.z;
  }
  line.g = {c.xy[i][0], c.xy[i][1], z};
  TIN_LineZ(tin);
}

void stop_at_gathered(TinCursor& c, std::int32_t& result) {
  const LineState& line = line_state();
  c.target = {line.g.x, line.g.y};
  c.previous = -999;
  result = 0;
}

void begin(TinCursor& c) {
  if (c.loaded) refresh_cursor_nodes(c);
}

/// Which end of a crossed edge lies on the stretch itself, if either.
struct OnLine {
  bool a = false;
  bool b = false;
};
// Measures the bend at a vertex between the way from the start to it and the way on to the end; a
// cosine above 0.9999995 allows about 0.001 radians. A vertex past the end fails, as the way back
// turns the cosine negative. When both pass, the straighter one wins, so at most one flag is set.
OnLine TIN_VertexOnLineTest(const LineState& line, Vec2 p, Vec2 q) {
  const Vec2 d{line.dx, line.dy};
  const auto cosine = [&](Vec2 v) { return VecDot(VecScaleTo(v, 1), VecScaleTo(VecSub(d, v), 1)); };
  const double cp = cosine(p), cq = cosine(q);
  OnLine on{cp > 0.9999995, cq > 0.9999995};
  if (on.a && on.b) {
    on.a = cp > cq;
    on.b = !on.a;
  }
  return on;
}

/// The crossing of edge k: its ends, their weights and the point.
struct Crossing {
  int a = 0;
  int b = 0;
  double wa = 0;
  double wb = 0;
  PointRecord x;
};
Crossing crossing_of(const TinCursor& c, int k, const Weights& w) {
  const auto [a, b] = edge_ends[k];
  Crossing x{a, b, w[a], w[b], {}};
  x.x = {x.wa * c.xy[a][0] + x.wb * c.xy[b][0], x.wa * c.xy[a][1] + x.wb * c.xy[b][1], 0};
  return x;
}

/// Loads a scratch cursor on the crossed edge; whether the edge is hard.
bool crossed_edge_is_hard(TinCursor& c, int k) {
  TinEnvironment& tin = *c.tin;
  EdgeCursor& queued = TIN_QueueEdge(tin, {c.current, k});
  const int status = TIN_LoadEdgeCursor(&queued);
  const auto scratch = TIN_TakeLastEdge(tin);
  if (!scratch) {
    MESRTN("GatherPointsToAdd");
    FATAL("Out of memory");
  }
  return line_state().hard_crossing = status == 0 && scratch->hard;
}

/// A new point on a hard edge, which both the line and the edge will pass through.
void gather_on_hard_edge(TinCursor& c, int k, const Crossing& x, const Weights& w,
                         std::int32_t& result, bool hard_mode) {
  TinEnvironment& tin = *c.tin;
  LineState& line = line_state();
  c.edge_hit = k;
  c.target_weights = w;
  c.position = w;
  line.g = x.x;
  const bool both = !TIN_IsNoData(tin, c.z[x.a]) && !TIN_IsNoData(tin, c.z[x.b]);
  const bool line_has_z = !no_z(tin, line.dz);
  const bool by_start = (line.kind.flags & start_z) != 0;
  const double s = line_parameter(line, x.x.x, x.x.y);
  const float along = static_cast<float>(x.wa) * c.z[x.a] + static_cast<float>(x.wb) * c.z[x.b];
  // With `start_z` the start height wins, though in hard mode only if both ends have z. Next a
  // `hard_line` with heights overrides the edge, and otherwise the edge's own height stands: ends
  // at 10 and 20 with weights 0.25 and 0.75 give 17.5.
  if (by_start && (both || !hard_mode)) {
    line.g.z = line.a.z;
  } else if (both && line_has_z && (line.kind.flags & hard_line) != 0) {
    line.t = s;
    line.g.z = line_z(line, s);
  } else if (both) {
    line.g.z = along;
  } else if (hard_mode) {
    // The crossing came with z 0, which TIN_LineZ would take for a height, so no-data has to be
    // set before it can fill in the line's.
    line.g.z = TIN_NoData(tin);
    TIN_LineZ(tin);
  } else {
    line.g.z = line_has_z ? line_z(line, s) : TIN_NoData(tin);
  }
  line.found_node = new_point_on_hard_edge;
  stop_at_gathered(c, result);
}

/// Where the point placed inside the current triangle settles, by the edge crossed.
void settle_placed(TinCursor& c, int k, const Crossing& x, const Weights& crossing_weights) {
  LineState& line = line_state();
  // A weight within the tolerance of zero puts the point on the edge facing that node: `u[0]` on
  // edge 3, `u[2]` on edge 2, `u[1]` on edge 1. If that is the crossed edge, the point moves onto
  // the crossing; otherwise it goes to the node the two edges share. With `u[0]` near zero and
  // edge 2 crossed, that is node 2.
  const Weights u = cursor_weights(c, {line.g.x, line.g.y});
  const double e = c.tolerance[0];
  const auto on_crossing = [&](int edge) {
    line.g.x = x.x.x;
    line.g.y = x.x.y;
    c.edge_hit = edge;
    c.target_weights = crossing_weights;
    c.position = crossing_weights;
  };
  const auto node = [&](int i) {
    take_node(c, i);
    settle_on_node(c, i);
  };
  // Node positions from 0: 0 node 1, 1 node 2, 2 node 3.
  if (u[0] <= e) {
    if (k == 3) return on_crossing(3);
    return node(k == 2 ? 1 : 2);
  }
  if (u[2] <= e) {
    if (k == 2) return on_crossing(2);
    return node(k == 3 ? 1 : 0);
  }
  if (u[1] > e) {
    if (u[0] >= 1 - e) return node(0);
    if (u[2] >= 1 - e) return node(2);
    if (u[1] >= 1 - e) return node(1);
    c.target_weights = u;
    c.position = u;
    return;
  }
  if (k == 1) return on_crossing(1);
  return node(k == 3 ? 2 : 0);
}

/// The z of a new point placed on the line at parameter `s` by the default mode.
float placed_z(TinEnvironment& tin, const LineState& line, double s) {
  if (no_z(tin, line.dz)) return surface_z_at(tin, line.g.x, line.g.y);
  if ((line.kind.flags & start_z) != 0) return line.a.z;
  if ((line.kind.flags & surface_z) != 0) return surface_z_at(tin, line.g.x, line.g.y);
  return line_z(line, s);
}

// The hooks get the weights of nodes 1, 3 and 2, while the cursor's arrays run 1, 2, 3: {0.2, 0.3,
// 0.5} becomes {0.2, 0.5, 0.3}.
Weights node_order(const std::array<double, 3>& hook) { return {hook[0], hook[2], hook[1]}; }

}  // namespace

LineState& line_state() {
  static LineState state;
  return state;
}

// Dividing by the larger extent keeps a vertical or level line from dividing by zero. From (10, 0)
// with dx 2 and dy 8, the point (11, 4) gives 4 / 8 = 0.5. The stretch must have some length.
double line_parameter(const LineState& line, double x, double y) {
  return std::fabs(line.dx) >= std::fabs(line.dy) ? (x - line.a.x) / line.dx
                                                  : (y - line.a.y) / line.dy;
}

void TIN_LineZ(TinEnvironment& tin) {
  LineState& line = line_state();
  if (!TIN_IsNoData(tin, line.g.z) || no_z(tin, line.dz)) return;
  line.t = line_parameter(line, line.g.x, line.g.y);
  line.g.z = line_z(line, line.t);
}

void GatherPointsToAdd(TinCursor& c, std::int32_t& result, std::array<double, 3>& weights,
                       int previous_vertex_hit, int& passed_node) {
  if (previous_vertex_hit != 0 && previous_vertex_hit == passed_node) return;
  begin(c);
  TinEnvironment& tin = *c.tin;
  LineState& line = line_state();
  if (result == 0) {
    if (passed_node >= 1 && passed_node <= 3) {
      take_node(c, passed_node - 1);
      c.target = {line.g.x, line.g.y};
      c.previous = -999;
      return;
    }
    line.found_node = new_point;
    line.g = {c.target[0], c.target[1], 0};
    line.g.z = placed_z(tin, line, line.t);
    return;
  }
  if (result < -3 || result > 0) return;
  const int k = -result;
  const Weights w = node_order(weights);
  const Crossing x = crossing_of(c, k, w);
  const Vec2 origin{line.a.x, line.a.y};
  const OnLine on = TIN_VertexOnLineTest(line, VecSub({c.xy[x.a][0], c.xy[x.a][1]}, origin),
                                         VecSub({c.xy[x.b][0], c.xy[x.b][1]}, origin));
  if (on.a || on.b) {
    const int i = on.a ? x.a : x.b;
    if (c.nodes[i] == line.current_node) return;
    take_node(c, i);
    settle_on_node(c, i);
    return stop_at_gathered(c, result);
  }
  if (crossed_edge_is_hard(c, k)) return gather_on_hard_edge(c, k, x, w, result, false);
  // A nonzero `t` means the point is placed already. Crossings on the way to it are still checked
  // above for a node or a hard edge, which then ends the stretch earlier.
  if (line.t != 0) return;
  const Vec2 d{line.dx, line.dy};
  // Takes nine tenths of the circle's parameter and draws far values back to 0.75: 0.5 places the
  // point at 0.45, while 0.95 gives 0.855 and so 0.75.
  line.t = 0.9 * CircleLineParameter(VecSub({c.xy[x.a][0], c.xy[x.a][1]}, origin),
                                     VecSub({c.xy[x.b][0], c.xy[x.b][1]}, origin), d);
  if (line.t >= 0.81) line.t = 0.75;
  const double lambda = line_parameter(line, x.x.x, x.x.y);
  line.g = {line.a.x + line.t * d.x, line.a.y + line.t * d.y, 0};
  line.g.z = placed_z(tin, line, line.t);
  line.found_node = new_point;
  // Beyond the crossed edge, the point only becomes the new target: `result` stays negative, the
  // walk goes on, and arrival there gathers it again. Otherwise it lies in this triangle and the
  // walk ends.
  if (line.t > lambda) {
    c.target = {line.g.x, line.g.y};
    c.previous = -999;
    return;
  }
  settle_placed(c, k, x, w);
  // A left-over exit edge would make the insertion treat the point as outside the TIN.
  c.exit_edge = 0;
  stop_at_gathered(c, result);
}

void GatherPointsToAddHard(TinCursor& c, std::int32_t& result, std::array<double, 3>& weights,
                           int previous_vertex_hit, int& passed_node) {
  if (previous_vertex_hit != 0 && previous_vertex_hit == passed_node) return;
  begin(c);
  LineState& line = line_state();
  if (result == 0) {
    if (passed_node < 1 || passed_node > 3) return;
    take_node(c, passed_node - 1);
    c.target = {line.g.x, line.g.y};
    c.previous = -999;
    return;
  }
  if (result < -3) return;
  const int k = -result;
  const Weights w = node_order(weights);
  const Crossing x = crossing_of(c, k, w);
  const double e = c.tolerance[0];
  // A small weight at one end means the crossing is practically at the other, so `wa` below the
  // tolerance picks `b`. Nodes count here by closeness to the crossing, not by the bend of the
  // line.
  if (x.wa < e || x.wb < e) {
    const int i = x.wa < e ? x.b : x.a;
    if (c.nodes[i] == line.current_node) return;
    take_node(c, i);
    settle_on_node(c, i);
    return stop_at_gathered(c, result);
  }
  if (crossed_edge_is_hard(c, k)) gather_on_hard_edge(c, k, x, w, result, true);
}

namespace {

/// A weight above 0.99999 puts the walk on its node before the gathering looks.
void snap(std::int32_t& result, std::array<double, 3>& weights, int& passed_node) {
  // The hook's weights are of nodes 1, 3 and 2.
  constexpr std::array<int, 3> node_of{1, 3, 2};
  // {0.000001, 0.999995, 0.000004} becomes {0, 1, 0} with `result` 0 and passed node 3, so a
  // crossing close to a node reaches the hook as arrival there.
  for (int i = 0; i < 3; ++i) {
    if (weights[i] <= 0.99999) continue;
    result = 0;
    passed_node = node_of[i];
    weights = {};
    weights[i] = 1;
    return;
  }
}

}  // namespace

void snap_then_gather(TinCursor& c, std::int32_t& result, std::array<double, 3>& weights,
                      int previous_vertex_hit, int& passed_node) {
  snap(result, weights, passed_node);
  GatherPointsToAdd(c, result, weights, previous_vertex_hit, passed_node);
}

void snap_then_gather_hard(TinCursor& c, std::int32_t& result, std::array<double, 3>& weights,
                           int previous_vertex_hit, int& passed_node) {
  snap(result, weights, passed_node);
  GatherPointsToAddHard(c, result, weights, previous_vertex_hit, passed_node);
}

}  // namespace zor::tin
