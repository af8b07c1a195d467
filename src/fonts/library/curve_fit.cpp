/*
 * Turns contours of straight points and parabolic spans into line and cubic calls on an outline
 * sink. emit_contour walks the points and gathers spans that join smoothly into run_, where even
 * indices are span ends and odd ones span middles. When a run breaks, ifx_fit_run hands it to
 * fit_range, which tries one cubic, checks it against the run and otherwise splits the range and
 * recurses. Directions are compared in half-degrees, 720 to the full turn. The first failing sink
 * call ends the walk and its status is returned.
 */
#include "fonts/library/curve_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace zor::fonts::library {

namespace {

constexpr std::int32_t run_limit = 23;     // a run this long is fitted and a new one begins
constexpr std::int32_t smooth_limit = 11;  // half-degrees between the tangents of a smooth join
constexpr std::int64_t near = 59;          // a sample this close (x and y) to a point passes
constexpr double chord_near = 60;          // ... or this close to a chord of the fine check
constexpr int fine_points = 8;

/// The angle table: round(2 atan(1 + k / 16)) in degrees, k = 0 to 228.
const std::array<std::int16_t, 229>& angle_table() {
  static const auto table = [] {
    std::array<std::int16_t, 229> t{};
    for (std::size_t k = 0; k < t.size(); ++k) {
      const double degrees = std::atan(1 + static_cast<double>(k) / 16) * 180 / std::numbers::pi;
      t[k] = static_cast<std::int16_t>(std::lround(2 * degrees));
    }
    return t;
  }();
  return table;
}

/// The steep end of the angle: the last k of each half-degree from 173 to 179.
struct SteepRow {
  std::int64_t last_k;
  std::int32_t angle;
};
constexpr std::array<SteepRow, 7> steep_rows{
    {{265, 173}, {317, 174}, {391, 175}, {507, 176}, {717, 177}, {1206, 178}, {3650, 179}}};

bool axis_near(std::int32_t angle) {
  const std::int32_t a = std::abs(angle);
  return a <= 2 || std::abs(a - 180) <= 2 || std::abs(a - 360) <= 2;
}

/// Same sign, and on the same side of 180 by absolute value.
bool same_quarter(std::int32_t a, std::int32_t b) {
  return (a < 0) == (b < 0) && (std::abs(a) < 180) == (std::abs(b) < 180);
}

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

CurvePoint minus(CurvePoint a, CurvePoint b) { return {a.x - b.x, a.y - b.y}; }

std::int32_t sign_of(std::int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

bool within(CurvePoint sample, double x, double y, std::int64_t distance) {
  return std::abs(static_cast<double>(sample.x) - x) <= static_cast<double>(distance) &&
         std::abs(static_cast<double>(sample.y) - y) <= static_cast<double>(distance);
}

/// The distance from `p` to the segment (ax, ay)-(bx, by).
double segment_distance(CurvePoint p, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
  const double px = static_cast<double>(p.x), py = static_cast<double>(p.y);
  double t = length == 0 ? 0 : ((px - ax) * dx + (py - ay) * dy) / length;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

CurvePoint rounded(double x, double y) { return {std::llround(x), std::llround(y)}; }

}  // namespace

// The ratio of the longer to the shorter side picks the angle within an octant, and mirroring then
// places it. For (2, 1) the ratio is 2.0, k is 16 and the table gives 127; x is the longer side,
// so the result is 180 - 127 = 53. (-2, 1) gives 360 - 53 = 307 and (-2, -1) gives -307.
std::int32_t ifx_angle(std::int64_t x, std::int64_t y) {
  if (x == 0) return y < 0 ? -180 : 180;
  if (y == 0) return x > 0 ? 0 : 360;
  const std::int64_t ax = std::abs(x), ay = std::abs(y);
  const std::int64_t large = std::max(ax, ay), small = std::min(ax, ay);
  const std::int64_t ratio = (large << 16) / small;  // 16.16, at least 1
  // 0xF800 is 1 - 1/32 in 16.16, so the shift rounds (ratio - 1) * 16 to the nearest whole k.
  const std::int64_t k = (ratio - 0xF800) >> 12;
  std::int32_t a = 180;
  if (k <= 228) {
    a = angle_table()[static_cast<std::size_t>(std::max<std::int64_t>(k, 0))];
  } else {
    for (const SteepRow& row : steep_rows) {
      if (k <= row.last_k) {
        a = row.angle;
        break;
      }
    }
  }
  if (ax >= ay) a = 180 - a;
  if (x < 0) a = 360 - a;
  return y < 0 ? -a : a;
}

// The control point is taken on the line through p1 parallel to the chord p0-p2, as far from p1 as
// from p0. That condition gives t = h.h / (2 h.c). For (0, 0), (50, 50), (100, 0) t is 0.5, the
// control point is (0, 50) and the tangent points straight up.
CurvePoint ifx_tangent(CurvePoint p0, CurvePoint p1, CurvePoint p2) {
  const CurvePoint h = minus(p1, p0), c = minus(p2, p0);
  const double dot = static_cast<double>(h.x) * static_cast<double>(c.x) +
                     static_cast<double>(h.y) * static_cast<double>(c.y);
  if (dot == 0) return h;
  const double t = (static_cast<double>(h.x) * static_cast<double>(h.x) +
                    static_cast<double>(h.y) * static_cast<double>(h.y)) /
                   (2 * dot);
  // Rounded as the control point itself, so that a span's halves share it whichever end asks.
  const CurvePoint k = rounded(static_cast<double>(p1.x) - static_cast<double>(c.x) * t,
                               static_cast<double>(p1.y) - static_cast<double>(c.y) * t);
  return minus(k, p0);
}

FontStatus CurveFitter::line(CurvePoint p) {
  return sink_.line_to(static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y));
}

void CurveFitter::start_run(CurvePoint p) {
  run_[0] = p;
  run_size_ = 1;
}

// Takes the span's end tangents from three chords: the tangent at s turns from s-m as far as s-m
// turns from s-e, so v = 2t - o, and likewise at e. For (0, 0), (50, 50), (100, 0) the angles are
// o = 0, t = 90, u = -90 and the tangents 180 and -180. Call it once per span, in order, because
// it replaces the state kept from the span before.
CurveFitter::SpanTest CurveFitter::ifx_run_continues(CurvePoint s, CurvePoint m, CurvePoint e) {
  const std::int32_t o = ifx_angle(e.x - s.x, e.y - s.y);
  const std::int32_t t = ifx_angle(m.x - s.x, m.y - s.y);
  const std::int32_t u = ifx_angle(e.x - m.x, e.y - m.y);
  const std::int32_t v = 2 * t - o, end_tangent = 2 * u - o;
  const CurvePoint sm = minus(m, s), se = minus(e, s);
  const std::int32_t turning = sign_of(sm.x * se.y - sm.y * se.x);
  const std::int32_t before = last_end_tangent_;
  const std::int32_t before_sign = last_sign_;
  last_sign_ = turning;
  last_end_tangent_ = end_tangent;
  // join_ ends false only when the span joins the run smoothly. ifx_fit_run copies it to steer_,
  // so a run that follows a corner or a full run starts with the axis test switched on.
  join_ = true;
  bool goes_on = true;
  if (run_size_ >= static_cast<std::size_t>(run_limit)) {
    goes_on = false;
  } else if (run_size_ > 1) {
    if (turning != before_sign || std::abs(v - before) >= smooth_limit) {
      goes_on = false;
    } else {
      join_ = false;
      if (!axis_near(v)) steer_ = true;
      if (steer_ && !axis_near(end_tangent)) {
        // With steer_ set, a span that ends off the axes goes on only if its start and the
        // previous end are off them too and all three tangents lie in one quarter. A run therefore
        // breaks at a join that faces along an axis.
        goes_on = !axis_near(v) && !axis_near(before) && same_quarter(end_tangent, v) &&
                  same_quarter(before, v);
      }
    }
  }
  return {goes_on, v, o};
}

// Picks the point where the run's direction is closest to the chord's, which is about where the
// curve stands farthest from it. When no gap differs from another it takes the middle index; for a
// single span that is g + 1.
std::size_t CurveFitter::split_point(std::size_t g, std::size_t e) const {
  const std::int32_t chord = ifx_angle(run_[e].x - run_[g].x, run_[e].y - run_[g].y);
  std::size_t best = (g + e) / 2;
  std::int32_t best_gap = -1;
  bool differs = false;
  for (std::size_t i = g + 2; i < e; ++i) {
    // Wraps the difference into half a turn: -350 against 350 differs by 700, which is 20.
    std::int32_t gap = std::abs(angles_[i] - chord) % 720;
    gap = std::min(gap, 720 - gap);
    if (best_gap >= 0 && gap != best_gap) differs = true;
    if (best_gap < 0 || gap < best_gap) best_gap = gap, best = i;
  }
  return differs ? best : (g + e) / 2;
}

bool CurveFitter::near_half(CurvePoint sample, std::size_t from, std::size_t to) const {
  if (within(sample, static_cast<double>(run_[from].x), static_cast<double>(run_[from].y), near)) {
    return true;
  }
  for (std::size_t i = from; i < to; ++i) {
    const CurvePoint a = run_[i], b = run_[i + 1];
    if (within(sample, static_cast<double>(b.x), static_cast<double>(b.y), near)) return true;
    const bool in_box = sample.x >= std::min(a.x, b.x) - 60 &&
                        sample.x <= std::max(a.x, b.x) + 60 &&
                        sample.y >= std::min(a.y, b.y) - 60 && sample.y <= std::max(a.y, b.y) + 60;
    if (!in_box) continue;
    // The edge is one half of a parabolic span: the run's even points end spans, the odd ones are
    // their middle points. Its control point is where the tangents at both ends meet.
    const bool first_half = (i % 2) == 0;
    // A run has an odd number of points and closes on a span end, so i + 2 stays inside it for an
    // even i, and i - 1 is the span's start for an odd one.
    const CurvePoint far = first_half ? run_[i + 2] : run_[i - 1];
    const CurvePoint k =
        first_half ? CurvePoint{a.x + ifx_tangent(a, b, far).x, a.y + ifx_tangent(a, b, far).y}
                   : CurvePoint{b.x + ifx_tangent(b, a, far).x, b.y + ifx_tangent(b, a, far).y};
    double px = static_cast<double>(a.x), py = static_cast<double>(a.y);
    for (int j = 1; j <= fine_points; ++j) {
      const double t = static_cast<double>(j) / fine_points, w = 1 - t;
      const double qx = w * w * static_cast<double>(a.x) + 2 * t * w * static_cast<double>(k.x) +
                        t * t * static_cast<double>(b.x);
      const double qy = w * w * static_cast<double>(a.y) + 2 * t * w * static_cast<double>(k.y) +
                        t * t * static_cast<double>(b.y);
      if (within(sample, qx, qy, near) || segment_distance(sample, px, py, qx, qy) <= chord_near) {
        return true;
      }
      px = qx, py = qy;
    }
  }
  return false;
}

// Samples the cubic at t = 1/4 and 3/4, where the weights are 27, 27, 9, 1 over 64 and their
// reverse. The middle needs no sample, because fit_range makes the cubic pass through run point h
// there; h therefore also parts the two searches.
bool CurveFitter::ifx_fit_test(std::size_t g, std::size_t h, std::size_t e, CurvePoint p1,
                               CurvePoint p2) const {
  const CurvePoint p0 = run_[g], p3 = run_[e];
  const auto sample = [&](double w0, double w1, double w2, double w3) {
    return rounded((w0 * static_cast<double>(p0.x) + w1 * static_cast<double>(p1.x) +
                    w2 * static_cast<double>(p2.x) + w3 * static_cast<double>(p3.x)) /
                       64,
                   (w0 * static_cast<double>(p0.y) + w1 * static_cast<double>(p1.y) +
                    w2 * static_cast<double>(p2.y) + w3 * static_cast<double>(p3.y)) /
                       64);
  };
  return near_half(sample(27, 27, 9, 1), g, h) && near_half(sample(1, 9, 27, 27), h, e);
}

// t0 and t1 both point into the range, from its first and its last point. g and e must be even and
// at least 2 apart, so that both are span ends; each split keeps this, which also bounds the
// recursion. Every successful path ends on run point e.
FontStatus CurveFitter::fit_range(std::size_t g, std::size_t e, CurvePoint t0, CurvePoint t1) {
  const CurvePoint p0 = run_[g], p3 = run_[e];
  const double t0x = static_cast<double>(t0.x), t0y = static_cast<double>(t0.y);
  const double t1x = static_cast<double>(t1.x), t1y = static_cast<double>(t1.y);
  const double turn = cross(t0x, t0y, t1x, t1y);
  // Parallel tangents never meet and would divide by zero below, so the range goes out as one
  // line.
  if (turn == 0) return line(p3);
  // Where the tangent lines meet.
  const double along =
      cross(static_cast<double>(p3.x - p0.x), static_cast<double>(p3.y - p0.y), t1x, t1y) / turn;
  const double xx = static_cast<double>(p0.x) + along * t0x;
  const double xy = static_cast<double>(p0.y) + along * t0y;
  const double ax = xx - static_cast<double>(p0.x), ay = xy - static_cast<double>(p0.y);
  const double bx = xx - static_cast<double>(p3.x), by = xy - static_cast<double>(p3.y);
  const double ab = cross(ax, ay, bx, by);
  if (std::abs(ab) <= 1e-9 * std::hypot(ax, ay) * std::hypot(bx, by)) return line(p3);
  // The cubic through the split point at its middle: Q a + G b = (8 Ph - 4 P0 - 4 P3) / 3.
  const std::size_t h = split_point(g, e);
  const double rx = (8 * static_cast<double>(run_[h].x) - 4 * static_cast<double>(p0.x) -
                     4 * static_cast<double>(p3.x)) /
                    3;
  const double ry = (8 * static_cast<double>(run_[h].y) - 4 * static_cast<double>(p0.y) -
                     4 * static_cast<double>(p3.y)) /
                    3;
  // Cramer's rule on a and b, the vectors from each end to the meeting point. For run points (0,
  // 0), (29, 71), (100, 100) the tangents meet at (0, 100), r is (-56, 56) and q = gg = 0.56,
  // which puts the control points at (0, 56) and (44, 100).
  const double q = cross(rx, ry, bx, by) / ab, gg = cross(ax, ay, rx, ry) / ab;
  // A negative factor would turn a handle backwards, and two factors above 1 would carry both
  // handles past the meeting point.
  if (q >= 0 && gg >= 0 && (q <= 1 || gg <= 1)) {
    const CurvePoint p1 =
        rounded(static_cast<double>(p0.x) + q * ax, static_cast<double>(p0.y) + q * ay);
    const CurvePoint p2 =
        rounded(static_cast<double>(p3.x) + gg * bx, static_cast<double>(p3.y) + gg * by);
    if (ifx_fit_test(g, h, e, p1, p2)) {
      return sink_.cubic_to(static_cast<std::int32_t>(p1.x), static_cast<std::int32_t>(p1.y),
                            static_cast<std::int32_t>(p2.x), static_cast<std::int32_t>(p2.y),
                            static_cast<std::int32_t>(p3.x), static_cast<std::int32_t>(p3.y));
    }
  }
  if (e - g > 2) {
    // An odd offset is a span's middle point; stepping back to the span end leaves whole spans on
    // both sides. With g = 0 and h = 5 the split is 4.
    std::size_t split = h - ((h - g) % 2);
    if (split >= e) split = e - 2;
    if (split <= g) split = g + 2;
    const CurvePoint back = ifx_tangent(run_[split], run_[split - 1], run_[split - 2]);
    const CurvePoint ahead = ifx_tangent(run_[split], run_[split + 1], run_[split + 2]);
    if (const auto s = fit_range(g, split, t0, back); s != FontStatus::ok) return s;
    return fit_range(split, e, ahead, t1);
  }
  // One span that no cubic fits: two cubics with coincident control points.
  const CurvePoint m = run_[g + 1];
  const auto c0x = static_cast<std::int32_t>(p0.x + t0.x),
             c0y = static_cast<std::int32_t>(p0.y + t0.y);
  const auto c1x = static_cast<std::int32_t>(p3.x + t1.x),
             c1y = static_cast<std::int32_t>(p3.y + t1.y);
  if (const auto s = sink_.cubic_to(c0x, c0y, c0x, c0y, static_cast<std::int32_t>(m.x),
                                    static_cast<std::int32_t>(m.y));
      s != FontStatus::ok) {
    return s;
  }
  return sink_.cubic_to(c1x, c1y, c1x, c1y, static_cast<std::int32_t>(p3.x),
                        static_cast<std::int32_t>(p3.y));
}

FontStatus CurveFitter::ifx_fit_run() {
  const std::size_t n = run_size_;
  steer_ = join_;
  if (n < 3) return FontStatus::ok;
  const CurvePoint t0 = ifx_tangent(run_[0], run_[1], run_[2]);
  const CurvePoint t1 = ifx_tangent(run_[n - 1], run_[n - 2], run_[n - 3]);
  const FontStatus status = fit_range(0, n - 1, t0, t1);
  start_run(run_[n - 1]);
  return status;
}

// Resets the run and join state, so one fitter can stream many contours. An empty contour sends
// nothing, and a sink failure returns without end_contour.
FontStatus CurveFitter::emit_contour(const Contour& contour, std::int32_t dx, std::int32_t dy,
                                     std::int16_t size_class) {
  const auto& points = contour.points;
  if (points.empty()) return FontStatus::ok;
  const auto at = [&](std::size_t i) {
    return CurvePoint{std::int64_t{points[i].x} + dx, std::int64_t{points[i].y} + dy};
  };
  if (const auto s = sink_.begin_contour(contour.kind_mark ? 1 : 0); s != FontStatus::ok) return s;
  if (const auto s =
          sink_.move_to(static_cast<std::int32_t>(at(0).x), static_cast<std::int32_t>(at(0).y));
      s != FontStatus::ok) {
    return s;
  }
  start_run(at(0));
  join_ = steer_ = true;
  last_sign_ = last_end_tangent_ = 0;
  const bool curves = size_class == 3;
  const auto span_at = [&](std::size_t j) {
    // A middle point needs a successor to end its span; a last point marked middle is drawn as a
    // line point.
    return curves && j + 1 < points.size() && points[j].middle;
  };
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (!span_at(i)) {
      if (const auto s = line(at(i)); s != FontStatus::ok) return s;
      start_run(at(i));
      steer_ = true;
      continue;
    }
    const CurvePoint s = at(i - 1), m = at(i), e = at(i + 1);
    const SpanTest test = ifx_run_continues(s, m, e);
    // The flush comes before the span is stored: it sets run_size_ back to 1 with the old run's
    // last point, which is s, at the front for the new span to build on.
    if (!test.goes_on) {
      if (const auto st = ifx_fit_run(); st != FontStatus::ok) return st;
    }
    angles_[run_size_ - 1] = test.start_tangent;
    angles_[run_size_] = test.chord;
    run_[run_size_++] = m;
    run_[run_size_++] = e;
    ++i;
    if (!span_at(i + 1)) {
      if (const auto st = ifx_fit_run(); st != FontStatus::ok) return st;
    }
  }
  return sink_.end_contour();
}

FontStatus ifx_emit_curves(const std::vector<Contour>& contours, fm_outline_sink& sink,
                           std::int32_t dx, std::int32_t dy, std::int16_t size_class) {
  CurveFitter curves(sink);
  for (const Contour& contour : contours) {
    if (const auto s = curves.emit_contour(contour, dx, dy, size_class); s != FontStatus::ok) {
      return s;
    }
  }
  return FontStatus::ok;
}

}  // namespace zor::fonts::library
