/*
 * Draws the arc through three points and turns the modelling frame. ARC3PT makes its points
 * absolute and hands them to three_points, which picks a circle, a straight line or a line through
 * infinity according to how the points lie. The work is done in double precision and narrowed to
 * float only for the drawing calls.
 */
#include "display/text/strokes/arcs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "display/kernel/arcs.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"

namespace zor::drawing::text {
namespace {

constexpr int arc_routine = 15;
constexpr double two_pi = 2 * std::numbers::pi;

struct Point {
  double x = 0;
  double y = 0;
};

/// Whether a quarter of the difference no longer moves b, coordinate by coordinate.
bool coincide(const Point& a, const Point& b) {
  // The tolerance grows with the size of the coordinate. Near 1, a difference of 1e-7 counts as
  // none and one of 1e-6 as real.
  const auto same = [](double from, double to) {
    const auto quarter = static_cast<float>((from - to) / 4);
    return static_cast<float>(to) + quarter == static_cast<float>(to);
  };
  return same(a.x, b.x) && same(a.y, b.y);
}

void draw_to(const Point& p) { DRAW(static_cast<float>(p.x), static_cast<float>(p.y)); }

/// The line through p0 and p2 drawn out across the far edge of the drawing area beyond p0 and in
/// again from the opposite edge: the arc of a circle through infinity.
void through_infinity(const Point& p0, const Point& p2) {
  const KernelState& k = kernel();
  const DevicePoint w0 = REVTRN(0, 0);
  const DevicePoint w1 = REVTRN(k.surface[0], k.surface[1]);
  // A vertical line has no y for a given x, so it is handled by its own branch.
  if (p2.x != p0.x) {
    const auto y_at = [&](double x) { return p0.y + (p2.y - p0.y) * (x - p0.x) / (p2.x - p0.x); };
    // The line leaves on the side of p0 away from p2: with p0 at x = 2 and p2 at x = 4 it goes out
    // at w0.x and comes back from w1.x.
    const double out = p2.x > p0.x ? w0.x : w1.x;
    const double in = p2.x > p0.x ? w1.x : w0.x;
    draw_to({out, y_at(out)});
    MOVE(static_cast<float>(in), static_cast<float>(y_at(in)));
  } else {
    const double out = p2.y > p0.y ? w0.y : w1.y;
    const double in = p2.y > p0.y ? w1.y : w0.y;
    draw_to({p0.x, out});
    MOVE(static_cast<float>(p0.x), static_cast<float>(in));
  }
  draw_to(p2);
}

void three_points(const Point& p0, const Point& p1, const Point& p2) {
  if (coincide(p1, p0) || coincide(p2, p1)) {
    draw_to(p1);
    return draw_to(p2);
  }
  if (coincide(p2, p0)) {
    // Start and end are the same but p1 differs, so the line from p0 to p1 is taken as the
    // diameter of a full circle.
    const Point c{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
    const double r = std::hypot(p1.x - p0.x, p1.y - p0.y) / 2;
    const double a0 = std::atan2(p0.y - c.y, p0.x - c.x);
    return EMARC(a0, r, a0 + two_pi, r, c.x, c.y);
  }
  // Both vectors start at p1, and d is their cross product. It nears zero as the points approach a
  // line, where the centre would run off to infinity; below 3 percent of the larger product no
  // circle is computed.
  const Point a{p0.x - p1.x, p0.y - p1.y};
  const Point b{p2.x - p1.x, p2.y - p1.y};
  const double h = b.y * a.x;
  const double l = a.y * b.x;
  const double d = h - l;
  if (std::fabs(d) > 0.03 * std::max(std::fabs(h), std::fabs(l))) {
    const double d2 = 2 * d;
    const double s0 = a.x * a.x + a.y * a.y;
    const double s2 = b.x * b.x + b.y * b.y;
    // From (1, 0) through (0, 1) to (-1, 0), d2 is -4 and the centre comes out as (0, 0).
    const Point c{p1.x + (b.y * s0 - s2 * a.y) / d2, p1.y + (s2 * a.x - s0 * b.x) / d2};
    const double r = std::hypot(c.x - p1.x, c.y - p1.y);
    const double a0 = std::atan2(p0.y - c.y, p0.x - c.x);
    double a2 = std::atan2(p2.y - c.y, p2.x - c.x);
    // The sign of d2 gives the turning sense, and a whole turn is added or taken off so that the
    // arc passes p1. In the same example d2 is negative and the angles run up from 0 to pi.
    if (d2 >= 0 && a2 > a0) a2 -= two_pi;
    if (d2 < 0 && a2 < a0) a2 += two_pi;
    return EMARC(a0, r, a2, r, c.x, c.y);
  }
  // True when mid lies from one end to the other, ends included: for 0 and 4, mid 3 gives 2 <= 4
  // and mid 5 gives 6 > 4.
  const auto between = [](double from, double mid, double to) {
    return std::fabs(static_cast<float>((mid - from) - (to - mid))) <=
           std::fabs(static_cast<float>(from - to));
  };
  if (between(p0.x, p1.x, p2.x) && between(p0.y, p1.y, p2.y)) {
    draw_to(p1);
    return draw_to(p2);
  }
  through_infinity(p0, p2);
}

}  // namespace

void ARC3PT(float x1, float y1, float x2, float y2) {
  EntryStep step(arc_routine, {}, {x1, y1, x2, y2});
  KernelState& k = kernel();
  // Switched off while drawing, because the points are made absolute below and the drawing calls
  // would otherwise take them as offsets.
  const bool relative = std::exchange(k.relative, false);
  const DevicePoint here = WHERE();
  const Point p0{here.x, here.y};
  Point p1{x1, y1};
  Point p2{x2, y2};
  if (relative) {
    p1 = {p1.x + p0.x, p1.y + p0.y};
    p2 = {p2.x + p0.x, p2.y + p0.y};
  }
  three_points(p0, p1, p2);
  k.relative = relative;
}

void ROTATE(float ax, float ay) {
  const KernelState& k = kernel();
  const float x_angle = k.angle_unit * ax;
  const float y_angle = k.angle_unit * ay;
  const DevicePoint pivot = fixed_point();
  const float cx = std::cos(x_angle);
  const float sx = std::sin(x_angle);
  const float cy = std::cos(y_angle);
  const float sy = std::sin(y_angle);
  // The last two terms keep the pivot where it is. Unequal angles shear the frame, which is how
  // stroke text gets its slant.
  MTRAN({cx, sx, -sy, cy, (1 - cx) * pivot.x + sy * pivot.y, (1 - cy) * pivot.y - sx * pivot.x},
        Concatenation::concatenate);
}

}  // namespace zor::drawing::text
