/*
 * Clips polygons of chained rings against one line and fills them with parallel strokes. The clip
 * walks the edges into a new point list, chains the rings again when there are three or more, and
 * only then overwrites the caller's lists. The hatch rotates the polygon so that its lines become
 * level, finds where each line crosses the edges, and rotates the crossings back to draw between
 * them in pairs. Both depend on exact or near returns to the first point to tell where a ring
 * ends.
 */
#include "display/kernel/hatching.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"

namespace zor::drawing {
namespace {

constexpr int clip_routine = 310;
constexpr int hatch_routine = 293;
constexpr int too_many_rings = 8;
constexpr int too_many_crossings = 5;
constexpr int no_such_pattern = 21;
constexpr std::size_t most_rings = 500;
constexpr float clip_tolerance = 1.0e-5F;
constexpr std::size_t hatch_patterns = 25;

struct Point {
  float along = 0;
  float tested = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

/// The clip's output: points and the output count at which each ring closed.
struct ClipOutput {
  std::vector<Point> points;
  std::vector<std::size_t> ring_ends;

  // Needs at least one output point. The recorded end is one past the chaining point, so it is
  // also where the next ring starts.
  void close_ring() {
    points.push_back(points.front());
    ring_ends.push_back(points.size());
  }
};

/// Steps 1 to 4 of the clip: the walk over every edge, ring joins closing output rings.
ClipOutput clip_walk(std::span<const float> other, std::span<const float> tested, float bound,
                     KeptSide kept) {
  // A point exactly on the bound counts as kept for either side.
  const auto outside = [&](float v) { return kept == KeptSide::below ? v > bound : v < bound; };
  const std::size_t n = tested.size();
  ClipOutput out;
  out.points.reserve(n + n / 2 + 2);
  const Point first{other[0], tested[0]};
  for (std::size_t cur = 0; cur < n; ++cur) {
    // The first step tests the edge from the last point to the first, so an unclosed list is
    // clipped as a closed polygon. In a closed list that edge has no length and adds no crossing.
    const std::size_t prev = cur == 0 ? n - 1 : cur - 1;
    const Point p{other[prev], tested[prev]};
    const Point c{other[cur], tested[cur]};
    if (outside(p.tested) != outside(c.tested)) {
      // With bound 0, the edge from (0,-1) to (2,3) crosses at 0 + 1 * 2 / 4 = 0.5. An edge too
      // flat to divide by gives its outer end instead, which is then less than the tolerance from
      // the bound.
      if (std::fabs(c.tested - p.tested) >= clip_tolerance) {
        out.points.push_back(
            {p.along + (bound - p.tested) * (c.along - p.along) / (c.tested - p.tested), bound});
      } else {
        out.points.push_back(outside(p.tested) ? p : c);
      }
    }
    // A return to the first input point ends a ring even when that point was cut off; the ring is
    // then closed on the first output point. The point itself is not added, as close_ring supplies
    // the closing one.
    if (cur >= 1 && out.points.size() >= 2 && c == first) {
      out.close_ring();
    } else if (!outside(c.tested)) {
      out.points.push_back(c);
    }
  }
  if (out.points.size() > 1 && out.points.back() != out.points.front()) out.close_ring();
  return out;
}

/// Step 6: the rings after the first chained again through the first output point, slivers that a
/// cut left along the clip line dropped.
std::vector<Point> rechain(const ClipOutput& out, float bound, RingChaining chaining) {
  const std::vector<Point>& p = out.points;
  std::vector<Point> chained(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(out.ring_ends[0]));
  for (std::size_t r = 1; r < out.ring_ends.size(); ++r) {
    // The ring's own points, without the chaining point that ends it.
    std::size_t s = out.ring_ends[r - 1];
    std::size_t e = out.ring_ends[r] - 1;  // one past the last
    if (e <= s) continue;
    // Both ends of the ring lie on the clip line at almost the same place, so they are what is
    // left of the cut bridge to the ring, and both are dropped.
    const bool collapsed = p[s].tested == bound && p[e - 1].tested == bound &&
                           std::fabs(p[s].along - p[e - 1].along) < clip_tolerance;
    if (collapsed) {
      ++s;
      --e;
    }
    if (e <= s) continue;
    chained.insert(chained.end(), p.begin() + static_cast<std::ptrdiff_t>(s),
                   p.begin() + static_cast<std::ptrdiff_t>(e));
    if ((collapsed || chaining == RingChaining::panel) && p[e - 1] != p[s]) {
      chained.push_back(p[s]);
    }
    // Going back to the common first point keeps the chaining rule that the next clip and the
    // outline rely on.
    chained.push_back(p.front());
  }
  return chained;
}

}  // namespace

void clip_rings(std::vector<float>& other, std::vector<float>& tested, float bound, KeptSide kept,
                RingChaining chaining) {
  const std::size_t n = std::min(other.size(), tested.size());
  if (n == 0) return;
  ClipOutput out = clip_walk(std::span(other).first(n), std::span(tested).first(n), bound, kept);
  // Tested before the caller's lists are touched, so a refused clip leaves them whole.
  if (out.ring_ends.size() > most_rings) {
    kernel().error_class = 1;
    return VGKERR(clip_routine, too_many_rings);
  }
  if (out.points.size() < 3) {
    other.clear();
    tested.clear();
    return;
  }
  const std::vector<Point> result =
      out.ring_ends.size() >= 3 ? rechain(out, bound, chaining) : std::move(out.points);
  // The lists can grow: a closed triangle of 4 points that loses one corner comes back with 5.
  other.resize(result.size());
  tested.resize(result.size());
  for (std::size_t i = 0; i < result.size(); ++i) {
    other[i] = result[i].along;
    tested[i] = result[i].tested;
  }
}

namespace {

/// The crossings of the hatch line at `y` with the rotated polygon's edges, in descending order
/// (a new value after those equal to it); false when there are more than `crossings` can hold.
bool line_crossings(std::span<const float> x, std::span<const float> y, float at,
                    std::span<float> crossings, std::size_t& count) {
  const float tolerance = kernel().minimum_extent;
  count = 0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    const float y0 = y[i];
    const float y1 = y[i + 1];
    // An edge counts when one end is below the line and the other on or above it. For heights 0,
    // 1, 2 and a line at 1 only the first edge counts, so a vertex passed through is not counted
    // twice. A peak on the line counts twice and a low point not at all, which keeps the count
    // even for a closed ring.
    if (!((y0 < at && y1 >= at) || (y1 < at && y0 >= at))) continue;
    const float cx = std::fabs(y1 - y0) < tolerance
                         ? (x[i] + x[i + 1]) / 2
                         : x[i] + (at - y0) * (x[i + 1] - x[i]) / (y1 - y0);
    // Tested before the insertion, which would otherwise write past the end of the span.
    if (count == crossings.size()) return false;
    const auto end = crossings.begin() + static_cast<std::ptrdiff_t>(count);
    const auto place =
        std::upper_bound(crossings.begin(), end, cx, [](float a, float b) { return a > b; });
    std::move_backward(place, end, end + 1);
    *place = cx;
    ++count;
  }
  return true;
}

/// The outline of the chained rings: returns to the first point after the first are ring joins.
void draw_outline(std::span<const float> x, std::span<const float> y) {
  const float tolerance = kernel().minimum_extent;
  operate(op::move, {x[0], y[0]});
  bool returned = false;
  for (std::size_t i = 1; i < x.size(); ++i) {
    const bool at_first =
        std::fabs(x[i] - x[0]) <= tolerance && std::fabs(y[i] - y[0]) <= tolerance;
    if (!at_first) {
      operate(op::draw, {x[i], y[i]});
      continue;
    }
    // The first return closes the first ring and is drawn. Later returns are only the bridges
    // between rings, so they are left out, and the point after any return is reached by a move.
    if (!returned) operate(op::draw, {x[i], y[i]});
    returned = true;
    if (i + 1 < x.size()) {
      ++i;
      operate(op::move, {x[i], y[i]});
    }
  }
}

/// The hatch lines of the polygon rotated into the pattern's frame.
class Hatch {
 public:
  Hatch(float angle, float spacing) : cos_(std::cos(angle)), sin_(std::sin(angle)), d_(spacing) {}

  void fill(std::span<float> x, std::span<float> y, std::span<float> crossings) {
    const KernelState& k = kernel();
    // The start value only has to lie beyond the coordinates. From exponent 38 a constant is used,
    // since 10 to the power 39 does not fit in a float.
    const float start = k.precision_exponent >= 38
                            ? 1.7014117e38F
                            : static_cast<float>(std::pow(10.0, k.precision_exponent));
    float lowest = start;
    float highest = -start;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const float rx = x[i] * cos_ + y[i] * sin_;
      const float ry = -x[i] * sin_ + y[i] * cos_;
      x[i] = rx;
      y[i] = ry;
      lowest = std::min(lowest, ry);
      highest = std::max(highest, ry);
    }
    // Lines lie on multiples of the spacing, so panels with the same pattern line up. Truncation
    // goes towards zero: with spacing 1, a lowest value of 2.5 gives 2 and is raised to 3, while
    // -2.5 gives -2 and stays.
    float line = d_ * std::trunc(lowest / d_);
    if (line < lowest) line += d_;
    std::size_t count = 0;
    // Every second line is drawn from the other end, which shortens the moves between lines.
    for (bool odd = false; (line - highest) * d_ <= 0; odd = !odd) {
      if (!line_crossings(x, y, line, crossings, count)) {
        kernel().error_class = 1;
        return VGKERR(hatch_routine, too_many_crossings);
      }
      draw_line(line, std::span(crossings).first(count), odd);
      // A spacing lost in the coordinates' precision would never reach the top.
      const float next = line + d_;
      if (!(next > line)) break;
      line = next;
    }
  }

 private:
  void draw_line(float at, std::span<const float> crossings, bool reversed) {
    const float near = 1 / kernel().device_unit_size;
    for (std::size_t j = 0; j < crossings.size(); ++j) {
      const float cx = crossings[reversed ? crossings.size() - 1 - j : j];
      const float px = cx * cos_ - at * sin_;
      const float py = cx * sin_ + at * cos_;
      const bool close = previous_ && std::fabs(px - previous_->first) <= near &&
                         std::fabs(py - previous_->second) <= near;
      previous_ = {px, py};
      // Move or draw depends on the crossing's place, not on what was sent. For crossings 8, 5, 5,
      // 1 the second 5 is skipped and the stroke runs on from 5 to 1. The last point is remembered
      // across lines too.
      if (close) continue;
      operate(j % 2 == 0 ? op::move : op::draw, {px, py});
    }
  }

  float cos_;
  float sin_;
  float d_;
  std::optional<std::pair<float, float>> previous_;
};

}  // namespace

void EMPANL(std::span<float> x, std::span<float> y, std::span<float> crossings) {
  KernelState& k = kernel();
  const std::int32_t dashes = k.dash_pattern;
  if (dashes != 0) DASHPT(0);
  const std::size_t n = std::min(x.size(), y.size());
  x = x.first(n);
  y = y.first(n);
  // Widened before adding 1, so the largest fill value cannot overflow.
  std::int64_t pattern = static_cast<std::int64_t>(k.fill_value) + 1;
  bool outline_only = false;
  if (pattern < 1 || pattern > static_cast<std::int64_t>(hatch_patterns)) {
    k.error_class = 0;
    VGKERR(hatch_routine, no_such_pattern);
    pattern = 1;
    outline_only = true;
  }
  const auto& [angle, spacing] = k.hatch[static_cast<std::size_t>(pattern - 1)];
  // The lower limit on the spacing bounds the number of lines drawn for a very fine pattern.
  const float d = std::max(spacing, 25 / k.device_unit_size);
  // The outline must come first, because the hatch overwrites the points with their rotated
  // coordinates.
  if (n > 0 && (k.fill != 0 || outline_only)) draw_outline(x, y);
  if (!outline_only && n > 0) Hatch(angle, d).fill(x, y, crossings);
  if (dashes != 0) DASHPT(dashes);
}

}  // namespace zor::drawing
