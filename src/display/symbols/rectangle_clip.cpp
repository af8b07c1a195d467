#include "display/symbols/rectangle_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zor::symbols {
namespace {

using XY = std::array<double, 2>;

constexpr double widening = 0.0012781;

enum class Kind : std::uint8_t { entry = 1, exit = 3 };

/// Where a ring meets the box boundary; `t` grows clockwise from the bottom-left corner.
struct Crossing {
  XY point{};
  int ring = 0;
  int edge = 0;  ///< index of the edge's first point
  Kind kind = Kind::entry;
  int side = 0;  ///< 0 left, 1 top, 2 right, 3 bottom
  double t = 0;
  int next = -1;  ///< the next crossing of the same ring, in the order found
};

/// The walk of one ring's edges along the box.
enum class Edge : std::uint8_t {
  on_boundary = 0,  ///< reached the boundary from outside without entering
  along = 1,        ///< outside or on the boundary, an entry may follow
  inside = 2,
  pending = 3,  ///< on the boundary from inside: an exit may follow
  outside = 4,
  ring_start = 5,
};

struct Extent {
  double xmin = 0, ymin = 0, xmax = -1, ymax = -1;
};

/// Where no points have been taken yet.
constexpr Extent no_extent{1e300, 1e300, -1e300, -1e300};

void widen(Extent& e, const XY& p) {
  e.xmin = std::min(e.xmin, p[0]), e.xmax = std::max(e.xmax, p[0]);
  e.ymin = std::min(e.ymin, p[1]), e.ymax = std::max(e.ymax, p[1]);
}

void widen(Extent& e, const Extent& other) {
  e.xmin = std::min(e.xmin, other.xmin), e.xmax = std::max(e.xmax, other.xmax);
  e.ymin = std::min(e.ymin, other.ymin), e.ymax = std::max(e.ymax, other.ymax);
}

Extent extent_of(const RingSet& rings) {
  Extent e = no_extent;
  for (const XY& p : rings.points)
    widen(e, p);
  return e;
}

constexpr std::array<XY (*)(const Box&), 4> side_ends{[](const Box& b) {
                                                        return XY{b.xmin, b.ymax};
                                                      },
                                                      [](const Box& b) {
                                                        return XY{b.xmax, b.ymax};
                                                      },
                                                      [](const Box& b) {
                                                        return XY{b.xmax, b.ymin};
                                                      },
                                                      [](const Box& b) {
                                                        return XY{b.xmin, b.ymin};
                                                      }};

void append_box(RingSet& out, const Box& b) {
  out.start_ring();
  out.points.insert(
      out.points.end(),
      {{b.xmin, b.ymin}, {b.xmin, b.ymax}, {b.xmax, b.ymax}, {b.xmax, b.ymin}, {b.xmin, b.ymin}});
}

/// The bounds of the box that a point lies beyond, one bit each in the order the segment clip
/// tries them: left, right, bottom, top.
unsigned bounds_beyond(const XY& p, const Box& box) {
  return (p[0] < box.xmin ? 1U : 0U) | (p[0] > box.xmax ? 2U : 0U) | (p[1] < box.ymin ? 4U : 0U) |
         (p[1] > box.ymax ? 8U : 0U);
}

/// Whether a segment with ends beyond these bounds misses the box before any cut: both ends lie
/// beyond the first bound that either lies beyond.
bool misses_box(unsigned start_beyond, unsigned end_beyond) {
  const unsigned either = start_beyond | end_beyond;
  const unsigned first = either & (~either + 1);
  return (start_beyond & end_beyond & first) != 0;
}

struct RingTest {
  bool boundary = false;
  int crossings = 0;
};

/// How the ray from `at` to the right meets the edge from `p` to `q`, two points apart: on it, or
/// crossing it once or not at all.
RingTest edge_crossing(XY at, XY p, XY q) {
  const double px = at[0], py = at[1];
  if (q == at) return {true, 0};
  const bool p_above = p[1] >= py, q_above = q[1] >= py;
  const bool p_right = p[0] >= px, q_right = q[0] >= px;
  if (p[1] == py && q[1] == py && p_right != q_right) return {true, 0};
  if ((!p_right && !q_right) || p_above == q_above) return {};
  if (p_right && q_right) {
    if (p[0] == px && q[0] == px) return {true, 0};
    return {false, 1};
  }
  if (p[1] == py) return {false, p_right ? 1 : 0};
  if (q[1] == py) return {false, q_right ? 1 : 0};
  const double x = p[0] + (py - p[1]) * (q[0] - p[0]) / (q[1] - p[1]);
  if (std::abs(x - px) <= 1e-15 * std::abs(px)) return {true, 0};
  return {false, x > px ? 1 : 0};
}

RingTest test_ring(XY at, const RingSet& rings, int r) {
  RingTest result;
  const int begin = rings.begin(r), end = rings.end(r);
  if (begin < end && rings.points[static_cast<std::size_t>(begin)] == at) return {true, 0};
  for (int i = begin; i + 1 < end; ++i) {
    const XY p = rings.points[static_cast<std::size_t>(i)];
    const XY q = rings.points[static_cast<std::size_t>(i) + 1];
    // An edge wholly above or below the ray neither meets nor crosses it.
    if ((p[1] > at[1] && q[1] > at[1]) || (p[1] < at[1] && q[1] < at[1])) continue;
    if (p == q) continue;
    const RingTest edge = edge_crossing(at, p, q);
    if (edge.boundary) return {true, 0};
    result.crossings += edge.crossings;
  }
  return result;
}

/// One clip: the box, the crossings found and the state of the ring being walked.
class Clipper {
 public:
  Clipper(const RingSet& rings, const Extent& extent, const Box& box)
      : rings_(rings),
        extent_(extent),
        box_(box),
        width_(box.xmax - box.xmin),
        height_(box.ymax - box.ymin) {}

  /// The part inside into `out`, which arrives empty; what it holds after a failure means nothing.
  ClipOutcome run(RingSet& out) {
    std::vector<int> inside;
    for (int r = 0; r < rings_.rings(); ++r) {
      if (walk(r)) inside.push_back(r);
    }
    if (crossings_.empty() && inside.empty()) {
      const Extent& e = extent_;
      const bool covers =
          e.xmin <= box_.xmin && e.xmax >= box_.xmax && e.ymin <= box_.ymin && e.ymax >= box_.ymax;
      const XY centre{(box_.xmin + box_.xmax) / 2, (box_.ymin + box_.ymax) / 2};
      if (covers && point_in_rings(centre, rings_)) append_box(out, box_);
      return ClipOutcome::clipped;
    }
    if (entries_ != exits_) return ClipOutcome::failed;
    if (crossings_.size() > 1) {
      repair_alternation();
      if (!stitch(out)) return ClipOutcome::failed;
    } else if (corner_test_ && all_corners_inside()) {
      append_box(out, box_);
    }
    std::size_t inside_points = out.points.size();
    for (const int r : inside)
      inside_points += static_cast<std::size_t>(rings_.end(r) - rings_.begin(r));
    out.points.reserve(inside_points);
    for (const int r : inside) {
      out.start_ring();
      out.points.insert(out.points.end(), rings_.points.begin() + rings_.begin(r),
                        rings_.points.begin() + rings_.end(r));
    }
    return ClipOutcome::clipped;
  }

 private:
  [[nodiscard]] XY point(int i) const { return rings_.points[static_cast<std::size_t>(i)]; }

  [[nodiscard]] bool strictly_inside(XY p) const {
    return box_.xmin < p[0] && p[0] < box_.xmax && box_.ymin < p[1] && p[1] < box_.ymax;
  }

  [[nodiscard]] bool on_boundary(XY p) const {
    return p[0] == box_.xmin || p[0] == box_.xmax || p[1] == box_.ymin || p[1] == box_.ymax;
  }

  /// Walks ring r's edges; true when no edge of it left the box.
  bool walk(int r) {
    state_ = Edge::ring_start;
    ring_inside_ = true;
    ring_ = r;
    first_of_ring_ = -1;
    const int begin = rings_.begin(r), end = rings_.end(r);
    for (int i = begin; i + 1 < end; ++i)
      edge_step(i, false);
    for (int i = begin; i + 1 < end && (state_ == Edge::along || state_ == Edge::pending); ++i)
      edge_step(i, true);
    return ring_inside_;
  }

  void record(XY at, int edge, Kind kind) {
    Crossing c{at, ring_, edge, kind, 0, 0, -1};
    if (at[0] == box_.xmin) {
      c.side = 0, c.t = (at[1] - box_.ymin) / height_;
    } else if (at[1] == box_.ymax) {
      c.side = 1, c.t = 1 + (at[0] - box_.xmin) / width_;
    } else if (at[0] == box_.xmax) {
      c.side = 2, c.t = 3 - (at[1] - box_.ymin) / height_;
    } else {
      c.side = 3, c.t = 4 - (at[0] - box_.xmin) / width_;
    }
    const int index = static_cast<int>(crossings_.size());
    if (first_of_ring_ < 0) {
      first_of_ring_ = index;
      c.next = index;
    } else {
      c.next = first_of_ring_;
      crossings_[static_cast<std::size_t>(last_of_ring_)].next = index;
    }
    last_of_ring_ = index;
    crossings_.push_back(c);
    (kind == Kind::entry ? entries_ : exits_) += 1;
  }

  void leave() {
    ring_inside_ = false;
    state_ = Edge::outside;
  }

  void edge_step(int i, bool second_pass) {
    const XY a = point(i), b = point(i + 1);
    if (a == b) return;
    // Most edges lie wholly inside the box or wholly beyond one of its sides.
    if (strictly_inside(a) && strictly_inside(b)) {
      if (state_ == Edge::along) record(a, i, Kind::entry);
      state_ = Edge::inside;
      return;
    }
    if (misses_box(bounds_beyond(a, box_), bounds_beyond(b, box_))) return leave();
    const auto clipped = segment_clip_box({a, b}, box_);
    if (!clipped) return leave();
    const Segment& s = *clipped;
    if (s.start == s.end && on_boundary(s.start)) return boundary_point(s, i);
    const bool vertical_side =
        s.start[0] == s.end[0] && (s.start[0] == box_.xmin || s.start[0] == box_.xmax);
    const bool horizontal_side =
        s.start[1] == s.end[1] && (s.start[1] == box_.ymin || s.start[1] == box_.ymax);
    if (vertical_side || horizontal_side) return side_run(s, i);
    through_interior(s, i, second_pass);
  }

  void through_interior(const Segment& s, int i, bool second_pass) {
    const Edge before = state_;
    if (s.start_cut) {
      if (state_ == Edge::outside || state_ == Edge::ring_start) record(s.start, i, Kind::entry);
      state_ = Edge::inside;
    } else if (on_boundary(s.start)) {
      if (state_ == Edge::along || state_ == Edge::outside) record(s.start, i, Kind::entry);
      state_ = Edge::inside;
    } else {
      if (state_ == Edge::along) record(s.start, i, Kind::entry);
      state_ = Edge::inside;
    }
    if (second_pass && (before == Edge::along || before == Edge::pending)) return;
    if (s.end_cut) {
      record(s.end, i, Kind::exit);
      leave();
    } else if (on_boundary(s.end)) {
      pending_ = s.end, pending_edge_ = i;
      state_ = Edge::pending;
    }
  }

  [[nodiscard]] bool counterclockwise(const Segment& s) const {
    const XY a = s.start, b = s.end;
    if (a[0] == b[0] && a[0] == box_.xmin) return b[1] < a[1];
    if (a[0] == b[0] && a[0] == box_.xmax) return b[1] > a[1];
    if (a[1] == box_.ymin) return b[0] > a[0];
    return b[0] < a[0];
  }

  void side_run(const Segment& s, int i) {
    if (s.start_cut) state_ = Edge::along;
    if (s.end_cut) {
      if (state_ == Edge::inside) record(s.start, i, Kind::exit);
      if (state_ == Edge::pending) record(pending_, pending_edge_, Kind::exit);
      if (state_ != Edge::outside) leave();
      return;
    }
    switch (state_) {
      case Edge::inside:
        pending_ = s.start, pending_edge_ = i;
        state_ = Edge::pending;
        break;
      case Edge::pending:
        if (counterclockwise(s)) {
          record(pending_, pending_edge_, Kind::exit);
          corner_test_ = false;
          state_ = Edge::along;
        }
        break;
      case Edge::outside: state_ = Edge::along; break;
      case Edge::ring_start: state_ = Edge::on_boundary; break;
      default: break;
    }
  }

  void boundary_point(const Segment& s, int i) {
    if (s.start_cut && !s.end_cut) {
      // The edge came from outside, also at the ring's start: an entry may follow.
      if (state_ == Edge::inside) pending_ = s.end, pending_edge_ = i, state_ = Edge::pending;
      if (state_ == Edge::outside || state_ == Edge::ring_start) state_ = Edge::along;
      return;
    }
    if (state_ == Edge::inside) record(s.start, i, Kind::exit);
    if (state_ == Edge::pending) record(pending_, pending_edge_, Kind::exit);
    if (state_ != Edge::outside) leave();
  }

  [[nodiscard]] std::vector<int> by_position() const {
    std::vector<int> order(crossings_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
      order[i] = static_cast<int>(i);
    std::ranges::stable_sort(order, [this](int a, int b) { return at(a).t < at(b).t; });
    return order;
  }
  [[nodiscard]] const Crossing& at(int i) const { return crossings_[static_cast<std::size_t>(i)]; }
  Crossing& at(int i) { return crossings_[static_cast<std::size_t>(i)]; }

  /// Where entries and exits do not alternate along the boundary, exchanges the positions of the
  /// first crossing out of turn and the one after it.
  void repair_alternation() {
    for (std::size_t pass = 0; pass < crossings_.size(); ++pass) {
      const std::vector<int> order = by_position();
      const double t = at(order[0]).t;
      const Box& b = box_;
      const XY corner = t < 1   ? XY{b.xmin, b.ymin}
                        : t < 2 ? XY{b.xmin, b.ymax}
                        : t < 3 ? XY{b.xmax, b.ymax}
                                : XY{b.xmax, b.ymin};
      Kind expected = point_in_rings(corner, rings_) ? Kind::entry : Kind::exit;
      std::size_t out_of_turn = order.size();
      for (std::size_t m = 0; m < order.size(); ++m) {
        if (at(order[m]).kind != expected) {
          out_of_turn = m;
          break;
        }
        expected = expected == Kind::entry ? Kind::exit : Kind::entry;
      }
      if (out_of_turn + 1 >= order.size()) return;
      Crossing& c = at(order[out_of_turn]);
      Crossing& d = at(order[out_of_turn + 1]);
      std::swap(c.t, d.t);
      std::swap(c.side, d.side);
    }
  }

  /// The ring's points from the entry's edge to the exit's, wrapping past its closing point.
  void follow_ring(const Crossing& in, const Crossing& out, RingSet& rings) const {
    rings.points.push_back(in.point);
    if (in.edge != out.edge) {
      const int begin = rings_.begin(in.ring), last = rings_.end(in.ring) - 1;
      int i = in.edge + 1;
      for (int guard = 0; guard <= last - begin; ++guard) {
        rings.points.push_back(point(i));
        // The closing point is the ring's first point too.
        if (i == out.edge || (i == last && out.edge == begin)) break;
        i = i == last ? begin + 1 : i + 1;
      }
    }
    rings.points.push_back(out.point);
  }

  /// The box corners passed clockwise from the exit to the next entry.
  void add_corners(const Crossing& out, const Crossing& in, RingSet& rings,
                   std::vector<XY>& used) const {
    const int last = in.side + (in.t < out.t ? 4 : 0);
    for (int k = out.side; k < last; ++k) {
      const XY corner = side_ends[static_cast<std::size_t>(k % 4)](box_);
      rings.points.push_back(corner);
      used.push_back(corner);
    }
  }

  /// The entries that no ring of the result has used yet.
  class OpenEntries {
   public:
    explicit OpenEntries(const Clipper& clip) : clip_(clip) {
      for (int i = 0; i < static_cast<int>(clip.crossings_.size()); ++i) {
        if (clip.at(i).kind == Kind::entry) open_.push_back(i);
      }
    }
    [[nodiscard]] bool empty() const { return open_.empty(); }
    /// The entry that follows boundary position `from` most closely clockwise, `from` itself
    /// included unless `strictly`; -1 when none is open.
    [[nodiscard]] int nearest(double from, bool strictly) const {
      int best = -1;
      double best_gap = 0;
      for (const int i : open_) {
        double gap = clip_.at(i).t - from;
        if (strictly ? gap <= 0 : gap < 0) gap += 4;
        if (best < 0 || gap < best_gap) best = i, best_gap = gap;
      }
      return best;
    }
    void take(int i) { std::erase(open_, i); }
    void put_back(int i) { open_.push_back(i); }

   private:
    const Clipper& clip_;
    std::vector<int> open_;
  };

  /// What the rings of one stitch share.
  struct Stitching {
    std::vector<XY> corners;  // of the box, passed by the rings
    double reached = -1;      // the boundary position of the last exit
    std::size_t steps = 0;
  };

  /// Walks the ring of the result that starts at entry `first`, taken already, from crossing to
  /// crossing until it closes. False when the crossings do not chain.
  bool stitch_ring(int first, OpenEntries& open, Stitching& stitching, RingSet& out) {
    out.start_ring();
    int entry = first;
    while (true) {
      if (++stitching.steps > crossings_.size()) return false;
      const Crossing& in = at(entry);
      const Crossing& exit = at(in.next);
      if (exit.kind != Kind::exit) return false;
      follow_ring(in, exit, out);
      // The ring's own first entry is where it may close.
      open.put_back(first);
      const int next = open.nearest(exit.t, true);
      open.take(first);
      if (next < 0) return false;
      add_corners(exit, at(next), out, stitching.corners);
      stitching.reached = exit.t;
      if (next == first) break;
      open.take(next);
      entry = next;
    }
    out.points.push_back(at(first).point);
    return true;
  }

  bool stitch(RingSet& out) {
    OpenEntries open(*this);
    Stitching stitching;
    while (!open.empty()) {
      const int first = open.nearest(stitching.reached, false);
      open.take(first);
      if (!stitch_ring(first, open, stitching, out)) return false;
    }
    return std::ranges::all_of(stitching.corners,
                               [this](XY c) { return point_in_rings(c, rings_); });
  }

  [[nodiscard]] bool all_corners_inside() const {
    const Box& b = box_;
    return std::ranges::all_of(std::array<XY, 4>{XY{b.xmin, b.ymin}, XY{b.xmin, b.ymax},
                                                 XY{b.xmax, b.ymax}, XY{b.xmax, b.ymin}},
                               [this](XY c) { return point_in_rings(c, rings_); });
  }

  const RingSet& rings_;
  const Extent& extent_;
  Box box_;
  double width_;
  double height_;
  std::vector<Crossing> crossings_;
  int entries_ = 0;
  int exits_ = 0;
  bool corner_test_ = true;
  // The ring being walked.
  Edge state_ = Edge::ring_start;
  bool ring_inside_ = true;
  int ring_ = 0;
  int first_of_ring_ = -1;
  int last_of_ring_ = -1;
  XY pending_{};
  int pending_edge_ = 0;
};

/// The chained form as rings: each closed, rings of fewer than 4 points dropped. The ring in hand
/// is built in place at the end of the points and taken back when it is too short. Gives the
/// extent of the rings kept.
Extent rings_of(const PointPolygon& polygon, RingSet& rings) {
  rings.points.clear();
  rings.starts.clear();
  Extent extent = no_extent;
  if (polygon.points.empty()) return extent;
  std::vector<XY>& points = rings.points;
  points.reserve(polygon.points.size() + 1);
  const XY p0{polygon.points[0][0], polygon.points[0][1]};
  std::size_t start = 0;
  Extent ring = no_extent;
  const auto empty = [&points, &start] { return points.size() == start; };
  const auto add = [&points, &ring](const XY& p) {
    points.push_back(p);
    widen(ring, p);
  };
  const auto finish = [&] {
    if (points.size() - start >= 4) {
      rings.starts.push_back(static_cast<int>(start));
      widen(extent, ring);
    } else {
      points.resize(start);
    }
    start = points.size();
    ring = no_extent;
  };
  for (std::size_t i = 0; i < polygon.points.size(); ++i) {
    const XY p{polygon.points[i][0], polygon.points[i][1]};
    if (!empty() && points.back() == p) continue;
    if (i > 0 && p == p0) {
      if (!empty() && points.back() != points[start]) {
        add(p0);
        if (points.back() != points[start]) add(points[start]);
      }
      finish();
      continue;
    }
    add(p);
  }
  if (points.size() - start > 3) {
    add(points[start]);
    finish();
  } else {
    points.resize(start);
  }
  return extent;
}

/// The part of the rings, of this extent, inside the box into `out`, emptied first.
ClipOutcome clip_rings(const RingSet& rings, const Extent& e, const Box& box, RingSet& out) {
  out.points.clear();
  out.starts.clear();
  if (rings.points.empty() || box.xmax < box.xmin || box.ymax < box.ymin)
    return ClipOutcome::clipped;
  if (e.xmin >= box.xmin && e.xmax <= box.xmax && e.ymin >= box.ymin && e.ymax <= box.ymax)
    return ClipOutcome::whole;
  if (e.xmax < box.xmin || e.xmin > box.xmax || e.ymax < box.ymin || e.ymin > box.ymax)
    return ClipOutcome::clipped;
  return Clipper(rings, e, box).run(out);
}

/// Rings back in chained form: after every ring but the first, the first point again.
PointPolygon chained(const RingSet& rings) {
  PointPolygon out;
  out.points.reserve(rings.points.size() +
                     static_cast<std::size_t>(std::max(rings.rings() - 1, 0)));
  const auto as_float = [](XY p) {
    return std::array<float, 2>{static_cast<float>(p[0]), static_cast<float>(p[1])};
  };
  for (int r = 0; r < rings.rings(); ++r) {
    for (int i = rings.begin(r); i < rings.end(r); ++i)
      out.points.push_back(as_float(rings.points[static_cast<std::size_t>(i)]));
    if (r > 0) out.points.push_back(out.points.front());
  }
  return out;
}

}  // namespace

std::pair<PointPolygon, std::optional<Box>> poly_copy_extent(const PointPolygon& polygon) {
  if (polygon.points.empty()) return {polygon, std::nullopt};
  Box box{1e300, 1e300, -1e300, -1e300};
  for (const auto& p : polygon.points) {
    box.xmin = std::min<double>(box.xmin, p[0]), box.xmax = std::max<double>(box.xmax, p[0]);
    box.ymin = std::min<double>(box.ymin, p[1]), box.ymax = std::max<double>(box.ymax, p[1]);
  }
  const double dx = widening * (box.xmax - box.xmin);
  const double dy = widening * (box.ymax - box.ymin);
  return {polygon, Box{box.xmin - dx, box.ymin - dy, box.xmax + dx, box.ymax + dy}};
}

ClipResult clip_poly_box(const PointPolygon& polygon, const Box& box) {
  // The ring forms of the polygon and of its part are kept from clip to clip for their room.
  static RingSet rings, part;
  const Extent extent = rings_of(polygon, rings);
  switch (clip_rings(rings, extent, box, part)) {
    case ClipOutcome::whole: return {ClipOutcome::whole, {}};
    case ClipOutcome::failed: return {ClipOutcome::failed, {}};
    case ClipOutcome::clipped: break;
  }
  return {ClipOutcome::clipped, chained(part)};
}

RingClip ring_clip_box(const RingSet& rings, const Box& box) {
  RingClip clip;
  clip.outcome = clip_rings(rings, extent_of(rings), box, clip.rings);
  if (clip.outcome != ClipOutcome::clipped) clip.rings = {};
  return clip;
}

std::optional<Segment> segment_clip_box(const Segment& segment, const Box& box) {
  const unsigned start_beyond = bounds_beyond(segment.start, box);
  const unsigned end_beyond = bounds_beyond(segment.end, box);
  if ((start_beyond | end_beyond) == 0) return segment;
  if (misses_box(start_beyond, end_beyond)) return std::nullopt;
  Segment s = segment;
  XY& a = s.start;
  XY& b = s.end;
  // Moves the end beyond the bound onto it; the factor comes from the longer part for precision.
  const auto cut = [](XY& beyond, const XY& other, int axis, double bound) {
    const double far = std::abs(beyond[axis] - bound);
    const double near = std::abs(other[axis] - bound);
    const double total = far + near;
    const int across = 1 - axis;
    if (far >= near) {
      const double f = far / total;
      beyond[across] = beyond[across] * (1 - f) + other[across] * f;
    } else {
      const double f = near / total;
      beyond[across] = other[across] * (1 - f) + beyond[across] * f;
    }
    beyond[axis] = bound;
  };
  struct Bound {
    int axis;
    double value;
    bool low;
  };
  for (const Bound bound : {Bound{0, box.xmin, true}, Bound{0, box.xmax, false},
                            Bound{1, box.ymin, true}, Bound{1, box.ymax, false}}) {
    const auto outside = [&bound](const XY& p) {
      return bound.low ? p[bound.axis] < bound.value : p[bound.axis] > bound.value;
    };
    if (outside(a) && outside(b)) return std::nullopt;
    if (outside(a)) cut(a, b, bound.axis, bound.value), s.start_cut = true;
    if (outside(b)) cut(b, a, bound.axis, bound.value), s.end_cut = true;
  }
  return s;
}

bool point_in_rings(std::array<double, 2> point, const RingSet& rings) {
  int crossings = 0;
  for (int r = 0; r < rings.rings(); ++r) {
    const RingTest t = test_ring(point, rings, r);
    if (t.boundary) return true;
    crossings += t.crossings;
  }
  return crossings % 2 == 1;
}

}  // namespace zor::symbols
