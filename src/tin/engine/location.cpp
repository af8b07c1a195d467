#include "tin/engine/location.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "tin/engine/neighbours.h"

namespace zor::tin {
namespace {

using Point = std::array<double, 2>;

/// Edge k runs from node k - 1 to node k, cyclically; from 0 here.
constexpr int start_of(int edge) { return (edge + 1) % 3; }
constexpr int end_of(int edge) { return edge - 1; }
/// The node opposite edge k.
constexpr int opposite(int edge) { return edge % 3; }

/// The nodes, corners, doubled area and weight coefficients of triangle `t` into `c`; false when
/// the triangle is not stored clockwise, and then without the coefficients.
[[nodiscard]] bool read_triangle(TinCursor& c, std::int32_t t) {
  TinEnvironment& tin = *c.tin;
  static_cast<void>(TIN_GetTriangleNodes(tin, t, c.nodes));
  for (int i = 0; i < 3; ++i) {
    NodePair xy{};
    static_cast<void>(TIN_GetNodeXY(tin, c.nodes[i], xy));
    c.xy[i] = xy;
  }
  const auto [x1, y1] = c.xy[0];
  const auto [x2, y2] = c.xy[1];
  const auto [x3, y3] = c.xy[2];
  c.area = (x3 - x1) * (y2 - y3) - (x2 - x3) * (y3 - y1);
  if (c.area <= 0) return false;
  c.coefficients = {(x1 - x2) / c.area, (y1 - y2) / c.area, (x2 - x3) / c.area,
                    (y2 - y3) / c.area, (x3 - x1) / c.area, (y3 - y1) / c.area};
  return true;
}

void load_triangle(TinCursor& c) {
  c.current = c.start_request;
  c.start_request = 0;
  c.loaded = true;
  if (!read_triangle(c, c.current)) {
    MESRTN("TIN_MoveCursor");
    FATAL("Numerical problems with triangle %1% area:%2%.", c.current, Decimals{c.area, 9});
  }
}

}  // namespace

Weights cursor_weights(const TinCursor& c, std::array<double, 2> p) {
  const auto& k = c.coefficients;
  const auto [x2, y2] = c.xy[1];
  const auto [x3, y3] = c.xy[2];
  const auto [x, y] = p;
  return {k[2] * (y - y3) - k[3] * (x - x3), k[4] * (y - y3) - k[5] * (x - x3),
          k[0] * (y - y2) - k[1] * (x - x2)};
}

namespace {

void refresh_mask(TinCursor& c) {
  if (c.loaded) c.masked = !TIN_InDataArea(*c.tin, c.current);
}

/// Nudges a weight that is only just negative to zero when another is clearly out of range.
void correct(Weights& w, double e) {
  const auto outside = [e](double v) { return v < -e || v > 1 + e; };
  if (w[0] >= -e && w[0] < 0 && outside(w[1])) {
    w[0] = 0;
    w[2] = 1 - w[1];
  } else if (w[1] >= -e && w[1] < 0 && outside(w[0])) {
    w[1] = 0;
    w[2] = 1 - w[0];
  } else if (w[2] >= -e && w[2] < 0 && (w[0] < -e || w[1] < -e)) {
    w[2] = 0;
    w[1] = 1 - w[0];
  }
}

struct Crossing {
  int edge = 0;  ///< 1..3; 0 when the target is in this triangle.
  Weights exit{};
};

Crossing choose_edge(const TinCursor& c, const Weights& w, int previous_hit) {
  const auto [p1, p2, p3] = c.position;
  const auto hit = [&](int a, int b) { return previous_hit == a || previous_hit == b; };
  const double c3 = c.entry_edge == 3 || hit(2, 3) ? p3 : p3 - (w[2] - p3) * p1 / (w[0] - p1);
  const double c1 = c.entry_edge == 1 || hit(1, 3) ? p1 : p1 - (w[0] - p1) * p2 / (w[1] - p2);
  const double c1b = c.entry_edge == 2 || hit(1, 2) ? p1 : p1 - (w[0] - p1) * p3 / (w[2] - p3);
  const auto across_1 = [](double v) { return Crossing{1, {v, 0, 1 - v}}; };
  const auto across_2 = [](double v) { return Crossing{2, {v, 1 - v, 0}}; };
  if (w[0] < 0) {
    const double t = w[1] >= 0 && c3 > 1 ? 1 : c3;
    if (t >= 0 && t <= 1) return {3, {0, 1 - t, t}};
    if (t > 1) return across_1(std::max(c1, 0.0));
    return across_2(std::max(c1b, 0.0));
  }
  if (w[1] < 0) {
    const double t = std::max(w[2] >= 0 && c1 > 1 ? 1 : c1, 0.0);
    if (t <= 1) return across_1(t);
    return across_2(std::max(c1b, 0.0));
  }
  if (w[2] < 0) return across_2(c1b);
  return {};
}

/// Weights within `e` of an edge: moved onto the edge, which becomes the cursor's edge hit, when
/// they are well away from its ends; else the vertex they are near. None while well inside.
int snap_to_edge(TinCursor& c, Weights& w, double e) {
  const double wide = 100 * e;
  const auto [w1, w2, w3] = w;
  if (w1 > e && w3 > e && w2 > e) return -1;
  if (w1 > e && w3 > e) {
    if (w3 >= wide && 1 - w3 >= wide) {
      c.edge_hit = 1;
      w = {1 - w3, 0, w3};
      return -1;
    }
    return w3 >= wide ? 2 : 0;
  }
  if (w1 > e) {
    if (w2 >= wide && 1 - w2 >= wide) {
      c.edge_hit = 2;
      w = {1 - w2, w2, 0};
      return -1;
    }
    return w2 >= wide ? 1 : 0;
  }
  if (w3 <= e || w2 <= e) return w3 > e ? 2 : 1;
  if (w2 >= wide && 1 - w2 >= wide) {
    c.edge_hit = 3;
    w = {0, w2, 1 - w2};
    return -1;
  }
  return w2 >= wide ? 1 : 2;
}

/// The target lies in this triangle: on a node, on an edge or inside.
void classify_inside(TinCursor& c, Weights w) {
  const double e = c.tolerance[0];
  c.start_request = 0;
  refresh_mask(c);
  c.outside = c.masked;
  c.exit_edge = 0;
  c.vertex_hit = 0;
  c.edge_hit = 0;
  const int vertex = snap_to_edge(c, w, e);
  c.target_weights = w;
  c.position = w;
  if (vertex >= 0) settle_on_node(c, vertex);
}

/// Settles a walk that keeps returning on the edge it crosses.
void resolve_edge_hit(TinCursor& c, int edge) {
  constexpr std::array<std::array<int, 2>, 3> ends{{{0, 2}, {0, 1}, {1, 2}}};
  const Point a = c.xy[ends[edge - 1][0]];
  const Point b = c.xy[ends[edge - 1][1]];
  const Point& p = c.target;
  const double bx = b[0] - a[0], by = b[1] - a[1];
  const double px = p[0] - a[0], py = p[1] - a[1];
  const double qx = b[0] - p[0], qy = b[1] - p[1];
  const double d = std::hypot(bx, by);
  const double pa = std::hypot(px, py), bp = std::hypot(qx, qy);
  if (d > 0 && pa > 0 && bp > 0 && (px * qx + py * qy) / (pa * bp) < 0.999999) {
    WARN("False Edge1-Hit: (u,v,w)=(%1%,%2%,%3%), d = %4%", Decimals{(bx * px + by * py) / d, 24},
         Decimals{(bx * qx + by * qy) / d, 24}, Decimals{(bx * py - by * px) / d, 24},
         Decimals{d, 24});
  }
  const Weights& w = c.target_weights;
  const double e = c.tolerance[0];
  if (w[0] >= 1 - e) {
    settle_on_node(c, 0);
  } else if (w[2] >= 1 - e) {
    settle_on_node(c, 2);
  } else if (w[1] >= 1 - e) {
    settle_on_node(c, 1);
  } else {
    c.position = w;
    c.edge_hit = edge;
    c.vertex_hit = 0;
  }
  c.start_request = 0;
}

std::array<double, 3> hook_order(const Weights& w) { return {w[0], w[2], w[1]}; }
Weights from_hook_order(const std::array<double, 3>& w) { return {w[0], w[2], w[1]}; }

/// Where one step of the walk has come.
struct Stepped {
  std::int32_t result = 0;  ///< The edge crossed, negated, or 0.
  int new_entry = 0;        ///< The edge the walk enters the next triangle by.
  Weights reached{};        ///< The weights of the point reached in this triangle.
};

/// The target is node `exact` of this triangle.
void step_onto_node(TinCursor& c, int exact, Stepped& s, int& passed_node) {
  settle_on_node(c, exact);
  c.start_request = 0;
  c.entry_edge = 0;
  s.new_entry = 0;
  refresh_mask(c);
  c.outside = c.masked && !TIN_VertexInData(c, exact + 1);
  s.reached = c.position;
  passed_node = c.vertex_hit;
}

/// The walk leaves the triangulation across edge `k`.
void step_off_edge(TinCursor& c, int k, const Weights& w, const Crossing& crossing, double e,
                   Stepped& s) {
  refresh_mask(c);
  c.exit_edge = k;
  c.edge_hit = w[opposite(k)] >= -e ? k : 0;
  c.outside = true;
  c.position = crossing.exit;
  c.start_request = 0;
  s.new_entry = 0;
  c.vertex_hit = 0;
}

/// The walk crosses edge `k` into triangle `next`, on a node of it when the crossing is that
/// close to an end of the edge; a walk that keeps returning settles on the edge.
void step_across(TinCursor& c, const Crossing& crossing, const EdgeRef& next, double e, Stepped& s,
                 int& pingpong, int& passed_node) {
  const int k = crossing.edge;
  s.result = -k;
  s.new_entry = next.edge;
  c.start_request = next.triangle;
  const int j = next.edge;
  Weights carried{};
  const double from_start = crossing.exit[start_of(k)];
  const double from_end = crossing.exit[end_of(k)];
  carried[end_of(j)] = from_start;
  carried[start_of(j)] = from_end;
  c.vertex_hit = 0;
  if (from_start <= e || from_end <= e) {
    const bool on_end = from_start <= e;
    carried = {};
    const int there = on_end ? start_of(j) : end_of(j);
    carried[there] = 1;
    c.vertex_hit = there + 1;
    passed_node = (on_end ? end_of(k) : start_of(k)) + 1;
  }
  c.position = carried;
  if (c.start_request == c.previous && ++pingpong >= 3) {
    refresh_mask(c);
    if (pingpong > 3 || !c.masked) {
      resolve_edge_hit(c, k);
      s.result = 0;
      s.new_entry = c.entry_edge;
      s.reached = c.position;
    }
  }
}

/// The target is not a node of this triangle: it lies inside, or the walk leaves by an edge.
void step_toward(TinCursor& c, int previous_hit, Stepped& s, int& pingpong, int& passed_node) {
  Weights w = cursor_weights(c, c.target);
  const double e = c.tolerance[0];
  correct(w, e);
  c.target_weights = w;
  const Crossing crossing = choose_edge(c, w, previous_hit);
  if (crossing.edge == 0) {
    classify_inside(c, w);
    s.new_entry = c.edge_hit;
    s.reached = c.position;
    passed_node = c.vertex_hit;
    return;
  }
  const int k = crossing.edge;
  const EdgeRef next = TIN_NeighborType(*c.tin, c.current, k, c.last_kind);
  s.reached = crossing.exit;
  passed_node = 0;
  if (next.triangle <= 0) {
    step_off_edge(c, k, w, crossing, e, s);
  } else {
    step_across(c, crossing, next, e, s, pingpong, passed_node);
  }
}

/// One step of the walk; the result stays negative while a crossing is pending.
std::int32_t step(TinCursor& c, int& pingpong, int& passed_node) {
  const int previous_hit = c.vertex_hit;
  c.previous = c.current;
  if (c.start_request != 0) load_triangle(c);
  Stepped s{.new_entry = c.entry_edge};
  int exact = -1;
  for (const int node : {0, 2, 1}) {
    if (exact < 0 && c.target == c.xy[node]) exact = node;
  }
  if (exact >= 0) {
    step_onto_node(c, exact, s, passed_node);
  } else {
    step_toward(c, previous_hit, s, pingpong, passed_node);
  }
  if (c.edge_hook) {
    auto weights = hook_order(s.reached);
    const bool crossing = s.result < 0;
    c.edge_hook(c, s.result, weights, previous_hit, passed_node);
    if (s.result == 0 && crossing) return 0;
    if (!crossing) c.position = from_hook_order(weights);
  }
  c.entry_edge = s.new_entry;
  return s.result;
}

void finish_move(TinCursor& c) {
  TinEnvironment& tin = *c.tin;
  if (c.edge_hit != 0 && c.outside) {
    const EdgeRef across = TIN_Neighbor(tin, c.current, c.edge_hit);
    if (across.triangle > 0) c.outside = !TIN_InDataArea(tin, across.triangle);
  }
  refresh_cursor_nodes(c);
}

/// Turns about node `k` of the cursor's triangle looking for a triangle of the data area.
bool turn_finds_data(TinEnvironment& tin, EdgeRef at, const std::array<int, 4>& step,
                     std::int32_t start, bool& closed) {
  const std::int64_t most = 3 * static_cast<std::int64_t>(tin.triangles) + 3;
  for (std::int64_t turns = 0; turns <= most; ++turns) {
    const EdgeRef next = TIN_Neighbor(tin, at.triangle, at.edge);
    if (next.triangle <= 0) return false;
    if (TIN_InDataArea(tin, next.triangle)) return true;
    if (next.triangle == start) {
      closed = true;
      return false;
    }
    at = {next.triangle, step[next.edge]};
  }
  FATAL("The triangles about a node of TIN %1% do not close: their neighbours do not match",
        tin.path);
}

TinCursor& cell_at(TinBattery& battery, std::size_t index) { return battery.cells.at(index); }

/// The triangle that holds `point` well inside, found by walking from triangle `from` across the
/// edge beyond which the point lies farthest. None when the point lies within `margin` (of the
/// weights) of an edge or a node, where the way a walk comes decides which triangle takes it, and
/// none when this walk meets a triangle that is not clockwise, leaves the TIN or goes on long:
/// this walk only saves a cursor's walk, which then goes its own way.
std::optional<std::int32_t> triangle_well_around(TinEnvironment& tin, std::int32_t from,
                                                 Point point, double margin) {
  // The edge opposite each node: 3, 1 and 2.
  constexpr std::array<int, 3> edge_opposite{3, 1, 2};
  constexpr int most_steps = 256;
  TinCursor probe = TIN_NewCursor(tin);
  std::int32_t t = from;
  for (int steps = 0; steps < most_steps && t > 0 && t <= tin.triangles; ++steps) {
    if (!read_triangle(probe, t)) return std::nullopt;
    const Weights w = cursor_weights(probe, point);
    const auto lowest = static_cast<std::size_t>(std::ranges::min_element(w) - w.begin());
    if (w[lowest] > margin) return t;
    if (w[lowest] >= -margin) return std::nullopt;
    t = TIN_Neighbor(tin, t, edge_opposite[lowest]).triangle;
  }
  return std::nullopt;
}

/// Whether `cursor` stands inside the TIN within `reach` of `point`, where its last walk ended.
bool stands_near(const TinCursor& cursor, Point point, double reach) {
  return cursor.current > 0 && !cursor.outside && cursor.start_request == 0 &&
         std::fabs(cursor.target[0] - point[0]) <= reach &&
         std::fabs(cursor.target[1] - point[1]) <= reach;
}

/// A cell's cursor that stands far from `point`, as each does before its first walk in a TIN that
/// has grown since the battery was filled, would walk there across the TIN, every step a triangle
/// read from far away. It starts instead in the triangle that holds the point, found by walking
/// from where a cursor of a cell about the point's cell stands (the nearer cells first, until one
/// such walk finds it), when the point lies well inside it: any walk that reaches that triangle
/// stops there with the same weights, so that the cursor ends as its own walk would. Near an edge
/// or a node its own walk decides, as before.
void start_near(TinBattery& b, TinCursor& cursor, Point point) {
  if (cursor.edge_hook || cursor.pre_move || cursor.post_move) return;
  if (cursor.start_request != 0 && cursor.start_request != cursor.current) return;
  const double cell = std::max(1 / b.x_scale, 1 / b.y_scale);
  if (stands_near(cursor, point, 2 * cell)) return;
  const auto index = static_cast<std::int64_t>(&cursor - b.cells.data());
  if (index < 0 || index >= std::int64_t{b.rows} * b.columns) return;
  const std::int64_t row = index % b.rows;
  const std::int64_t column = index / b.rows;
  for (std::int64_t ring = 1; ring <= 2; ++ring) {
    for (std::int64_t c = std::max<std::int64_t>(column - ring, 0);
         c <= std::min<std::int64_t>(column + ring, b.columns - 1); ++c) {
      for (std::int64_t r = std::max<std::int64_t>(row - ring, 0);
           r <= std::min<std::int64_t>(row + ring, b.rows - 1); ++r) {
        if (std::max(std::abs(c - column), std::abs(r - row)) != ring) continue;
        const TinCursor& other = cell_at(b, static_cast<std::size_t>(r + c * b.rows));
        if (!stands_near(other, point, (ring + 1) * cell)) continue;
        if (const auto found = triangle_well_around(*cursor.tin, other.current, point,
                                                    100 * cursor.tolerance[0])) {
          cursor.start_request = *found;
          return;
        }
      }
    }
  }
}

bool is_finite(std::array<double, 2> point) {
  return std::isfinite(point[0]) && std::isfinite(point[1]);
}

/// A point that is not finite is in no triangle. The cursor is not walked, so the next walk
/// starts again from the triangle it stood in, at the place where it stood.
void stand_nowhere(TinCursor& c) {
  if (c.start_request == 0 && c.current > 0) c.start_request = c.current;
  c.current = 0;
  c.vertex_hit = 0;
  c.edge_hit = 0;
  c.exit_edge = 0;
  c.outside = true;
}

}  // namespace

TinCursor TIN_NewCursor(TinEnvironment& tin) {
  TinCursor cursor;
  cursor.tin = &tin;
  return cursor;
}

std::int32_t TIN_MoveCursor(TinCursor& c, std::array<double, 2> target) {
  if (!is_finite(target)) {
    stand_nowhere(c);
    return 0;
  }
  c.target = target;
  if (c.pre_move) c.pre_move(c);
  c.edge_hit = 0;
  c.exit_edge = 0;
  if (c.reload && c.start_request == 0) c.start_request = c.current;
  if (c.start_request != 0) c.current = -99;
  std::int32_t result = -9;
  int pingpong = 0;
  // Every step enters a triangle not yet left by this walk or stops: the bound only guards
  // against neighbour records that do not match.
  const std::int64_t most = 3 * static_cast<std::int64_t>(c.tin->triangles) + 16;
  for (std::int64_t steps = 0; result < 0; ++steps) {
    if (steps > most) {
      FATAL("The walk to (%1%, %2%) in TIN %3% does not end: its neighbours do not match",
            target[0], target[1], c.tin->path);
    }
    int passed_node = 0;
    result = step(c, pingpong, passed_node);
  }
  finish_move(c);
  if (c.post_move) c.post_move(c);
  return result;
}

TinCursor& TIN_LocateMain(TinEnvironment& tin, std::array<double, 2> point) {
  if (!tin.main_cursor) tin.main_cursor = TIN_NewCursor(tin);
  static_cast<void>(TIN_MoveCursor(*tin.main_cursor, point));
  return *tin.main_cursor;
}

TinCursor& TIN_LocateBattery(TinEnvironment& tin, std::array<double, 2> point) {
  if (!tin.battery || !is_finite(point)) return TIN_LocateMain(tin, point);
  TinCursor& cursor = TIN_BatteryCell(*tin.battery, point);
  start_near(*tin.battery, cursor, point);
  static_cast<void>(TIN_MoveCursor(cursor, point));
  return cursor;
}

TinCursor& TIN_Locate(TinEnvironment& tin, std::array<double, 2> point) {
  return tin.locate == LocateSlot::battery ? TIN_LocateBattery(tin, point)
                                           : TIN_LocateMain(tin, point);
}

TinCursor& TIN_BatteryCell(TinBattery& b, std::array<double, 2> point) {
  const double dx = point[0] - b.x_origin;
  const double dy = point[1] - b.y_origin;
  const int band = dy < 0 ? 0 : dy > b.height ? 2 : 1;
  if (dx < 0) return cell_at(b, b.outer(1 + band));
  if (dx > b.width) return cell_at(b, b.outer(6 + band));
  if (band != 1) return cell_at(b, b.outer(band == 0 ? 4 : 5));
  const auto row = std::min<std::int64_t>(static_cast<std::int64_t>(dy * b.y_scale), b.rows - 1);
  const auto column =
      std::min<std::int64_t>(static_cast<std::int64_t>(dx * b.x_scale), b.columns - 1);
  return cell_at(b, static_cast<std::size_t>(row + column * b.rows));
}

TinCursor& TIN_MoveLineCursor(TinEnvironment& tin, std::array<double, 2> home,
                              std::array<double, 2> target) {
  if (!tin.line_cursor) tin.line_cursor = TIN_NewCursor(tin);
  tin.line_cursor->home = home;
  static_cast<void>(TIN_MoveCursor(*tin.line_cursor, target));
  return *tin.line_cursor;
}

void TIN_SetLineHooks(TinEnvironment& tin, CursorHooks hooks) {
  if (!tin.line_cursor) tin.line_cursor = TIN_NewCursor(tin);
  tin.line_cursor->pre_move = std::move(hooks.pre_move);
  tin.line_cursor->edge_hook = std::move(hooks.edge);
  tin.line_cursor->post_move = std::move(hooks.post_move);
}

CursorHooks TIN_TakeLineHooks(TinEnvironment& tin) {
  if (!tin.line_cursor) return {};
  TinCursor& c = *tin.line_cursor;
  return {std::exchange(c.pre_move, {}), std::exchange(c.edge_hook, {}),
          std::exchange(c.post_move, {})};
}

namespace {

/// Marks for reloading the battery cells that stand on triangle `a` or `b`: those over `box` and
/// the outer ones.
void invalidate_battery(TinBattery& t, const std::array<double, 4>& box, std::int32_t a,
                        std::int32_t b) {
  const auto touch = [&](TinCursor& c) {
    if (c.current == a || c.current == b) c.reload = true;
  };
  const double x0 = box[0] - t.x_origin, y0 = box[1] - t.y_origin;
  const double x1 = box[2] - t.x_origin, y1 = box[3] - t.y_origin;
  if (x1 > 0 && y1 > 0 && x0 < t.width && y0 < t.height) {
    const auto first = [](double d, double scale) {
      return d <= 0 ? std::int64_t{0} : static_cast<std::int64_t>(d * scale);
    };
    const auto last = [](double d, double size, double scale, std::int32_t count) {
      return d >= size ? std::int64_t{count} - 1
                       : std::min<std::int64_t>(static_cast<std::int64_t>(d * scale), count - 1);
    };
    for (auto col = first(x0, t.x_scale); col <= last(x1, t.width, t.x_scale, t.columns); ++col) {
      for (auto row = first(y0, t.y_scale); row <= last(y1, t.height, t.y_scale, t.rows); ++row)
        touch(cell_at(t, static_cast<std::size_t>(row + col * t.rows)));
    }
  }
  for (int outer = 1; outer <= 8; ++outer)
    touch(cell_at(t, t.outer(outer)));
}

}  // namespace

void TIN_InvalidateCursors(TinEnvironment& tin, const std::array<double, 4>& box, std::int32_t a,
                           std::int32_t b) {
  if (tin.battery) invalidate_battery(*tin.battery, box, a, b);
  if (tin.main_cursor) {
    TinCursor& c = *tin.main_cursor;
    if (c.current == a || c.current == b) c.reload = true;
  }
  if (tin.line_cursor && (tin.line_cursor->current == a || tin.line_cursor->current == b)) {
    TinCursor& line = *tin.line_cursor;
    line.reload = true;
    line.position = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    CursorHooks hooks = TIN_TakeLineHooks(tin);
    static_cast<void>(TIN_MoveCursor(line, line.target));
    TIN_SetLineHooks(tin, std::move(hooks));
  }
}

void settle_on_node(TinCursor& c, int node) {
  c.vertex_hit = node + 1;
  c.edge_hit = 0;
  c.target_weights = {};
  c.target_weights[node] = 1;
  c.position = c.target_weights;
  c.target = c.xy[node];
}

void refresh_cursor_nodes(TinCursor& c) {
  if (!c.loaded) return;
  TinEnvironment& tin = *c.tin;
  c.loaded = false;
  c.no_data_node = false;
  c.reload = false;
  for (int i = 0; i < 3; ++i) {
    static_cast<void>(TIN_GetNodeZ(tin, c.nodes[i], c.z[i]));
    c.no_data_node = c.no_data_node || TIN_IsNoData(tin, c.z[i]);
    const auto [x, y] = c.xy[i];
    c.reload = c.reload || x < c.box[0] || x > c.box[2] || y < c.box[1] || y > c.box[3];
  }
}

void mark_cursors_standing_on(TinEnvironment& tin, std::int32_t a, std::int32_t b) {
  for (auto* cursor : {&tin.main_cursor, &tin.line_cursor}) {
    if (*cursor && ((*cursor)->current == a || (*cursor)->current == b)) (*cursor)->reload = true;
  }
}

void TIN_InvalidateAllCursors(TinEnvironment& tin) {
  if (tin.battery) {
    for (TinCursor& cell : tin.battery->cells)
      cell.reload = true;
  }
  for (auto* cursor : {&tin.main_cursor, &tin.line_cursor}) {
    if (*cursor) (*cursor)->reload = true;
  }
}

bool TIN_VertexInData(TinCursor& cursor, int k) {
  if (!cursor.masked) return true;
  TinEnvironment& tin = *cursor.tin;
  bool closed = false;
  if (turn_finds_data(tin, {cursor.current, k}, previous_edge, cursor.current, closed)) return true;
  if (closed) return false;
  return turn_finds_data(tin, {cursor.current, next_edge[k]}, next_edge, cursor.current, closed);
}

float TIN_CursorZ(TinCursor& c) {
  const float none = TIN_NoData(*c.tin);
  if (c.outside) return none;
  if (c.no_data_node) return c.last_z = none;
  const auto& w = c.target_weights;
  c.last_z = static_cast<float>(w[0] * c.z[0] + w[1] * c.z[1] + w[2] * c.z[2]);
  return c.last_z;
}

void TIN_SnapToVertex(TinCursor& c) {
  const double tolerance = std::get<double>(TIN_GetProperty(*c.tin, Property::tolerance));
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(c.xy[i][0] - c.target[0]) < tolerance &&
        std::fabs(c.xy[i][1] - c.target[1]) < tolerance) {
      c.vertex_hit = i + 1;
      return;
    }
  }
}

void stop_hook(TinCursor&, std::int32_t& result, std::array<double, 3>&, int, int&) { result = 0; }

std::int32_t TIN_CreateBattery(TinEnvironment& tin) {
  const double dx = tin.extent[2] - tin.extent[0];
  const double dy = tin.extent[3] - tin.extent[1];
  if (!(dx > 0) || !(dy > 0)) {  // Not a number is no size either.
    if (tin.triangles < 1) return 0;
    MESRTN("TIN_CreateBattery");
    NONFTL("Invalid Tin-Box");
    return -2;
  }
  tin.battery.reset();
  if (tin.battery_cells < 1) tin.battery_cells = 9;
  const double n = tin.battery_cells;
  // Cells along the longer side, at most n even when the sides' ratio overflows: then at most n.
  const auto along = [n](double ratio) {
    const double v = std::trunc(std::sqrt(n * ratio) + 0.5);
    return static_cast<std::int32_t>(std::isfinite(v) ? std::clamp(v, 1.0, n) : n);
  };
  const auto nearest = [](double v) {
    return std::max(static_cast<std::int32_t>(std::trunc(v + 0.5)), 1);
  };
  TinBattery b;
  if (dy <= dx) {
    b.columns = along(dx / dy);
    b.rows = nearest(n / b.columns);
  } else {
    b.rows = along(dy / dx);
    b.columns = nearest(n / b.rows);
  }
  tin.locate = LocateSlot::main;
  try {
    b.cells.assign(static_cast<std::size_t>(b.columns) * static_cast<std::size_t>(b.rows) + 8,
                   TIN_NewCursor(tin));
  } catch (const std::bad_alloc&) {
    return -3;
  }
  b.width = 1.1 * dx;
  b.height = 1.1 * dy;
  b.x_origin = tin.extent[0] - 0.05 * b.width;
  b.y_origin = tin.extent[1] - 0.05 * b.height;
  b.x_scale = b.columns / b.width;
  b.y_scale = b.rows / b.height;
  tin.battery = std::move(b);
  tin.locate = LocateSlot::battery;
  return 0;
}

std::int32_t TIN_FillBattery(TinEnvironment& tin) {
  if (!tin.battery) return -1;
  TinBattery& b = *tin.battery;
  const double cw = 1 / b.x_scale;
  const double ch = 1 / b.y_scale;
  std::int32_t previous =
      TIN_Locate(tin, {b.x_origin + b.width / 2, b.y_origin + b.height / 2}).current;
  for (std::int32_t col = 0; col < b.columns; ++col) {
    for (std::int32_t row = 0; row < b.rows; ++row) {
      TinCursor& cell =
          cell_at(b, static_cast<std::size_t>(row) +
                         static_cast<std::size_t>(col) * static_cast<std::size_t>(b.rows));
      cell.box = {b.x_origin + col * cw, b.y_origin + row * ch, b.x_origin + (col + 1) * cw,
                  b.y_origin + (row + 1) * ch};
      cell.reload = false;
    }
  }
  // A serpentine order, so that each cell starts from its neighbour's triangle.
  for (std::int32_t col = 0; col < b.columns; ++col) {
    for (std::int32_t i = 0; i < b.rows; ++i) {
      const std::int32_t row = col % 2 == 0 ? i : b.rows - 1 - i;
      TinCursor& cell =
          cell_at(b, static_cast<std::size_t>(row) +
                         static_cast<std::size_t>(col) * static_cast<std::size_t>(b.rows));
      cell.start_request = previous;
      previous =
          TIN_LocateBattery(tin, {b.x_origin + (col + 0.5) * cw, b.y_origin + (row + 0.5) * ch})
              .current;
    }
  }
  return 0;
}

std::int32_t TIN_LocateInto(TinCursor* cursor) {
  if (!cursor) return -1;
  const TinCursor& found = TIN_Locate(*cursor->tin, cursor->home);
  TinCursor& c = *cursor;
  c.current = found.current;
  c.start_request = found.start_request;
  c.area = found.area;
  c.xy = found.xy;
  c.coefficients = found.coefficients;
  c.target_weights = found.target_weights;
  c.position = found.position;
  c.z = found.z;
  c.nodes = found.nodes;
  c.exit_edge = found.exit_edge;
  c.vertex_hit = found.vertex_hit;
  c.edge_hit = found.edge_hit;
  c.entry_edge = found.entry_edge;
  c.masked = found.masked;
  c.outside = found.outside;
  c.loaded = false;
  c.reload = false;
  return 0;
}

}  // namespace zor::tin
