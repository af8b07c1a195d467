#include "cgm/core/polygon_sets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <ranges>

#include "cgm/core/points.h"

namespace zor::cgm {
namespace {

constexpr float flat = 0.00001F;
constexpr float not_computed = -1e10F;

bool near(float a, float b) { return std::fabs(a - b) <= flat; }

using Sweep = cgx_sweep;

void collect_edges(Sweep& sweep, std::span<const Point> points, std::span<const int> flags) {
  sweep.pending.clear();
  std::size_t first = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool closes = (!flags.empty() && flags[i] > 1) || i + 1 == points.size();
    const Point a = points[i];
    const Point b = closes ? points[first] : points[i + 1];
    if (closes) first = i + 1;
    if (std::fabs(a.y - b.y) < flat) continue;
    sweep.pending.push_back(a.y < b.y ? Sweep::Edge{a, b} : Sweep::Edge{b, a});
  }
  std::stable_sort(sweep.pending.begin(), sweep.pending.end(),
                   [](const auto& a, const auto& b) { return a.lower.y < b.lower.y; });
}

// The height at which two active edges cross, when they cross inside both.
void record_crossing(Sweep& sweep, const Sweep::ActiveEdge& a, const Sweep::ActiveEdge& b) {
  const float p = a.slope;
  const float q = b.slope;
  if (nearly_equal(p, q)) return;
  const float y = (p * a.lower.y - a.lower.x - q * b.lower.y + b.lower.x) / (p - q);
  if (!(y > a.lower.y && y < a.upper.y && y > b.lower.y && y < b.upper.y)) return;
  const float x = (y - a.lower.y) * p + a.lower.x;
  auto within = [x](const Sweep::ActiveEdge& e) {
    return x >= std::min(e.lower.x, e.upper.x) && x <= std::max(e.lower.x, e.upper.x);
  };
  if (!within(a) || !within(b)) return;
  sweep.events.insert(std::upper_bound(sweep.events.begin(), sweep.events.end(), y), y);
}

// Orders the active edges by x at the band's bottom, ties within the flatness by x at the top.
// The order changes little from band to band, so an insertion sort keeps it in about one pass.
void order_by_band(std::vector<Sweep::ActiveEdge>& active) {
  auto before = [](const Sweep::ActiveEdge& a, const Sweep::ActiveEdge& b) {
    if (std::fabs(a.bottom - b.bottom) <= flat) return a.top < b.top;
    return a.bottom < b.bottom;
  };
  for (std::size_t i = 1; i < active.size(); ++i) {
    if (!before(active[i], active[i - 1])) continue;
    const auto moving = active[i];
    std::size_t j = i;
    for (; j > 0 && before(moving, active[j - 1]); --j)
      active[j] = active[j - 1];
    active[j] = moving;
  }
}

Sweep::ActiveEdge activated(const Sweep::Edge& edge) {
  return {edge.lower, edge.upper, (edge.upper.x - edge.lower.x) / (edge.upper.y - edge.lower.y),
          not_computed, not_computed};
}

// The crossings of the edges from `first_new` on with every other active edge. Edges whose
// x ranges do not overlap cannot cross, so the pairs are found by sweeping the ranges in x.
void record_new_crossings(Sweep& sweep, std::size_t first_new) {
  auto& order = sweep.order;
  order.clear();
  for (std::size_t i = 0; i < sweep.active.size(); ++i) {
    const auto& e = sweep.active[i];
    order.push_back({std::min(e.lower.x, e.upper.x), std::max(e.lower.x, e.upper.x), i});
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.low < b.low; });
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::size_t j = i + 1; j < order.size() && order[j].low <= order[i].high; ++j) {
      const std::size_t a = order[i].edge;
      const std::size_t b = order[j].edge;
      if (a < first_new && b < first_new) continue;
      // The later of the two is the one activated, as in arrival order.
      record_crossing(sweep, sweep.active[std::max(a, b)], sweep.active[std::min(a, b)]);
    }
  }
}

Status flush(Sweep& sweep, const PolygonOutput& output) {
  Status status = Status::ok;
  for (std::size_t c = 0; c < sweep.chain_count && status == Status::ok; ++c) {
    auto& chain = sweep.chains[c];
    auto& out = sweep.output;
    out.clear();
    auto add = [&out](const Point& p) {
      if (!out.empty() && near(out.back().x, p.x) && near(out.back().y, p.y)) return;
      out.push_back(p);
    };
    for (const auto& p : std::views::reverse(chain.left))
      add(p);
    for (const auto& p : chain.right)
      add(p);
    if (!out.empty() && !(near(out.back().x, out.front().x) && near(out.back().y, out.front().y)))
      out.push_back(out.front());
    if (out.size() > 3) status = output(out);
  }
  sweep.chain_count = 0;
  return status;
}

// The band's trapezoids continue the chains when they match them one for one, else the chains
// are emitted and each trapezoid starts a chain of its own.
Status chain_band(Sweep& sweep, std::size_t point_limit, const PolygonOutput& output) {
  const auto& band = sweep.band;
  bool continues = sweep.chain_count != 0 && sweep.chain_count == band.size();
  if (continues) {
    const auto& first = sweep.chains[0];
    continues = sweep.chain_count * (first.left.size() + first.right.size() + 2) <= point_limit;
  }
  for (std::size_t i = 0; continues && i < band.size(); ++i) {
    const auto& chain = sweep.chains[i];
    const auto& t = band[i];
    const Point& top_left = chain.left.back();
    const Point& top_right = chain.right.back();
    continues = near(top_left.y, t.bottom) && near(top_left.x, t.left_bottom) &&
                near(top_right.x, t.right_bottom);
  }
  if (continues) {
    for (std::size_t i = 0; i < band.size(); ++i) {
      sweep.chains[i].left.push_back({band[i].left_top, band[i].top});
      sweep.chains[i].right.push_back({band[i].right_top, band[i].top});
    }
    return Status::ok;
  }
  if (const auto s = flush(sweep, output); s != Status::ok) return s;
  if (sweep.chains.size() < band.size()) sweep.chains.resize(band.size());
  for (std::size_t i = 0; i < band.size(); ++i) {
    auto& chain = sweep.chains[i];
    const auto& t = band[i];
    chain.left.assign({{t.left_bottom, t.bottom}, {t.left_top, t.top}});
    chain.right.assign({{t.right_bottom, t.bottom}, {t.right_top, t.top}});
  }
  sweep.chain_count = band.size();
  return Status::ok;
}

// The next height the sweep stops at above `c`: the lowest top of an active edge, crossing or
// bottom of an edge still to come; `starting` tells whether edges begin at `c`.
float next_height(const cgx_sweep& sweep, std::size_t next, float c, float maximum,
                  bool& starting) {
  float h = maximum;
  for (const auto& a : sweep.active)
    h = std::min(h, a.upper.y);
  if (!sweep.events.empty()) h = std::min(h, sweep.events.front());
  starting = false;
  for (std::size_t i = next; i < sweep.pending.size(); ++i) {
    const auto& e = sweep.pending[i];
    if (e.lower.y != c) return std::min(h, e.lower.y);
    starting = true;
    h = std::min(h, e.upper.y);
  }
  return h;
}

// The x of every active edge at the band's bottom `c` and top `h`.
void advance_edges(std::vector<cgx_sweep::ActiveEdge>& active, float c, float h) {
  for (auto& a : active) {
    if (a.bottom == not_computed && a.top == not_computed) {
      a.bottom = a.lower.x + (c - a.lower.y) * a.slope;
      a.top = a.lower.x + (h - a.lower.y) * a.slope;
    } else {
      a.bottom = a.top;
      a.top += a.slope * (h - c);
    }
  }
}

// The band from `c` to `h` as trapezoids between pairs of active edges, ordered across.
void make_band(cgx_sweep& sweep, float c, float h) {
  order_by_band(sweep.active);
  sweep.band.clear();
  for (std::size_t i = 0; i + 1 < sweep.active.size(); i += 2) {
    const auto& l = sweep.active[i];
    const auto& r = sweep.active[i + 1];
    sweep.band.push_back({c, h, l.bottom, l.top, r.top, r.bottom});
  }
}

Status decompose(Sweep& sweep, std::span<const Point> points, std::span<const int> flags,
                 std::size_t point_limit, const PolygonOutput& output) {
  collect_edges(sweep, points, flags);
  sweep.active.clear();
  sweep.events.clear();
  sweep.chain_count = 0;
  float maximum = -std::numeric_limits<float>::max();
  for (const auto& e : sweep.pending)
    maximum = std::max(maximum, e.upper.y);
  float c = sweep.pending.empty() ? points[0].y : sweep.pending.front().lower.y;
  std::size_t next = 0;
  while (!sweep.active.empty() || next < sweep.pending.size()) {
    bool starting = false;
    float h = next_height(sweep, next, c, maximum, starting);
    if (h == c) break;
    if (starting) {
      const std::size_t first_new = sweep.active.size();
      while (next < sweep.pending.size() && sweep.pending[next].lower.y < h)
        sweep.active.push_back(activated(sweep.pending[next++]));
      record_new_crossings(sweep, first_new);
      if (!sweep.events.empty()) h = std::min(h, sweep.events.front());
    }
    advance_edges(sweep.active, c, h);
    make_band(sweep, c, h);
    if (const auto s = chain_band(sweep, point_limit, output); s != Status::ok) return s;
    std::erase_if(sweep.active, [h](const auto& a) { return a.upper.y <= h; });
    sweep.events.erase(sweep.events.begin(),
                       std::upper_bound(sweep.events.begin(), sweep.events.end(), h));
    c = h;
  }
  return flush(sweep, output);
}

}  // namespace

Status cgx_fill_polygon_set(cgx_sweep& sweep, std::span<const Point> points,
                            std::span<const int> flags, std::size_t point_limit,
                            const PolygonOutput& output) {
  if (points.empty()) return Status::ok;
  // The working storage grows with the set; memory running short ends the fill, not the play.
  try {
    return decompose(sweep, points, flags, point_limit, output);
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

}  // namespace zor::cgm
