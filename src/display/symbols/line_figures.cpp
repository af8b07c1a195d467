/*
 * Draws one stretch of a line symbol's layer. GENOUT checks the unit boundaries and builds a
 * Figures object, which takes the shared line-work state from dlscmn(), derives the centre line
 * and lets draw() choose the figure by mode. Most figures go through walk(), which turns the on
 * and off counts into runs of units, and send their polylines to WRKOUT; markers go to MARKER
 * instead. The mode, pen, widths and pattern must therefore be in the line-work state before
 * GENOUT is called.
 */
#include "display/symbols/line_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "display/kernel/marker_settings.h"
#include "display/maps/symbol_tables.h"
#include "display/symbols/line_work.h"
#include "display/text/markers.h"
#include "platform/vkfeat/features/offset_lines.h"

namespace zor::symbols {
namespace {

/// π as the fans and markers take it.
constexpr double single_pi = 3.1415925;
// Degrees in one radian: dividing by it turns degrees into radians (30 / degrees is about 0.5236),
// multiplying goes the other way, as marker() does for MRKANG.
constexpr double degrees = 57.29577951;

/// The unit circle as the dots draw it, closed.
constexpr std::array<Point, 29> dot_outline{{
    {0.1, 0.99},     {0.3, 0.95},    {0.52, 0.85},     {0.705, 0.705}, {0.85, 0.52},
    {0.95, 0.3},     {0.99, 0.1},    {0.99, -0.1},     {0.95, -0.3},   {0.85, -0.52},
    {0.705, -0.705}, {0.52, -0.85},  {0.3, -0.95},     {0.1, -0.99},   {-0.1, -0.99},
    {-0.3, -0.95},   {-0.52, -0.85}, {-0.705, -0.705}, {-0.85, -0.52}, {-0.95, -0.3},
    {-0.99, -0.1},   {-0.99, 0.1},   {-0.95, 0.3},     {-0.85, 0.52},  {-0.705, 0.705},
    {-0.52, 0.85},   {-0.3, 0.95},   {-0.1, 0.99},     {0.1, 0.99},
}};

// Point count at which dot() sends its rings out. A ring has 29 points, so 17 rings (493) stay
// below it and the 18th (522) triggers the output.
constexpr std::size_t dot_polyline_size = 510;

/// The on and off counts a figure walks by.
struct Pattern {
  // Entry e is a run of on[e] units followed by a gap of off[e]. Zero or negative entries take up
  // no boundaries.
  std::array<std::int32_t, 8> on{};
  std::array<std::int32_t, 8> off{};
};

/// Walks the boundaries 1..`count` by the pattern, `period` boundaries a period, calling
/// figure(k, r) for each on run of r units from boundary k; a figure answering false ends the walk.
template <class Figure>
void walk(const Pattern& pattern, std::size_t count, std::size_t period, std::size_t step,
          Figure figure) {
  if (period == 0 || count == 0) return;
  // Rounds up, so a last, partial period is walked too: count 10 and period 4 give 3 periods,
  // starting at boundaries 1, 5 and 9. Runs are not clipped to count, so the one from 9 may reach
  // past 10; that is why tick_marks and dots test each boundary and answer false.
  const std::size_t periods = (count - 1 + period) / period;
  for (std::size_t start = 0; start < periods; ++start) {
    std::size_t k = 1 + start * period;
    for (std::size_t e = 0; e < 8; ++e) {
      if (const auto r = static_cast<std::size_t>(std::max(pattern.on[e], 0)); r > 0) {
        if (!figure(k, r)) return;
        // step is the number of boundaries a unit covers: 1 for most figures, 2 for braids, arcs
        // and fans, whose units have a middle boundary.
        k += r * step;
      }
      k += static_cast<std::size_t>(std::max(pattern.off[e], 0)) * step;
    }
  }
}

Point along(Point from, double angle, double length) {
  return {from.x + length * std::cos(angle), from.y + length * std::sin(angle)};
}

void draw_segment(Point a, Point b) {
  const std::array<Point, 2> line{a, b};
  WRKOUT(line);
}

/// A stretch with its centre line, its counted boundaries and the figure's values.
class Figures {
 public:
  // centre_ is computed from w_, so w_ has to stay declared before it: members are initialised in
  // declaration order. The pattern is copied because between_tracks may overwrite on[0], which
  // must not reach the shared state.
  Figures(std::span<const std::int32_t> units, std::span<const Point> points, std::size_t counted)
      : w_(dlscmn()),
        units_(units),
        points_(points),
        counted_(counted),
        centre_(OFFGEN(points, w_.join, w_.offset, w_.pen)) {
    pattern_.on = w_.on;
    pattern_.off = w_.off;
  }

  void draw() {
    switch (w_.mode) {
      case LineMode::double_open:
      case LineMode::double_closed: return DBLLER(centre_.points);
      case LineMode::dashed_double_open:
      case LineMode::dashed_double_closed: return DASHER(units_, centre_.points, centre_.map);
      // A plain line with no pattern goes out whole; with any total above 0 it is cut by DASHER,
      // even when the pattern is a single on unit.
      case LineMode::plain:
        if (w_.total == 0) return WRKOUT(centre_.points);
        return DASHER(units_, centre_.points, centre_.map);
      case LineMode::zigzag:
      case LineMode::braid:
      case LineMode::arcs:
      case LineMode::fans:
      case LineMode::ticks:
      case LineMode::slanted_ticks: return between_tracks();
      case LineMode::dots: return dots();
      case LineMode::markers: return markers();
      case LineMode::none: return;
    }
  }

 private:
  [[nodiscard]] std::size_t total() const { return static_cast<std::size_t>(w_.total); }
  // Two lookups, both counted from 1: boundary k gives a point number, and that gives a
  // centre-line point. With units {1, 5, 9}, centre(2) reads of(4).
  [[nodiscard]] Point centre(std::size_t k) const {
    return centre_.of(static_cast<std::size_t>(units_[k - 1]) - 1);
  }
  /// Track points from 1.
  [[nodiscard]] Point a(std::size_t k) const { return tracks_.a[k - 1]; }
  [[nodiscard]] Point b(std::size_t k) const { return tracks_.b[k - 1]; }

  void between_tracks() {
    const bool ticks = w_.mode == LineMode::ticks || w_.mode == LineMode::slanted_ticks;
    // Ticks stand on boundaries, so an end that is not one is left out. The other figures span the
    // space between boundaries and use the line's end as well.
    const std::size_t walked = ticks ? counted_ : units_.size();
    tracks_ = TRACKS(walked, units_, points_, w_.width, w_.offset, w_.pen, w_.join);
    if (tracks_.a.empty()) return;
    if (w_.swap == 1) std::swap(tracks_.a, tracks_.b);
    if (ticks) return tick_marks();
    const std::size_t n = tracks_.a.size();
    std::size_t period = w_.mode == LineMode::zigzag ? total() : 2 * total();
    // A one-unit pattern becomes a single run over the whole stretch. Every run restarts on the
    // same side, so separate one-unit runs would draw b(1)-a(2), b(2)-a(3) instead of the
    // continuous zigzag b(1)-a(2)-b(3), and the strands of a braid would not cross over.
    if (w_.total == 1) {
      pattern_.on[0] = static_cast<std::int32_t>(n);
      period = n;
    }
    const std::size_t step = w_.mode == LineMode::zigzag ? 1 : 2;
    switch (w_.mode) {
      case LineMode::zigzag:
        return walk(pattern_, n, period, step, [&](auto k, auto r) { return zigzag(k, r, n); });
      case LineMode::braid:
        return walk(pattern_, n, period, step, [&](auto k, auto r) { return braid(k, r, n); });
      default:
        return walk(pattern_, n, period, step,
                    [&](auto k, auto r) { return arcs_or_fans(k, r, n); });
    }
  }

  void tick_marks() {
    // A slanted tick joins a(j) to b(j + 1), so the last boundary can only end one: 5 counted
    // boundaries give 4 slanted ticks.
    const std::size_t slant = w_.mode == LineMode::slanted_ticks ? 1 : 0;
    const std::size_t count = counted_ - slant;
    walk(pattern_, count, total(), 1, [&](std::size_t k, std::size_t r) {
      for (std::size_t j = k; j < k + r; ++j) {
        if (j > count) return false;
        draw_segment(a(j), b(j + slant));
      }
      return true;
    });
  }

  // A run of r units needs r + 1 points, taken from track b at even offsets and track a at odd
  // ones: k = 1, r = 3 gives b(1), a(2), b(3), a(4). A run that passes boundary n is drawn as far
  // as it got, then ends the walk.
  bool zigzag(std::size_t k, std::size_t r, std::size_t n) {
    std::vector<Point> line;
    for (std::size_t i = 0; i <= r; ++i) {
      if (k + i > n) {
        WRKOUT(line);
        return false;
      }
      line.push_back(i % 2 == 0 ? b(k + i) : a(k + i));
    }
    WRKOUT(line);
    return true;
  }

  // Two strands leave the centre at k, swap tracks at every second boundary and meet again on the
  // centre at k + 2r. With k = 1 and r = 2 they pass boundaries 2 and 4 on opposite tracks and
  // close at 5.
  bool braid(std::size_t k, std::size_t r, std::size_t n) {
    std::vector<Point> first{centre(k)};
    std::vector<Point> second{centre(k)};
    for (std::size_t m = 1; m <= r; ++m) {
      const std::size_t j = k + 2 * m - 1;
      if (j > n) {
        // The stretch stops inside the run. If it stops exactly where a unit ends, the strands
        // still close on the centre: k = 1, r = 3, n = 5 closes at 5, while n = 4 leaves them on
        // their tracks.
        if (k + 2 * m - 2 == n) {
          first.push_back(centre(n));
          second.push_back(centre(n));
        }
        WRKOUT(first);
        WRKOUT(second);
        return false;
      }
      first.push_back(m % 2 == 1 ? a(j) : b(j));
      second.push_back(m % 2 == 1 ? b(j) : a(j));
    }
    if (k + 2 * r <= n) {
      first.push_back(centre(k + 2 * r));
      second.push_back(centre(k + 2 * r));
    }
    WRKOUT(first);
    WRKOUT(second);
    return true;
  }

  bool arcs_or_fans(std::size_t k, std::size_t r, std::size_t n) {
    for (std::size_t m = 1; m <= r; ++m) {
      const std::size_t j = k + 2 * m - 1;
      // A unit covers boundaries j - 1 to j + 1, so j itself must lie below n; an incomplete last
      // unit is not drawn.
      if (!(j < n)) return false;
      const Point start = b(j - 1);
      const Point top = a(j);
      const Point end = b(j + 1);
      const double chord = std::hypot(end.x - start.x, end.y - start.y);
      const double bulge = SDIST(start, end, top);
      // On a straight stretch the chord spans two units. Where the line bends it gets shorter, and
      // below 1.95 units, or with the top too far out, a straight segment replaces the figure.
      if (!(chord > 1.95 * w_.unit && bulge < 1.05 * w_.width)) {
        draw_segment(start, end);
      } else if (w_.mode == LineMode::arcs) {
        auto arc = A3PNT(start, top, end, 3 * w_.pen, 370);
        if (!arc) arc = A3PNT(start, top, end, 0, 370);
        if (arc) WRKOUT(*arc);
      } else {
        fan(b(j), a(j));
      }
    }
    return true;
  }

  void fan(Point base, Point aim) const {
    double dx = aim.x - base.x;
    const double dy = aim.y - base.y;
    if (dx == 0 && dy == 0) return;
    // Keeps the division below finite. atan covers only half a turn, so pi is added for directions
    // with negative dx.
    if (dx == 0) dx = 0.0001;
    double theta = std::atan(dy / dx);
    if (dx < 0) theta += single_pi;
    const double spread = 30 / degrees;
    const double width = w_.width;
    const double inner = w_.inner;
    // Rays of a hollow fan start at the inner radius. load() adds the pen to the inner width, so a
    // given inner width of 0 arrives equal to the pen and counts as not hollow.
    const bool hollow = w_.pen < inner && inner < width;
    const auto ray = [&](double angle, double length) {
      draw_segment(hollow ? along(base, angle, inner) : base, along(base, angle, length));
    };
    ray(theta, width);
    for (const auto& [factor, length] :
         {std::pair{1.0, 0.92 * width}, std::pair{2.1, 0.7 * width}}) {
      // Skips side rays that would end inside the hollow: with width 0.2 and inner 0.15 the pair
      // of length 0.184 is drawn and the pair of 0.14 is not.
      if (!(inner < length)) continue;
      ray(theta + factor * spread, length);
      ray(theta - factor * spread, length);
    }
  }

  void dots() {
    const std::size_t count = counted_;
    const double spacing = 0.8 * w_.pen;
    std::optional<Point> last;
    walk(pattern_, count, total(), 1, [&](std::size_t k, std::size_t r) {
      for (std::size_t j = k; j < k + r; ++j) {
        if (j > count) return false;
        const Point at = centre(j);
        // Skips a dot that would fall exactly on the one before it; only the previous dot is
        // compared.
        if (last && at.x == last->x && at.y == last->y) continue;
        last = at;
        dot(at, spacing);
      }
      return true;
    });
  }

  void dot(Point at, double spacing) const {
    const auto ring = [&](std::vector<Point>& line, double radius) {
      for (const Point& p : dot_outline)
        line.push_back({at.x + radius * p.x, at.y + radius * p.y});
    };
    std::vector<Point> outline;
    ring(outline, w_.width / 2);
    WRKOUT(outline);
    // A pen of 0 gets the outline alone; the ring count below divides by spacing.
    if (spacing == 0) return;
    std::vector<Point> rings;
    const std::int32_t count = whole_count((w_.width / 2 - w_.inner / 2 + spacing) / spacing);
    double radius = w_.inner / 2;
    for (std::int32_t i = 0; i < count; ++i, radius += spacing) {
      ring(rings, radius);
      if (rings.size() >= dot_polyline_size) {
        WRKOUT(rings);
        // Keeps the last point so that the next polyline joins on. If no ring follows, that single
        // point remains and the size test after the loop drops it.
        rings.erase(rings.begin(), rings.end() - 1);
      }
      // A spacing too small to widen the ring ends the rings.
      if (radius + spacing == radius) break;
    }
    if (rings.size() > 1) WRKOUT(rings);
  }

  void markers() {
    // marker() turns the marker angle each time, so the setting found here is put back at the end.
    const float saved = drawing::maps::VALCMK(5);
    for (std::int32_t& entry : centre_.map)
      entry = std::abs(entry);
    if (counted_ > 1) {
      std::optional<Point> last;
      walk(pattern_, counted_, total(), 1, [&](std::size_t k, std::size_t r) {
        for (std::size_t j = k; j < k + r; ++j) {
          if (j > counted_) return false;
          const Point at = centre(j);
          if (last && at.x == last->x && at.y == last->y) continue;
          last = at;
          marker(j, at);
        }
        return true;
      });
    }
    drawing::MRKANG(static_cast<float>(saved));
  }

  void marker(std::size_t k, Point at) const {
    const auto vertex = static_cast<std::size_t>(units_[k - 1]);
    const auto point_of = [&](std::size_t v) { return centre_.of(v - 1); };
    Point from = at;
    Point to = at;
    // The last counted boundary takes its direction from the point before it, the others from the
    // point after. With no distinct neighbour the angle is 0.
    if (units_[k - 1] == units_[counted_ - 1]) {
      if (vertex > 1) from = point_of(vertex - 1);
    } else if (vertex < centre_.map.size()) {
      to = point_of(vertex + 1);
    }
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double theta = dx == 0 && dy == 0 ? 0 : direction(dx, dy, single_pi);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    drawing::MRKANG(static_cast<float>(theta * degrees));
    // The displacements turn with the line: heading straight up (c = 0, s = 1), along moves the
    // marker by +y and across by -x.
    drawing::text::MARKER(static_cast<float>(at.x + c * w_.along - s * w_.across),
                          static_cast<float>(at.y + s * w_.along + c * w_.across), w_.character);
  }

  const LineWork& w_;
  std::span<const std::int32_t> units_;
  std::span<const Point> points_;
  std::size_t counted_;
  OffsetLine centre_;
  Tracks tracks_;
  Pattern pattern_;
};

}  // namespace

void GENOUT(std::span<std::int32_t> units, std::span<const Point> points) {
  const std::size_t n = units.size();
  if (n < 2) return;
  const bool open_end = units[n - 1] < 0;
  // The sign is cleared in the caller's own array, since Figures uses these entries as point
  // numbers.
  units[n - 1] = std::abs(units[n - 1]);
  const auto last = static_cast<std::size_t>(units[n - 1]);
  if (last < 2 || last > points.size()) return;
  // An open end is not counted, so {1, 2, 3, -4} counts 3. The floor of 2 keeps both ends of a
  // stretch such as {1, -9}; with a count of 1, markers() would draw nothing.
  const std::size_t counted = std::max<std::size_t>(open_end ? n - 1 : n, 2);
  Figures(units, points.first(last), counted).draw();
}

}  // namespace zor::symbols
