/*
 * Draws the figures of a line symbol from one shared state object, which callers fill through
 * `dlscmn` before they draw. `DASHER` walks a unit list, turns its entries into ranges of the
 * offset line and hands each range to `draw_piece`, which picks a single or a double line by mode.
 * Double lines are built from offset copies of the polyline by `OFFGEN`, and the strokes end in
 * `WRKOUT`, the one place that calls the kernel. `TRACKS` stands apart: it takes its sizes as
 * arguments and returns points instead of drawing.
 */
#include "display/symbols/line_work.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "display/kernel/lines.h"
#include "platform/vkfeat/features/offset_lines.h"

namespace zor::symbols {
namespace {

/// The point of input vertex `entry` (from 1) on the offset line.
std::size_t offset_index(std::span<const std::int32_t> map, std::int32_t entry) {
  // A map entry may carry a sign, which is dropped here. `entry` must lie within 1 to the size of
  // the map; 0 would wrap to a huge index.
  return static_cast<std::size_t>(std::abs(map[static_cast<std::size_t>(entry) - 1]));
}

// Modes other than `plain` go to `DBLLER`, which itself falls back to a single line when the width
// does not exceed the pen.
void draw_piece(std::span<const Point> points) {
  if (dlscmn().mode == LineMode::plain) {
    WRKOUT(points);
  } else {
    DBLLER(points);
  }
}

/// Points `first` to `last` (from 1) of `points`, when they are in order and within it.
std::span<const Point> piece(std::span<const Point> points, std::size_t first, std::size_t last) {
  // The empty span draws nothing, since `WRKOUT` and `DBLLER` ignore fewer than 2 points.
  if (first < 1 || last < first || last > points.size()) return {};
  return points.subspan(first - 1, last - first + 1);
}

/// The turn at vertex v (from 1) from the direction back to v - 1 to the direction on to v + 1,
/// within -π..π.
double turn_at(std::span<const Point> points, std::size_t v) {
  // Needs a neighbour on both sides, so v runs from 2 to one below the point count. Both
  // directions lead away from v: a straight run gives π in size and a line folding back on itself
  // 0. For (0,0), (1,0), (1,1) the turn at the middle is π/2 - π = -π/2.
  const Point before = points[v - 2];
  const Point at = points[v - 1];
  const Point after = points[v];
  constexpr double pi = std::numbers::pi;
  double turn = direction(after.x - at.x, after.y - at.y, pi) -
                direction(before.x - at.x, before.y - at.y, pi);
  if (turn > pi) turn -= 2 * pi;
  if (turn < -pi) turn += 2 * pi;
  return turn;
}

/// Bridges the corners inside the gap from entry `k` to entry `k + g` of the unit list.
void bridge_corners(std::span<const std::int32_t> units, std::span<const Point> points,
                    std::span<const std::int32_t> map, std::size_t k, std::size_t g) {
  // The sign of the state's angle plays no part.
  const double corner = std::fabs(dlscmn().corner);
  const std::size_t a = offset_index(map, units[k - 1]);
  const std::size_t b = offset_index(map, units[k + g - 1]);
  // The ends a and b belong to the dashes on either side, so only vertices strictly between them
  // count; the second test keeps the point after v in range.
  for (std::size_t v = a + 1; v < b && v < points.size(); ++v) {
    const double turn = std::fabs(turn_at(points, v));
    // Written as a negation so that a NaN turn is skipped too.
    if (!(turn <= corner && turn >= 0.01)) continue;
    std::size_t before = a;
    std::size_t after = b;
    // Narrows the bridge to the unit boundaries nearest v on each side. When v is itself a
    // boundary the strict tests pass over it, and the bridge reaches to its neighbours.
    for (std::size_t i = k; i <= k + g; ++i) {
      const std::size_t at = offset_index(map, units[i - 1]);
      if (at < v) before = std::max(before, at);
      if (at > v) after = std::min(after, at);
    }
    draw_piece(piece(points, before, after));
  }
}

/// The side line at `distance`, with the centre line's end points around it when `closed`.
std::vector<Point> side_line(std::span<const Point> points, double distance, bool closed) {
  const LineWork& w = dlscmn();
  std::vector<Point> side = OFFGEN(points, w.join, distance, w.pen).points;
  // Each side then starts and ends on the centre line, so the two sides together draw both end
  // caps. `points` must not be empty.
  if (closed) {
    side.insert(side.begin(), points.front());
    side.push_back(points.back());
  }
  return side;
}

void draw_offset(std::span<const Point> points, double distance) {
  const LineWork& w = dlscmn();
  WRKOUT(OFFGEN(points, w.join, distance, w.pen).points);
}

}  // namespace

// Returns the same object on each call, so a reference held by a drawing routine sees the current
// values, not a copy.
LineWork& dlscmn() {
  static LineWork state;
  return state;
}

bool is_double(LineMode mode) {
  return mode == LineMode::double_open || mode == LineMode::double_closed ||
         mode == LineMode::dashed_double_open || mode == LineMode::dashed_double_closed;
}

double direction(double dx, double dy, double pi) {
  // Finds the angle in the first quadrant, then mirrors it by the signs. (-1, -1) goes π/4, 3π/4,
  // 5π/4. A zero vector gives 0.
  double theta = std::atan2(std::fabs(dy), std::fabs(dx));
  if (dx < 0) theta = pi - theta;
  if (dy < 0) theta = 2 * pi - theta;
  return theta;
}

std::int32_t whole_count(double value) {
  // NaN passes through `clamp` unchanged, and converting it or a value beyond the range to an
  // integer is undefined, hence both steps before the cast.
  if (std::isnan(value)) return 0;
  constexpr auto lowest = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  constexpr auto highest = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), lowest, highest));
}

void WRKOUT(std::span<const Point> points) {
  if (points.size() < 2) return;
  constexpr std::size_t chunk = drawing::most_line_points;
  std::vector<float> x;
  std::vector<float> y;
  x.reserve(chunk);
  y.reserve(chunk);
  const auto send = [&] {
    auto n = static_cast<std::int32_t>(x.size());
    drawing::LINE(n, x, y);
  };
  for (const Point& p : points) {
    x.push_back(static_cast<float>(p.x));
    y.push_back(static_cast<float>(p.y));
    if (x.size() == chunk) {
      send();
      // Keeps the last point as the start of the next piece, so the line has no break. With pieces
      // of 500, 1200 points go out as 1 to 500, 500 to 999 and 999 to 1200.
      x.erase(x.begin(), x.end() - 1);
      y.erase(y.begin(), y.end() - 1);
    }
  }
  // A single point left here is the end of a piece already sent.
  if (x.size() > 1) send();
}

void DBLLER(std::span<const Point> points) {
  if (points.size() < 2) return;
  const LineWork& w = dlscmn();
  const double p = w.pen;
  if (w.width <= p) return WRKOUT(points);
  const double h = p / 2;
  const double e = p / 1000;
  // For width 0.2, inner 0.105 and pen 0.02: s is 0.095, `fill_start` 0.17 and `inner_edge` 0.115.
  const double s = (w.width - h) / 2;
  const double fill_start = w.width - h - p;
  const double inner_edge = w.inner + h;
  const bool closed = w.mode == LineMode::double_closed || w.mode == LineMode::dashed_double_closed;
  WRKOUT(side_line(points, s, closed));
  WRKOUT(side_line(points, -s, closed));
  if (!(w.inner < w.width)) return;
  // A pen of no width fills nothing: only the inner edges are drawn.
  bool edges = true;
  if (p > 0) {
    // Here `o` is the distance between the two lines of a pair, so a step of one pen moves each
    // line by half a pen. With the numbers above the count is trunc(3.75) = 3, for `o` at 0.17,
    // 0.15 and 0.13.
    const std::int32_t lines = whole_count((fill_start - inner_edge + p) / p);
    double o = fill_start;
    for (std::int32_t i = 0; i < lines; ++i, o -= p) {
      draw_offset(points, o / 2);
      draw_offset(points, -o / 2);
      // Only the last pass matters: it tells whether the fill already ended on the inner edge,
      // within a thousandth of the pen. In the example 0.13 misses 0.115, so the edges follow.
      // This also covers a count that rounding left one short.
      edges = std::fabs(o - inner_edge) > e;
    }
  }
  if (edges) {
    draw_offset(points, inner_edge / 2);
    draw_offset(points, -inner_edge / 2);
  }
  // An inner width equal to the pen leaves a gap that one centre line fills.
  if (std::fabs(w.inner - p) < e) WRKOUT(points);
}

void DASHER(std::span<const std::int32_t> units, std::span<const Point> points,
            std::span<const std::int32_t> map) {
  const LineWork& w = dlscmn();
  const std::size_t n = units.size();
  if (n < 2 || w.total < 1) return;
  const auto period = static_cast<std::size_t>(w.total);
  // Rounded up, so a last, partial period is drawn too. With 14 entries and a period of 6 there
  // are 3, starting at entries 1, 7 and 13, and a start never passes n.
  const std::size_t periods = (n - 1 + period) / period;
  const auto at = [&](std::size_t k) { return offset_index(map, units[k - 1]); };
  for (std::size_t start = 0; start < periods; ++start) {
    std::size_t k = 1 + start * period;
    for (std::size_t e = 0; e < 8; ++e) {
      if (const auto r = static_cast<std::size_t>(std::max(w.on[e], 0)); r > 0) {
        // Cut off at the last entry, so a dash may end short of its full count.
        draw_piece(piece(points, at(k), at(std::min(k + r, n))));
        k += r;
      }
      const auto g = static_cast<std::size_t>(std::max(w.off[e], 0));
      if (w.corner == 0) {
        k += g;
        // Ending here keeps `k` below n for the next element, which `at` relies on.
        if (k >= n) return;
        continue;
      }
      // A gap that reaches the end of the list has no dash after it and is not bridged.
      if (k >= n || k + g >= n) return;
      bridge_corners(units, points, map, k, g);
      k += g;
    }
  }
}

Tracks TRACKS(std::size_t count, std::span<const std::int32_t> units, std::span<const Point> points,
              double width, double offset, double pen, double join) {
  Tracks tracks;
  if (count == 0 || count > units.size()) return tracks;
  // The last entry used sets how much of the line is offset. A negative one becomes huge and fails
  // the next test. Earlier entries are not tested and must lie within 1 to m.
  const auto m = static_cast<std::size_t>(units[count - 1]);
  if (m <= 1 || m > points.size()) return tracks;
  const std::span<const Point> line = points.first(m);
  const OffsetLine a = OFFGEN(line, join, offset + width / 2, pen);
  const OffsetLine b = OFFGEN(line, join, offset - width / 2, pen);
  tracks.a.reserve(count);
  tracks.b.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const auto vertex = static_cast<std::size_t>(units[k]) - 1;
    tracks.a.push_back(a.of(vertex));
    tracks.b.push_back(b.of(vertex));
  }
  return tracks;
}

}  // namespace zor::symbols
