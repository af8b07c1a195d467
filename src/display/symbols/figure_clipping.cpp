#include "display/symbols/figure_clipping.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "display/kernel/fills.h"
#include "display/kernel/pen.h"
#include "display/kernel/polylines.h"
#include "platform/vkbase/messages.h"

namespace zor::symbols {
namespace {

constexpr double lowest_position = 0.000001;
constexpr double highest_position = 1.000001;
constexpr double parallel = 0.000001;
constexpr double shortest_run = 0.00001;
/// Outlines of fewer points are one ring.
constexpr std::size_t least_ringed_outline = 10;
/// Repeated vertices closer than this along the outline are not loops.
constexpr std::size_t least_loop = 4;

struct Box {
  float xmin = std::numeric_limits<float>::max();
  float ymin = std::numeric_limits<float>::max();
  float xmax = std::numeric_limits<float>::lowest();
  float ymax = std::numeric_limits<float>::lowest();

  void take(float x, float y) {
    xmin = std::min(xmin, x), xmax = std::max(xmax, x);
    ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  }
  /// Overlap with positive extent, so that a box touching only along a side does not count.
  [[nodiscard]] bool overlaps(const Box& other) const {
    return xmin < other.xmax && other.xmin < xmax && ymin < other.ymax && other.ymin < ymax;
  }
};

Box segment_box(float x0, float y0, float x1, float y1) {
  Box box;
  box.take(x0, y0);
  box.take(x1, y1);
  return box;
}

/// Draws a run of the clipped polyline: a move to its first point, then the polyline, in the
/// pieces the polyline primitive takes.
void draw_run(const std::vector<float>& x, const std::vector<float>& y) {
  if (x.size() < 2) return;
  if (x.size() == 2 && std::hypot(x[1] - x[0], y[1] - y[0]) <= shortest_run) return;
  drawing::MOVE(x[0], y[0]);
  for (std::size_t first = 0; first < x.size(); first += drawing::most_poly_points) {
    const std::size_t n = std::min(drawing::most_poly_points, x.size() - first);
    drawing::POLY(std::span(x).subspan(first, n), std::span(y).subspan(first, n));
  }
}

// ---- The outline clip.

/// A closed ring without its closing point; the region lies on the right of its direction.
struct Ring {
  std::vector<float> x;
  std::vector<float> y;

  [[nodiscard]] std::size_t size() const { return x.size(); }
  [[nodiscard]] double area() const {
    double twice = 0;
    for (std::size_t i = 0, j = size() - 1; i < size(); j = i++)
      twice += static_cast<double>(x[j]) * y[i] - static_cast<double>(x[i]) * y[j];
    return twice / 2;
  }
  [[nodiscard]] bool contains(float px, float py) const {
    bool inside = false;
    for (std::size_t i = 0, j = size() - 1; i < size(); j = i++) {
      if (EDGE_RayIntersects(x[j], y[j], x[i], y[i], px, py)) inside = !inside;
    }
    return inside;
  }
  void reverse() {
    std::ranges::reverse(x);
    std::ranges::reverse(y);
  }
};

/// Points first..last as a ring, its closing repeat dropped; fewer than 3 points give none.
std::optional<Ring> ring_of(std::span<const float> x, std::span<const float> y, std::size_t first,
                            std::size_t last) {
  Ring ring;
  for (std::size_t i = first; i <= last && i < x.size() && i < y.size(); ++i) {
    ring.x.push_back(x[i]);
    ring.y.push_back(y[i]);
  }
  if (ring.size() > 1 && ring.x.back() == ring.x.front() && ring.y.back() == ring.y.front()) {
    ring.x.pop_back();
    ring.y.pop_back();
  }
  if (ring.size() < 3) return std::nullopt;
  return ring;
}

/// Whether the point lies inside the region of the rings, by the odd-even rule.
bool region_contains(const std::vector<Ring>& rings, float px, float py) {
  bool inside = false;
  for (const Ring& ring : rings) {
    if (ring.contains(px, py)) inside = !inside;
  }
  return inside;
}

/// Turns every ring so that the region lies on its right: clockwise when it lies inside an even
/// number of the others, counter-clockwise when it is a hole.
void orient(std::vector<Ring>& rings) {
  for (std::size_t i = 0; i < rings.size(); ++i) {
    int depth = 0;
    for (std::size_t j = 0; j < rings.size(); ++j) {
      if (j != i && rings[j].contains(rings[i].x[0], rings[i].y[0])) ++depth;
    }
    const bool clockwise = rings[i].area() < 0;
    if (clockwise != (depth % 2 == 0)) rings[i].reverse();
  }
}

struct Loop {
  std::size_t first = 0;
  std::size_t last = 0;
};

/// The loops of the outline: each vertex with a later repeat at least four places on. A vertex
/// counts only its first repeat.
std::vector<Loop> loops_of(const PointList& outline) {
  std::vector<Loop> loops;
  const std::size_t m = outline.size() - 1;
  for (std::size_t i = 0; i + least_loop < m; ++i) {
    for (std::size_t j = i + least_loop; j <= m; ++j) {
      if (outline.x[j] == outline.x[i] && outline.y[j] == outline.y[i]) {
        loops.push_back({i, j});
        break;
      }
    }
  }
  return loops;
}

/// The outline turned so that its loops follow one another from the anchor: point k of the copy
/// is point k - s, cyclically over its m distinct points, then the first again.
PointList rotated(const PointList& outline, std::size_t s) {
  const std::size_t m = outline.size() - 1;
  PointList copy;
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t from = (k + m - s % m) % m;
    XY_Insert(copy, outline.x[from], outline.y[from]);
  }
  XY_Insert(copy, copy.x[0], copy.y[0]);
  return copy;
}

/// The rings of an outline joined at its anchor: the first from the anchor to its first return,
/// each further one between two returns.
std::vector<Ring> outline_rings(const PointList& outline) {
  std::vector<Ring> rings;
  const auto add = [&](std::size_t first, std::size_t last) {
    if (auto ring = ring_of(outline.x, outline.y, first, last)) rings.push_back(std::move(*ring));
  };
  if (outline.size() < least_ringed_outline) {
    add(0, outline.size() - 1);
    return rings;
  }
  std::size_t start = 0;
  bool first_ring = true;
  for (std::size_t j = 1; j < outline.size(); ++j) {
    const bool anchor = outline.x[j] == outline.x[0] && outline.y[j] == outline.y[0];
    if (!anchor || j < start + 3) continue;
    add(start, first_ring ? j : j - 1);
    first_ring = false;
    start = j + 1;
  }
  if (start < outline.size()) add(start, outline.size() - 1);
  return rings;
}

/// Where a clip ring meets an outline ring: the point, the rings and the positions along them
/// (edge index plus the position along the edge), and whether the clip ring enters the outline.
struct Meeting {
  float x = 0;
  float y = 0;
  std::size_t clip_ring = 0;
  std::size_t outline_ring = 0;
  double clip_position = 0;
  double outline_position = 0;
  bool entry = false;
  std::size_t next_on_clip = 0;
  std::size_t next_on_outline = 0;
};

std::vector<Meeting> meetings_of(const std::vector<Ring>& clip, const std::vector<Ring>& outline,
                                 const Box& outline_box) {
  std::vector<Meeting> found;
  for (std::size_t c = 0; c < clip.size(); ++c) {
    const Ring& cr = clip[c];
    for (std::size_t i = 0; i < cr.size(); ++i) {
      const std::size_t i1 = (i + 1) % cr.size();
      const std::array<float, 4> edge{cr.x[i], cr.y[i], cr.x[i1], cr.y[i1]};
      if (!segment_box(edge[0], edge[1], edge[2], edge[3]).overlaps(outline_box)) continue;
      for (std::size_t o = 0; o < outline.size(); ++o) {
        const Ring& orr = outline[o];
        for (std::size_t k = 0; k < orr.size(); ++k) {
          const std::size_t k1 = (k + 1) % orr.size();
          const std::array<float, 4> side{orr.x[k], orr.y[k], orr.x[k1], orr.y[k1]};
          SegmentMeeting at;
          if (!clp_cross(edge, side, at)) continue;
          // The region of the outline lies on the right of its edge: a clip edge that turns
          // to that side enters it.
          const double cross = static_cast<double>(side[2] - side[0]) * (edge[3] - edge[1]) -
                               static_cast<double>(side[3] - side[1]) * (edge[2] - edge[0]);
          found.push_back({at.x, at.y, c, o, static_cast<double>(i) + at.along_a,
                           static_cast<double>(k) + at.along_b, cross < 0});
        }
      }
    }
  }
  return found;
}

/// Links each meeting to the next along its clip ring and along its outline ring; false when a
/// ring meets the other polygon an odd number of times, which no closed figure does.
bool link(std::vector<Meeting>& meetings, std::size_t clip_rings, std::size_t outline_rings) {
  const auto chain = [&](std::size_t rings, auto ring_of_meeting, auto position, auto next) {
    for (std::size_t r = 0; r < rings; ++r) {
      std::vector<std::size_t> order;
      for (std::size_t i = 0; i < meetings.size(); ++i) {
        if (ring_of_meeting(meetings[i]) == r) order.push_back(i);
      }
      if (order.size() % 2 != 0) return false;
      std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        return position(meetings[a]) < position(meetings[b]);
      });
      for (std::size_t i = 0; i < order.size(); ++i)
        next(meetings[order[i]]) = order[(i + 1) % order.size()];
    }
    return true;
  };
  return chain(
             clip_rings, [](const Meeting& m) { return m.clip_ring; },
             [](const Meeting& m) { return m.clip_position; },
             [](Meeting& m) -> std::size_t& { return m.next_on_clip; }) &&
         chain(
             outline_rings, [](const Meeting& m) { return m.outline_ring; },
             [](const Meeting& m) { return m.outline_position; },
             [](Meeting& m) -> std::size_t& { return m.next_on_outline; });
}

/// Appends the vertices of the ring that lie strictly after position `from` and before `to`,
/// going round through the ring's start when `to` is not ahead.
void append_between(Ring& out, const Ring& ring, double from, double to) {
  const auto n = static_cast<double>(ring.size());
  if (to <= from) to += n;
  for (auto v = static_cast<std::size_t>(std::floor(from)) + 1; static_cast<double>(v) < to; ++v) {
    const std::size_t i = v % ring.size();
    out.x.push_back(ring.x[i]);
    out.y.push_back(ring.y[i]);
  }
}

/// Traces the rings of the intersection from every entry not yet taken: along the clip ring
/// inside the outline to its exit, along the outline inside the clip to the next entry. None
/// when the meetings do not alternate as closed figures must.
std::optional<std::vector<Ring>> trace(std::vector<Meeting>& meetings,
                                       const std::vector<Ring>& clip,
                                       const std::vector<Ring>& outline) {
  std::vector<Ring> traced;
  std::vector<bool> taken(meetings.size(), false);
  for (std::size_t start = 0; start < meetings.size(); ++start) {
    if (!meetings[start].entry || taken[start]) continue;
    Ring ring;
    std::size_t at = start;
    for (std::size_t steps = 0;; ++steps) {
      if (steps > meetings.size() || taken[at] || !meetings[at].entry) return std::nullopt;
      taken[at] = true;
      const Meeting& entry = meetings[at];
      const std::size_t exit = entry.next_on_clip;
      if (meetings[exit].entry || taken[exit]) return std::nullopt;
      taken[exit] = true;
      ring.x.push_back(entry.x), ring.y.push_back(entry.y);
      append_between(ring, clip[entry.clip_ring], entry.clip_position,
                     meetings[exit].clip_position);
      ring.x.push_back(meetings[exit].x), ring.y.push_back(meetings[exit].y);
      const std::size_t next = meetings[exit].next_on_outline;
      append_between(ring, outline[meetings[exit].outline_ring], meetings[exit].outline_position,
                     meetings[next].outline_position);
      if (next == start) break;
      at = next;
    }
    if (ring.size() >= 3) traced.push_back(std::move(ring));
  }
  return traced;
}

/// The rings of the clip polygon that its parts name.
std::vector<Ring> clip_rings(std::span<const float> x, std::span<const float> y,
                             std::span<const RingPart> parts) {
  std::vector<Ring> clip;
  for (const RingPart& part : parts) {
    if (part.first < 0 || part.last < part.first) continue;
    if (auto ring = ring_of(x, y, static_cast<std::size_t>(part.first),
                            static_cast<std::size_t>(part.last)))
      clip.push_back(std::move(*ring));
  }
  return clip;
}

Box box_of(const std::vector<Ring>& rings) {
  Box box;
  for (const Ring& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i)
      box.take(ring.x[i], ring.y[i]);
  }
  return box;
}

/// Adds every ring of `rings` that no meeting crossed and that lies inside the region of `other`.
void add_uncrossed(std::vector<Ring>& result, const std::vector<Ring>& rings,
                   const std::vector<bool>& crossed, const std::vector<Ring>& other) {
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (!crossed[i] && region_contains(other, rings[i].x[0], rings[i].y[0]))
      result.push_back(rings[i]);
  }
}

/// Fills the rings of a region: each outer ring (clockwise) with the holes that lie in it, as one
/// panel of rings chained through its first point.
void fill_region(const std::vector<Ring>& rings) {
  std::vector<std::vector<std::size_t>> holes(rings.size());
  for (std::size_t h = 0; h < rings.size(); ++h) {
    if (rings[h].area() < 0) continue;
    std::optional<std::size_t> owner;
    for (std::size_t o = 0; o < rings.size(); ++o) {
      if (rings[o].area() >= 0 || !rings[o].contains(rings[h].x[0], rings[h].y[0])) continue;
      if (!owner || std::abs(rings[o].area()) < std::abs(rings[*owner].area())) owner = o;
    }
    if (owner) holes[*owner].push_back(h);
  }
  for (std::size_t o = 0; o < rings.size(); ++o) {
    if (rings[o].area() >= 0) continue;
    std::vector<float> x(rings[o].x);
    std::vector<float> y(rings[o].y);
    x.push_back(x[0]), y.push_back(y[0]);
    for (const std::size_t h : holes[o]) {
      x.insert(x.end(), rings[h].x.begin(), rings[h].x.end());
      y.insert(y.end(), rings[h].y.begin(), rings[h].y.end());
      x.push_back(rings[h].x[0]), y.push_back(rings[h].y[0]);
      x.push_back(x[0]), y.push_back(y[0]);
    }
    // The last return to the first point is the panel's own closing.
    if (!holes[o].empty()) x.pop_back(), y.pop_back();
    drawing::PANEL(x, y);
  }
}

/// Whether the outline has loops that cross: a first loop from the anchor that returns before the
/// end with a second loop starting inside it. The rotation that makes the loops follow one another
/// otherwise.
struct LoopCheck {
  bool self_crossing = false;
  std::size_t rotation = 0;
};

LoopCheck check_loops(const PointList& outline) {
  if (outline.size() < least_ringed_outline) return {};
  const std::vector<Loop> loops = loops_of(outline);
  const std::size_t m = outline.size() - 1;
  if (loops.size() < 2 || loops[1].first > loops[0].last) return {};
  if (loops[0].first == 0 && loops[0].last < m && loops[1].first < loops[0].last) {
    return {true, 0};
  }
  const auto period = static_cast<std::ptrdiff_t>(m);
  const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(loops.front().last) -
                               static_cast<std::ptrdiff_t>(loops.back().last);
  return {false, static_cast<std::size_t>(((shift % period) + period) % period)};
}

}  // namespace

void clp_list_init(CrossingList& list) {
  list.records.clear();
  list.crossings = 0;
}

void clp_list_add(CrossingList& list, const CrossingRecord& record) {
  const auto place =
      std::ranges::upper_bound(list.records, record, [](const auto& a, const auto& b) {
        return a.segment != b.segment ? a.segment < b.segment : a.position < b.position;
      });
  list.records.insert(place, record);
}

std::size_t clp_list_next(const CrossingList& list, std::size_t index) {
  return index + 1 < list.records.size() ? index + 1 : 0;
}

bool clp_inside(std::span<const float> x, std::span<const float> y, float px, float py) {
  const std::size_t n = std::min(x.size(), y.size());
  bool inside = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    if (EDGE_RayIntersects(x[j], y[j], x[i], y[i], px, py)) inside = !inside;
  }
  return inside;
}

bool clp_cross(const std::array<float, 4>& a, const std::array<float, 4>& b,
               SegmentMeeting& meeting) {
  const double ax0 = a[0], ay0 = a[1], ax1 = a[2], ay1 = a[3];
  const double bx0 = b[0], by0 = b[1], bx1 = b[2], by1 = b[3];
  const double d = (ay1 - ay0) * (bx1 - bx0) - (by1 - by0) * (ax1 - ax0);
  if (!(std::abs(d) >= parallel)) return false;
  const double ta = ((by1 - by0) * (ax0 - bx0) - (ay0 - by0) * (bx1 - bx0)) / d;
  const double tb = ((by0 - ay0) * (ax1 - ax0) - (ay1 - ay0) * (bx0 - ax0)) / d;
  const auto within = [](double t) { return t > lowest_position && t < highest_position; };
  if (!within(ta) || !within(tb)) return false;
  meeting = {static_cast<float>(ax0 + ta * (ax1 - ax0)), static_cast<float>(ay0 + ta * (ay1 - ay0)),
             static_cast<float>(ta), static_cast<float>(tb)};
  return true;
}

int clp_lines(CrossingList& list, PointList& line, std::span<const float> x,
              std::span<const float> y) {
  clp_list_init(list);
  Box line_box;
  for (std::size_t i = 0; i < line.size(); ++i) {
    clp_list_add(list,
                 {static_cast<std::int32_t>(i), 0, CrossingKind::vertex, line.x[i], line.y[i]});
    line_box.take(line.x[i], line.y[i]);
  }
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 1; i < n; ++i) {
    const std::array<float, 4> edge{x[i - 1], y[i - 1], x[i], y[i]};
    if (!segment_box(edge[0], edge[1], edge[2], edge[3]).overlaps(line_box)) continue;
    for (std::size_t j = 0; j + 1 < line.size(); ++j) {
      SegmentMeeting at;
      if (!clp_cross(edge, {line.x[j], line.y[j], line.x[j + 1], line.y[j + 1]}, at)) continue;
      clp_list_add(list,
                   {static_cast<std::int32_t>(j), at.along_b, CrossingKind::crossing, at.x, at.y});
      ++list.crossings;
    }
  }
  if (list.crossings == 0) return 0;
  std::vector<float> run_x;
  std::vector<float> run_y;
  int inside = 0;
  if (clp_inside(x, y, line.x[0], line.y[0])) {
    run_x.push_back(line.x[0]), run_y.push_back(line.y[0]);
    inside = 1;
  }
  XY_Init(line);
  for (std::size_t i = clp_list_next(list, 0); i != 0; i = clp_list_next(list, i)) {
    const CrossingRecord& r = list.records[i];
    if (r.kind == CrossingKind::crossing) ++inside;
    if (r.kind == CrossingKind::crossing || inside == 1) run_x.push_back(r.x), run_y.push_back(r.y);
    if (inside == 2) {
      draw_run(run_x, run_y);
      run_x.clear(), run_y.clear();
      inside = 0;
    }
  }
  if (inside == 1) draw_run(run_x, run_y);
  return 1;
}

int mrk_outline(const PointList& outline, std::span<const float> x, std::span<const float> y,
                std::span<const RingPart> parts) {
  if (outline.size() < 3) return 0;
  const LoopCheck loops = check_loops(outline);
  if (loops.self_crossing) {
    informC("marker contains self-crossing loops, try a larger marker size.");
    return outline_self_crossing;
  }
  std::vector<Ring> shape =
      outline_rings(loops.rotation == 0 ? outline : rotated(outline, loops.rotation));
  std::vector<Ring> clip = clip_rings(x, y, parts);
  if (shape.empty() || clip.empty()) return 0;
  orient(shape);
  orient(clip);
  std::vector<Meeting> meetings = meetings_of(clip, shape, box_of(shape));
  std::vector<bool> clip_crossed(clip.size(), false);
  std::vector<bool> shape_crossed(shape.size(), false);
  for (const Meeting& m : meetings)
    clip_crossed[m.clip_ring] = shape_crossed[m.outline_ring] = true;

  std::vector<Ring> result;
  if (!meetings.empty()) {
    const int decided = meetings.size() > 1 ? 1 : 0;
    if (!link(meetings, clip.size(), shape.size())) return decided;
    auto traced = trace(meetings, clip, shape);
    if (!traced) return decided;
    result = std::move(*traced);
  }
  const std::size_t traced = result.size();
  add_uncrossed(result, clip, clip_crossed, shape);
  // Without a meeting and with no ring of the clip inside it, the outline lies wholly inside the
  // clip polygon or wholly outside: the caller knows which.
  if (meetings.empty() && result.size() == traced) return 0;
  add_uncrossed(result, shape, shape_crossed, clip);
  fill_region(result);
  return 1;
}

}  // namespace zor::symbols
