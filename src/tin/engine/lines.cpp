#include "tin/engine/lines.h"

#include <cmath>

#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "tin/engine/gathering.h"
#include "tin/engine/insertion.h"
#include "tin/engine/location.h"
#include "tin/engine/neighbours.h"
#include "tin/engine/plane.h"
#include "tin/engine/swapping.h"

namespace zor::tin {
namespace {

/// The standard pre-move hook: the line cursor starts from its home point.
void restart_from_home(TinCursor& cursor) { static_cast<void>(TIN_LocateInto(&cursor)); }

void reset_line_parameter(TinCursor& cursor) {
  line_state().t = 0;
  restart_from_home(cursor);
}

enum class Walk { gathering, snapping, marking, queueing };

void install(TinEnvironment& tin, Walk walk) {
  const bool hard = tin.hard_breaklines != 0;
  CursorHooks hooks{.pre_move = restart_from_home, .edge = {}, .post_move = {}};
  switch (walk) {
    case Walk::gathering:
    case Walk::snapping:
      if (!hard) hooks.pre_move = reset_line_parameter;
      if (walk == Walk::gathering) {
        hooks.edge = hard ? GatherPointsToAddHard : GatherPointsToAdd;
      } else {
        hooks.edge = hard ? snap_then_gather_hard : snap_then_gather;
      }
      break;
    case Walk::marking: hooks.edge = TIN_MarkLineEdge; break;
    case Walk::queueing: hooks.edge = TIN_QueueCrossedEdge; break;
  }
  TIN_SetLineHooks(tin, std::move(hooks));
}

void walk(TinEnvironment& tin, const PointRecord& from, const PointRecord& to) {
  static_cast<void>(TIN_MoveLineCursor(tin, {from.x, from.y}, {to.x, to.y}));
}

void aim(TinEnvironment& tin, LineState& line, const PointRecord& from, const PointRecord& to) {
  line.dx = to.x - from.x;
  line.dy = to.y - from.y;
  line.dz = TIN_IsNoData(tin, from.z) || TIN_IsNoData(tin, to.z)
                ? static_cast<double>(TIN_NoData(tin))
                : static_cast<double>(to.z) - static_cast<double>(from.z);
}

void report_lost_stretch(TinEnvironment& tin, const LineState& line, std::int32_t start_node) {
  NodePair start{line.a.x, line.a.y};
  if (start_node != 0) static_cast<void>(TIN_GetNodeXY(tin, start_node, start));
  WARN("Numerical problems with adding line:");
  WARN("         (%1%,%2%)-->(%3%,%4%)", Decimals{start[0], 9}, Decimals{start[1], 9},
       Decimals{line.b.x, 9}, Decimals{line.b.y, 9});
  WARN("Segment: (%1%,%2%)-->(%3%,%4%) ignored.", Decimals{line.previous_end.x, 9},
       Decimals{line.previous_end.y, 9}, Decimals{line.s.x, 9}, Decimals{line.s.y, 9});
}

/// Finds the end of the stretch that starts at the line's current node; whether it ends at the
/// segment end or, after a snapping walk, at the one before.
bool gather_stretch(TinEnvironment& tin, LineState& line, std::int32_t start_node) {
  install(tin, Walk::gathering);
  aim(tin, line, line.a, line.b);
  walk(tin, line.a, line.b);
  line.s = line.b;
  line.previous_end = line.b;
  line.target_node = line.end_node;
  bool gathering = true;
  while (line.found_node != line.target_node) {
    TIN_SetLineHooks(tin, {});
    if (line.found_node < 1) line.found_node = TIN_InsertPoint(*tin.line_cursor, line.g);
    if (line.found_node != line.target_node) {
      gathering = true;
      line.previous_end = line.s;
      line.s = line.g;
      line.target_node = line.found_node;
      install(tin, Walk::gathering);
      walk(tin, line.a, line.s);
    } else if (gathering) {
      gathering = false;
      install(tin, Walk::snapping);
      walk(tin, line.a, line.s);
    } else {
      report_lost_stretch(tin, line, start_node);
      break;
    }
  }
  return gathering;
}

void work_off(TinEnvironment& tin, LineState& line, std::int32_t start_node) {
  // Each stretch ends at a node further along the line; the bound only guards against a line
  // that makes no headway.
  const std::int64_t most = 4 * static_cast<std::int64_t>(tin.triangles) + 16;
  for (std::int64_t stretches = 0; line.current_node != line.end_node; ++stretches) {
    if (stretches > most) {
      report_lost_stretch(tin, line, start_node);
      return;
    }
    const bool gathering = gather_stretch(tin, line, start_node);
    const PointRecord e = gathering ? line.s : line.previous_end;
    aim(tin, line, line.a, e);
    if (tin.hard_breaklines != 0) {
      TIN_SwapLinePiece(tin, line.a, e);
    } else {
      TIN_MarkLinePiece(tin, line.a, e);
    }
    line.a = line.s;
    line.current_node = line.target_node;
  }
}

/// Runs a line insertion with the pending line-edge list open on the TIN.
template <class Work>
void with_line_edges(TinEnvironment& tin, LineState& line, Work work) {
  line.line_edges.clear();
  tin.line_edges = &line.line_edges;
  work();
  TIN_SetLineHooks(tin, {});
  tin.line_edges = nullptr;
  line.line_edges.clear();
}

}  // namespace

void TIN_AddLine(TinEnvironment& tin, const PointRecord& p, const PointRecord& q,
                 const LineKindRecord& kind, std::int32_t& start_node, std::int32_t& end_node) {
  LineState& line = line_state();
  with_line_edges(tin, line, [&] {
    line.a = p;
    line.b = q;
    line.kind = kind;
    end_node = TIN_InsertPoint(TIN_Locate(tin, {q.x, q.y}), q);
    start_node = TIN_InsertPoint(TIN_Locate(tin, {p.x, p.y}), p);
    line.end_node = end_node;
    line.current_node = start_node;
    work_off(tin, line, 0);
  });
}

void TIN_AddLineBetweenNodes(TinEnvironment& tin, const LineKindRecord& kind,
                             std::int32_t start_node, std::int32_t end_node) {
  LineState& line = line_state();
  with_line_edges(tin, line, [&] {
    const auto point_of = [&](std::int32_t node) {
      NodePair xy{};
      float z = 0;
      static_cast<void>(TIN_GetNodeXY(tin, node, xy));
      static_cast<void>(TIN_GetNodeZ(tin, node, z));
      return PointRecord{xy[0], xy[1], z};
    };
    line.kind = kind;
    line.a = point_of(start_node);
    line.b = point_of(end_node);
    line.end_node = end_node;
    line.current_node = start_node;
    work_off(tin, line, start_node);
  });
}

void TIN_MarkLinePiece(TinEnvironment& tin, const PointRecord& a, const PointRecord& e) {
  install(tin, Walk::marking);
  walk(tin, a, e);
  TIN_SetLineHooks(tin, {});
  LineState& line = line_state();
  for (EdgeCursor& cursor : line.line_edges)
    tin.edge_queue.push_back(cursor);
  line.line_edges.clear();
  tin.queue_all_sides = true;
  static_cast<void>(TIN_Optimize(tin));
  tin.queue_all_sides = false;
}

void TIN_SwapLinePiece(TinEnvironment& tin, const PointRecord& a, const PointRecord& e) {
  install(tin, Walk::queueing);
  walk(tin, e, a);
  PointRecord from = a, to = e;
  // Each round swaps at least one crossing edge away; the bound guards against a recovery that
  // makes no headway.
  const std::int64_t most = 4 * static_cast<std::int64_t>(tin.triangles) + 16;
  for (std::int64_t rounds = 0; TIN_SwapCrossingEdges(tin) && rounds <= most; ++rounds) {
    install(tin, Walk::queueing);
    walk(tin, from, to);
    std::swap(from, to);
  }
  tin.edge_queue.clear();
  TIN_MarkLinePiece(tin, a, e);
}

bool TIN_SwapCrossingEdges(TinEnvironment& tin) {
  while (auto cursor = TIN_TakeFirstEdge(tin)) {
    if (TIN_EdgeConvex(*cursor)) {
      const bool clear = TIN_DiagonalClearOfLine(*cursor);
      static_cast<void>(TIN_SwapEdge(*cursor, false));
      if (clear) {
        append_edge(line_state().line_edges, tin, {cursor->t, cursor->edge});
      } else {
        TIN_QueueEdge(tin, {cursor->t, cursor->edge});
      }
      continue;
    }
    if (tin.edge_queue.empty()) continue;
    const EdgeCursor& next = tin.edge_queue.front();
    if (next.t == cursor->t && next.edge == cursor->edge) {
      static_cast<void>(TIN_TakeFirstEdge(tin));
      return true;
    }
    TIN_QueueEdge(tin, {cursor->t, cursor->edge});
  }
  return false;
}

bool TIN_DiagonalClearOfLine(const EdgeCursor& c) {
  const LineState& line = line_state();
  const Vec2 d{line.dx, line.dy};
  const Vec2 a{line.a.x, line.a.y};
  const auto side = [&](const CursorPoint& p) {
    const double v = VecCross(d, VecSub({p.x, p.y}, a));
    return std::fabs(v) < 1e-6 ? 0.0 : v;
  };
  const double f = side(c.points[2]), g = side(c.points[3]);
  return (f >= 0 && g >= 0) || (f <= 0 && g <= 0);
}

void TIN_QueueCrossedEdge(TinCursor& cursor, std::int32_t& result, std::array<double, 3>&, int,
                          int& passed_node) {
  if (result < 0 && result >= -3 && passed_node == 0) {
    TIN_QueueEdge(*cursor.tin, {cursor.current, -result});
  }
}

namespace {

/// The value a hull edge takes from a line of `type`.
std::int32_t hull_value_of(std::int32_t type) {
  switch (type) {
    case 1:
    case 3:
    case 4: return hull_soft;
    case 2: return hull_soft_boundary;
    case 127:
    case 129:
    case 130:
    case 131: return hull_hard;
    case 128: return hull_hard_boundary;
    default: return 0;
  }
}

/// The node the marking walk passes when the walk does not say: the first with a weight that
/// counts, its position then found in the triangle the walk goes on into.
int passed_by_weight(TinCursor& c, const std::array<double, 3>& w) {
  const int node = w[0] > 0.0001 ? 1 : w[1] > 0.0001 ? 3 : 2;
  if (c.start_request > 0) {
    std::array<std::int32_t, 3> next{};
    if (TIN_GetTriangleNodes(*c.tin, c.start_request, next) == ChannelStatus::ok) {
      for (int i = 0; i < 3; ++i) {
        if (next[i] == c.nodes[node - 1]) c.vertex_hit = i + 1;
      }
    }
  }
  return node;
}

}  // namespace

namespace {

/// The value a hull edge takes from the line: by its type where it was plain, and a hard line
/// raises a soft one, the line's flags choosing among the two forms.
std::int32_t marked_hull_value(std::int32_t s, const LineKindRecord& kind) {
  const bool hard = (kind.flags & hard_line) != 0;
  const bool bit4 = (kind.flags & split_hull_hard) != 0;
  const bool bit5 = (kind.flags & split_hull_soft) != 0;
  if (s == 0) return hull_value_of(kind.type);
  if (s == hull_soft)
    return hard ? (bit4 ? hull_hard_boundary : hull_hard) : (bit4 ? hull_soft_boundary : s);
  if (s == hull_soft_boundary && hard) return bit5 ? hull_hard : hull_hard_boundary;
  return s;
}

using Change = std::int32_t (*)(std::int32_t);
std::int32_t to_hard(std::int32_t v) { return hard_form(v); }
std::int32_t to_soft(std::int32_t v) { return soft_form(v); }
std::int32_t soft_to_hard(std::int32_t v) { return v + soft_offset; }

/// How an inner edge and the value across it change under the line: a plain edge takes the
/// line's kind, a soft one is raised by a hard line, a hard one stays.
Change inner_change(std::int32_t s, bool hard) {
  if (s > 0) return hard ? to_hard : to_soft;
  if (s >= -0x7FFFFFFE && s < -soft_offset && hard) return soft_to_hard;
  return nullptr;
}

}  // namespace

void TIN_MarkLineEdge(TinCursor& c, std::int32_t&, std::array<double, 3>& weights,
                      int previous_vertex_hit, int& passed_node) {
  if (passed_node < 1) passed_node = passed_by_weight(c, weights);
  if (passed_node == previous_vertex_hit || previous_vertex_hit < 1 || previous_vertex_hit > 3) {
    return;
  }
  TinEnvironment& tin = *c.tin;
  const LineState& line = line_state();
  // The edge from the previous vertex a to the passed node b.
  const int a = previous_vertex_hit, b = passed_node;
  const int edge = next_edge[a] == b ? b : a;
  std::array<std::int32_t, 3> stored{};
  if (TIN_GetTriangleEdges(tin, c.current, stored) != ChannelStatus::ok) return;
  std::int32_t& s = stored[edge - 1];
  if (s == hull_hard_boundary || s == hull_hard) return;
  WriteCheck write(tin, "TIN_MarkLineEdge");
  if (s == 0 || s == hull_soft || s == hull_soft_boundary) {
    s = marked_hull_value(s, line.kind);
    write(TIN_PutTriangleEdges(tin, c.current, stored));
  } else if (const Change change = inner_change(s, (line.kind.flags & hard_line) != 0)) {
    const EdgeRef across = decode_edge_code(decode_stored_edge(s).code);
    s = change(s);
    write(TIN_PutTriangleEdges(tin, c.current, stored));
    std::array<std::int32_t, 3> theirs{};
    if (across.triangle > 0 &&
        TIN_GetTriangleEdges(tin, across.triangle, theirs) == ChannelStatus::ok) {
      theirs[across.edge - 1] = change(theirs[across.edge - 1]);
      write(TIN_PutTriangleEdges(tin, across.triangle, theirs));
    }
  }
  if (tin.triangle_changed) tin.triangle_changed(c.current);
}

}  // namespace zor::tin
