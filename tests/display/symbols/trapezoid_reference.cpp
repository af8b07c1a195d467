#include "trapezoid_reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <numeric>
#include <optional>
#include <ranges>
#include <span>
#include <vector>

#include "support/ordering.h"

namespace zor::symbols::reference {
namespace {

/// |u|·|v|/|w| for operands too large for the exact integer quotient, rounded half away from 0.
[[gnu::noinline]] std::int64_t rounded_quotient(std::int64_t au, std::int64_t av, std::int64_t aw) {
  return static_cast<std::int64_t>(std::floor(
      static_cast<double>(au) * static_cast<double>(av) / static_cast<double>(aw) + 0.5));
}

/// muldiv, inline in the sweep, which calls it for every active edge at every stop. Small
/// operands give the exact quotient, taken in 32 bits since their product stays below 2^30.
[[gnu::always_inline]] inline std::int32_t scaled(std::int32_t u, std::int32_t v, std::int32_t w) {
  const bool negative = ((u < 0) != (v < 0)) != (w < 0);
  const std::int64_t au = std::abs(std::int64_t{u}), av = std::abs(std::int64_t{v}),
                     aw = std::abs(std::int64_t{w});
  const std::int64_t magnitude =
      au <= 32767 && av <= 32767 && aw <= 65535
          ? static_cast<std::uint32_t>(au * av) / static_cast<std::uint32_t>(aw)
          : rounded_quotient(au, av, aw);
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t muldiv(std::int32_t u, std::int32_t v, std::int32_t w) { return scaled(u, v, w); }

constexpr int none = -1;
constexpr std::int32_t snap_distance = 2;

enum EdgeFlags : std::uint16_t { runs_left = 2U, split = 4U };

struct Edge {
  std::int32_t x0 = 0, y0 = 0;  // left end
  std::int32_t x1 = 0, y1 = 0;  // right end
  std::int32_t cury = 0;        // y at the current stop
  std::int32_t nexty = 0;       // y at the next stop
  std::int32_t startx = 0;      // where the pending trapezoid with the partner began
  std::uint16_t flags = 0;
  int partner = none;
  int next = none;  // successor in the x-sorted list

  [[nodiscard]] bool horizontal() const { return y0 == y1; }
  /// y at x, scaled as muldiv does. Within an edge whose sides are below 2^15, as nearly all
  /// are, that is the truncated quotient of operands that are not negative, taken directly.
  [[nodiscard]] std::int32_t y_at(std::int32_t x) const {
    const std::int64_t dx = std::int64_t{x1} - x0, dy = std::int64_t{y1} - y0;
    if (x0 <= x && x <= x1 && 0 < dx && dx <= 32767 && -32767 <= dy && dy <= 32767) {
      const auto rise = static_cast<std::int32_t>(static_cast<std::uint32_t>(x - x0) *
                                                  static_cast<std::uint32_t>(dy < 0 ? -dy : dy) /
                                                  static_cast<std::uint32_t>(dx));
      return dy < 0 ? y0 - rise : y0 + rise;
    }
    if (horizontal() || x == x1) return y1;
    if (x == x0) return y0;
    return y0 + scaled(x - x0, y1 - y0, x1 - x0);
  }
};

/// Half away from 0, held to the 32-bit range: the crossing of two nearly parallel edges of a
/// huge polygon can lie far outside it.
std::int32_t rounded(double value) {
  const double whole = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
  if (std::isnan(whole)) return 0;
  if (whole <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  if (whole >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(whole);
}

struct Point {
  std::int32_t x, y;
};

/// The sweep: edges in a pool sized for the largest call so far, the active ones ordered by y.
class Sweep {
 public:
  /// Room for n points: false, keeping the old pool, when memory runs out.
  bool reserve(std::size_t n) {
    const std::size_t records = n + n / 16 + 2;
    if (records <= record_room_) return true;
    const std::size_t slots = std::max<std::size_t>(n / 8, 8);
    try {
      pool_.reserve(records);
      sorted_.reserve(records);
      keys_.reserve(records);
      spare_keys_.reserve(records);
      active_.reserve(slots);
      kept_ends_.reserve(slots);
    } catch (const std::bad_alloc&) {
      return false;
    }
    record_room_ = records;
    active_room_ = slots;
    return true;
  }

  void clear() { pool_.clear(); }

  /// The edge between two points of a ring that differ in x, from the left.
  void add_edge(Point from, Point to) {
    Edge e;
    if (to.x < from.x) {
      e.x0 = to.x, e.y0 = to.y, e.x1 = from.x, e.y1 = from.y, e.flags = runs_left;
    } else {
      e.x0 = from.x, e.y0 = from.y, e.x1 = to.x, e.y1 = to.y;
    }
    pool_.push_back(e);
  }

  [[nodiscard]] std::size_t edges() const { return pool_.size(); }

  /// Decomposes the edges built; false when the sweep ran out of room.
  bool run(const Sink& sink) {
    sink_ = &sink;
    start();
    while (pending_ != none || !active_.empty()) {
      if (!insert() || !advance()) return false;
      emit();
      move_to_next_stop();
    }
    return true;
  }

 private:
  Edge& at(int i) { return pool_[static_cast<std::size_t>(i)]; }

  /// The edges by the x of their left ends, ties in the order built: each edge's key (that x less
  /// the least, above its place) is sorted, 11 bits of the x at a time over the bits that the
  /// spread of the x needs; then each record moves once.
  void order_by_left_end() {
    const std::size_t n = pool_.size();
    const auto [least, most] = std::ranges::minmax(pool_, {}, &Edge::x0);
    const auto spread = static_cast<std::uint32_t>(std::int64_t{most.x0} - least.x0);
    keys_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto offset = static_cast<std::uint32_t>(std::int64_t{pool_[i].x0} - least.x0);
      keys_[i] = std::uint64_t{offset} << 32U | i;
    }
    stable_radix_sort<11>(
        std::span(keys_), spare_keys_, [](std::uint64_t key) { return key >> 32U; },
        static_cast<unsigned>(std::bit_width(spread)));
    sorted_.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      sorted_[i] = pool_[keys_[i] & 0xFFFFFFFFU];
    pool_.swap(sorted_);
  }

  void start() {
    order_by_left_end();
    const int k = static_cast<int>(pool_.size());
    for (int i = 0; i < k; ++i)
      at(i).next = i + 1 < k ? i + 1 : none;
    // The end marker's place: splits come after it.
    next_free_ = static_cast<std::size_t>(k) + 1;
    active_.clear();
    nearest_end_ = std::numeric_limits<std::int32_t>::max();
    pending_ = hint_ = 0;
    last_inserted_ = none;
    xcur_ = at(0).x0;
    first_step_ = true;
  }

  /// Adds the edges that start here, each with its y here, and orders the active ones.
  bool insert() {
    int e = first_step_ || last_inserted_ == none ? pending_ : at(last_inserted_).next;
    while (e != none && at(e).x0 <= xcur_) {
      if (active_.size() + 1 >= active_room_) {
        pending_ = e;
        return false;
      }
      at(e).cury = at(e).nexty = at(e).y_at(xcur_);
      nearest_end_ = std::min(nearest_end_, at(e).x1);
      active_.push_back(e);
      last_inserted_ = e;
      e = at(e).next;
    }
    pending_ = e;
    order_active();
    return true;
  }

  /// Lower first: by y here, then by direction, then by place in the pool.
  [[nodiscard]] bool below(int a, int b) {
    const Edge& p = at(a);
    const Edge& q = at(b);
    if (p.cury != q.cury) return p.cury < q.cury;
    if (p.x0 == p.x1 || q.x0 == q.x1) {
      if (p.x1 != q.x1) return p.x1 < q.x1;
    } else {
      // Slopes compared exactly: (p.dx)(q.dy) against (q.dx)(p.dy), dx positive.
      const double left = static_cast<double>(q.x1 - q.x0) * (p.y1 - p.y0);
      const double right = static_cast<double>(p.x1 - p.x0) * (q.y1 - q.y0);
      if (left != right) return left < right;
    }
    return a < b;
  }

  /// Insertion sort: the order changes little from stop to stop, and any comparison is safe.
  void order_active() {
    for (std::size_t i = 1; i < active_.size(); ++i) {
      const int e = active_[i];
      std::size_t j = i;
      while (j > 0 && below(e, active_[j - 1])) {
        active_[j] = active_[j - 1];
        --j;
      }
      active_[j] = e;
    }
  }

  /// Where two active edges cross, if they do between here and the next stop.
  std::optional<Point> crossing(const Edge& l, const Edge& r) const {
    if ((l.x0 == r.x0 && l.y0 == r.y0) || (l.x1 == r.x1 && l.y1 == r.y1)) return std::nullopt;
    if (l.horizontal() && r.horizontal()) return std::nullopt;
    Point at{};
    if (l.horizontal()) {
      at = {r.x1 + muldiv(l.y0 - r.y1, r.x0 - r.x1, r.y0 - r.y1), l.y0};
    } else if (r.horizontal()) {
      at = {l.x1 + muldiv(r.y0 - l.y1, l.x0 - l.x1, l.y0 - l.y1), r.y0};
    } else {
      const auto line = [](const Edge& e) {
        return std::array<double, 3>{
            static_cast<double>(e.y0) - e.y1, static_cast<double>(e.x1) - e.x0,
            static_cast<double>(e.y1) * e.x0 - static_cast<double>(e.x1) * e.y0};
      };
      const auto [al, bl, cl] = line(l);
      const auto [ar, br, cr] = line(r);
      const double d = br * al - ar * bl;
      if (d == 0) return std::nullopt;
      at = {rounded((cr * bl - br * cl) / d), rounded((ar * cl - cr * al) / d)};
    }
    if (at.x > xnext_ && at.x <= xnext_ + snap_distance) at.x = xnext_;
    if (xnext_ == xcur_ || (xcur_ <= at.x && at.x <= xnext_)) return at;
    return std::nullopt;
  }

  /// Cuts an edge at the crossing: the part beyond it becomes a record of its own in the list.
  void split_edge(int i, Point cut) {
    Edge& e = at(i);
    if (cut.x != e.x1) {
      Edge rest;
      rest.x0 = cut.x, rest.y0 = cut.y, rest.x1 = e.x1, rest.y1 = e.y1;
      rest.flags = static_cast<std::uint16_t>(e.flags | split);
      const int index = static_cast<int>(next_free_++);
      if (pool_.size() < static_cast<std::size_t>(index) + 1)
        pool_.resize(static_cast<std::size_t>(index) + 1);
      int after = hint_;
      while (at(after).next != none && at(at(after).next).x0 <= cut.x)
        after = at(after).next;
      rest.next = at(after).next;
      at(index) = rest;
      at(after).next = index;
      if (pending_ == none) pending_ = index;
    }
    Edge& cut_edge = at(i);
    cut_edge.flags = static_cast<std::uint16_t>(cut_edge.flags | split);
    cut_edge.x1 = cut.x, cut_edge.y1 = cut.y;
  }

  /// What one scan of the active pairs for a crossing came to.
  enum class Scan {
    settled,     ///< no pair crosses before the stop
    again,       ///< a pair was cut, which moved the stop back: the pairs are scanned again
    ends_moved,  ///< a pair was cut on both right ends at the stop, which only moved those ends
    full,        ///< a pair crosses but the edge list has no room for the cut
  };

  /// Every edge's y at the next stop.
  void heights_at_next_stop() {
    const std::int32_t x = xnext_;
    for (const int i : active_) {
      Edge& e = at(i);
      e.nexty = e.y_at(x);
    }
  }

  /// Every edge's y at the next stop, and the first pair that crosses before it, cut there; each
  /// pair is looked at as soon as its upper edge has its y.
  Scan cut_first_crossing() {
    const std::int32_t x = xnext_;
    for (std::size_t m = 0; m < active_.size(); ++m) {
      Edge& upper = at(active_[m]);
      upper.nexty = upper.y_at(x);
      if (m == 0) continue;
      const int a = active_[m - 1], b = active_[m];
      const Edge& lower = at(a);
      const std::int32_t ya = lower.nexty, yb = upper.nexty;
      if (!(yb < ya || (yb == ya && lower.x1 > x && upper.x1 > x))) continue;
      const auto cut = crossing(at(a), at(b));
      if (!cut) continue;
      xnext_ = cut->x;
      if (record_room_ - std::min(record_room_, next_free_) <= 2) return Scan::full;
      const bool ends_only = cut->x == lower.x1 && cut->x == upper.x1;
      hint_ = a;
      split_edge(a, *cut);
      split_edge(b, *cut);
      if (cut->x != xcur_) return ends_only ? Scan::ends_moved : Scan::again;
      heights_at_next_stop();
      return Scan::settled;
    }
    return Scan::settled;
  }

  bool advance() {
    if (active_.empty()) {
      xnext_ = at(pending_).x0;
      return true;
    }
    xnext_ = nearest_end_;
    if (pending_ != none) xnext_ = std::min(xnext_, at(pending_).x0);
    // A crossing moves the stop back and the scan starts again. A cut on two right ends at the
    // stop takes no record and changes nothing but those ends, so the room never ends a run of
    // such cuts; yet an end moved turns the whole edge, also where the order was taken, and the
    // next cut's rounding can move it back. A run that comes back to ends it had before repeats
    // itself for ever: its cuts need more than any room, and the sweep stops as out of room.
    kept_span_ = 0;
    for (;;) {
      switch (cut_first_crossing()) {
        case Scan::settled: return true;
        case Scan::full: return false;
        case Scan::again: kept_span_ = 0; break;
        case Scan::ends_moved:
          if (ends_repeat()) return false;
          break;
      }
    }
  }

  /// Whether the right ends of the active edges are back where they were earlier in this run of
  /// end moves, by Brent's cycle finding: with one copy of the ends kept, a repeat is found within
  /// three times the moves that come before the first one.
  bool ends_repeat() {
    const auto ends = std::views::transform(active_, [this](int i) { return at(i).y1; });
    if (kept_span_ != 0 && std::ranges::equal(ends, kept_ends_)) return true;
    if (kept_span_ == 0 || moves_since_kept_ == kept_span_) {
      kept_ends_.assign(ends.begin(), ends.end());
      kept_span_ = kept_span_ == 0 ? 1 : 2 * kept_span_;
      moves_since_kept_ = 0;
    }
    ++moves_since_kept_;
    return false;
  }

  void emit() {
    last_right_ = none;
    for (std::size_t m = 0; m + 1 < active_.size(); m += 2)
      pair_step(active_[m], active_[m + 1]);
  }

  void close_pending(int p, std::int32_t to) {
    const int q = at(p).partner;
    output(p, q, at(p).startx, to);
    at(p).partner = at(q).partner = none;
  }

  void pair_step(int p, int q) {
    Edge& lower = at(p);
    Edge& upper = at(q);
    if (lower.partner == q && upper.partner == p) {
      if (xnext_ == lower.x1 || xnext_ == upper.x1) close_pending(p, xnext_);
    } else {
      if (lower.partner != none) close_pending(p, p == last_right_ ? xnext_ : xcur_);
      if (upper.partner != none) close_pending(q, xcur_);
      if (xnext_ == lower.x1 && xnext_ == upper.x1) {
        output(p, q, xcur_, xnext_);
      } else {
        lower.partner = q, upper.partner = p;
        lower.startx = upper.startx = xcur_;
      }
    }
    last_right_ = q;
  }

  /// Past the stop: the edges that end there leave, and each one that stays takes its y there
  /// (from the scan, or again for a cut edge) while the nearest right end is found.
  void move_to_next_stop() {
    const std::int32_t x = xnext_;
    nearest_end_ = std::numeric_limits<std::int32_t>::max();
    std::size_t kept = 0;
    for (const int i : active_) {
      Edge& e = at(i);
      if (e.x1 <= x) continue;
      e.cury = (e.flags & split) != 0 ? e.y_at(x) : e.nexty;
      nearest_end_ = std::min(nearest_end_, e.x1);
      active_[kept++] = i;
    }
    active_.resize(kept);
    xcur_ = x;
    first_step_ = false;
  }

  /// An edge's y at x while the stop's pairs are emitted. One still active (its right end beyond
  /// this stop; a partner may have ended before) has its y at the next stop already, and its y
  /// here unless a cut has moved its right end since that was taken.
  [[nodiscard]] std::int32_t height(const Edge& e, std::int32_t x) const {
    if (e.x1 > xcur_) {
      if (x == xnext_) return e.nexty;
      if (x == xcur_ && (e.flags & split) == 0) return e.cury;
    }
    return e.y_at(x);
  }

  void output(int pi, int qi, std::int32_t a, std::int32_t b) {
    if (a == b) return;
    const Edge& p = at(pi);
    const Edge& q = at(qi);
    if (p.horizontal() && q.horizontal()) {
      const std::int32_t y = std::min(p.y0, q.y0);
      const std::int32_t h = std::abs(p.y0 - q.y0);
      (*sink_)({a, b, b, a}, {y, y, y + h, y + h});
      return;
    }
    std::int32_t pa = 0, qa = 0, pb = 0, qb = 0;
    if (p.x0 == a && q.x0 == a && p.y0 == q.y0) {
      pa = qa = p.y0, pb = height(p, b), qb = height(q, b);
    } else if (p.x1 == b && q.x1 == b && p.y1 == q.y1) {
      pb = qb = p.y1, pa = height(p, a), qa = height(q, a);
    } else {
      pa = height(p, a), qa = height(q, a), pb = height(p, b), qb = height(q, b);
    }
    (*sink_)({a, a, b, b},
             {std::min(pa, qa), std::max(pa, qa), std::max(pb, qb), std::min(pb, qb)});
  }

  std::vector<Edge> pool_;
  std::vector<Edge> sorted_;                      // the pool's other half while it is ordered
  std::vector<std::uint64_t> keys_, spare_keys_;  // of the ordering
  std::vector<int> active_;
  // The repeat watch over a run of end moves: a copy of the right ends, the length of the stretch
  // it stands for (0 before the run's first move), and the moves since it was taken.
  std::vector<std::int32_t> kept_ends_;
  std::size_t kept_span_ = 0;
  std::size_t moves_since_kept_ = 0;
  std::size_t record_room_ = 0;  // edge records, for the largest call so far
  std::size_t active_room_ = 0;  // active slots, likewise
  std::size_t next_free_ = 0;
  int pending_ = none;
  int last_inserted_ = none;
  int hint_ = 0;
  int last_right_ = none;
  std::int32_t xcur_ = 0;
  std::int32_t xnext_ = 0;
  std::int32_t nearest_end_ = 0;  // the least right end of the active edges
  bool first_step_ = true;
  const Sink* sink_ = nullptr;
};

Sweep& sweep() {
  static Sweep state;
  return state;
}

/// Builds the edges of the rings from absolute points and runs the sweep.
template <typename PointOf>
TrapResult decompose(std::span<const int> counts, std::size_t total, PointOf point_of,
                     const Sink& sink) {
  Sweep& s = sweep();
  if (!s.reserve(total)) return TrapResult::no_memory;
  s.clear();
  std::size_t at = 0;
  for (const int count : counts) {
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    if (n > 1) {
      const Point first = point_of(at, Point{});
      Point current = first;
      for (std::size_t i = 1; i < n; ++i) {
        const Point next = point_of(at + i, current);
        if (next.x != current.x) s.add_edge(current, next);
        current = next;
      }
      if (first.x != current.x) s.add_edge(current, first);
    }
    at += n;
  }
  if (s.edges() <= 1) return TrapResult::done;
  return s.run(sink) ? TrapResult::done : TrapResult::out_of_room;
}

std::size_t total_of(std::span<const int> counts) {
  return std::accumulate(counts.begin(), counts.end(), std::size_t{0}, [](std::size_t sum, int n) {
    return sum + static_cast<std::size_t>(std::max(n, 0));
  });
}

}  // namespace

TrapResult trap_fill_abs(std::span<const int> counts, std::span<const std::int32_t> xs,
                         std::span<const std::int32_t> ys, const Sink& sink) {
  const std::size_t total = total_of(counts);
  if (total > most_absolute_points) return TrapResult::too_many_points;
  if (xs.size() < total || ys.size() < total) return TrapResult::out_of_room;
  return decompose(
      counts, total,
      [&](std::size_t i, Point) {
        return Point{xs[i], ys[i]};
      },
      sink);
}

}  // namespace zor::symbols::reference
