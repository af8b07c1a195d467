/*
 * Builds a wide stroke from hair lines laid side by side. FATLIN sends a flat nib to a single
 * zigzag along the segments, and draws a round pen as the centre line plus `count` closed
 * outlines. An outline walks the points out and back, and `join` sets the corner at each turn,
 * offset to the right of the walk. That one-sided rule reaches both sides of the stroke, since the
 * way back has the other side on its right.
 */
#include "display/text/strokes/thick_lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/kernel/lines.h"
#include "display/kernel/polylines.h"

namespace zor::drawing::text {
namespace {

constexpr float small_length = 1.0e-5F;
constexpr float cos30 = 0.8660254F;
constexpr float sin30 = 0.5F;
constexpr float left_turn = -0.258819F;  // sine of 15 degrees: beyond it a join is rounded
constexpr float round_enough = 0.95F;

struct Vec {
  float x = 0;
  float y = 0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(float s, Vec a) { return {s * a.x, s * a.y}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
float length(Vec a) { return std::hypot(a.x, a.y); }
Vec right_normal(Vec a) { return {a.y, -a.x}; }

void draw(Vec p) { DRAW(p.x, p.y); }

void centre_line(std::span<const float> xs, std::span<const float> ys) {
  SKIP();
  if (!xs.empty()) POLY(xs, ys);
}

void flat_nib_sweep(std::span<const Vec> points, float count, float step) {
  const Vec nib = count * step * Vec{cos30, sin30};
  float sign = 1;
  SKIP();
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec along = points[i + 1] - points[i];
    const float l = length(along);
    if (!(l > small_length)) continue;
    for (float t = 0; (t - l) * step <= 0; t += step) {
      // The sign flips with each point and carries over between segments. A length of 2 with step
      // 0.5 gives five points, t from 0 to 2.
      draw(points[i] + (t / l) * along + sign * nib);
      sign = -sign;
      if (t + step == t) break;  // a step too small to move on
    }
  }
}

/// The join on the right-hand side at `v`, coming in along unit `p` and going out along unit `u`
/// over segments of lengths `in` and `out`.
void join(Vec v, Vec p, Vec u, float in, float out, float d, Vec& start_normal, bool first) {
  const Vec half = 0.5F * (p + u);
  // `b` halves the turn. On a reversal p + u vanishes and the left normal of `p` stands in, which
  // makes `e` -1 and leads to the round cap.
  const Vec b = length(half) > small_length ? (1 / length(half)) * half : Vec{-p.y, p.x};
  const Vec n{b.y, -b.x};
  // Minus the sine of half the turn: left turns of more than 30 degrees are rounded, the
  // right-hand side being the outer one there.
  const float e = p.y * b.x - p.x * b.y;
  if (e < left_turn) {
    Vec r = right_normal(p);
    if (first) start_normal = r;
    const Vec target = right_normal(u);
    // The arc goes in steps of 30 degrees and ends on the outgoing normal: a turn of 40 degrees
    // gives points at 0 and 40.
    do {
      draw(v + d * r);
      r = {cos30 * r.x - sin30 * r.y, cos30 * r.y + sin30 * r.x};
    } while (dot(r, target) <= round_enough);
    return draw(v + d * target);
  }
  const float m = dot(b, p);
  // `m` is the cosine of half the turn, so d / m reaches the point where the two offset lines
  // meet.
  if (std::min(in, out) * std::fabs(m) >= d) return draw(v + (d / m) * n);
  if (std::max(in, out) < d) return draw(v + d * n);
  const float k = std::min(in, out);
  draw(v - k * p + d * right_normal(p));
  draw(v + k * u + d * right_normal(u));
}

/// One closed outline at distance `d`: out along the line on its right and back along the other
/// side, the turns at its ends made as round caps.
void outline(std::span<const Vec> points, float d) {
  std::vector<Vec> walk;
  const auto visit = [&](Vec p) {
    if (walk.empty() || length(p - walk.back()) > small_length) walk.push_back(p);
  };
  for (const Vec& p : points)
    visit(p);
  for (std::size_t i = points.size() - 1; i-- > 0;)
    visit(points[i]);
  if (walk.size() < 2) return;
  SKIP();
  Vec start_normal;
  for (std::size_t j = 0; j + 1 < walk.size(); ++j) {
    const Vec out_vec = walk[j + 1] - walk[j];
    const float out = length(out_vec);
    const Vec u = (1 / out) * out_vec;
    if (j == 0) {
      // A made-up incoming direction, the reverse of the first segment, gives the starting cap and
      // sets `start_normal` for the closing point.
      join(walk[0], -1.0F * u, u, out, out, d, start_normal, true);
      continue;
    }
    const Vec in_vec = walk[j] - walk[j - 1];
    const float in = length(in_vec);
    join(walk[j], (1 / in) * in_vec, u, in, out, d, start_normal, false);
  }
  draw(walk.back() + d * start_normal);
}

}  // namespace

void FATLIN(std::span<const float> xs, std::span<const float> ys, std::int32_t count, float step,
            std::int32_t pen_kind) {
  const std::size_t n = std::min(xs.size(), ys.size());
  xs = xs.first(n);
  ys = ys.first(n);
  if (step == 0 || !std::isfinite(step)) return centre_line(xs, ys);
  std::vector<Vec> points;
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    points.push_back({xs[i], ys[i]});
  if (pen_kind == flat_nib) return flat_nib_sweep(points, static_cast<float>(count), step);
  centre_line(xs, ys);
  // `outline` counts down from points.size() - 1, which would wrap round on an empty list.
  if (n < 2) return;
  for (std::int32_t i = 1; i <= count; ++i)
    outline(points, step * static_cast<float>(i));
}

}  // namespace zor::drawing::text
