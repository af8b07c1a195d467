/*
 * Turns circles, ellipses and their arcs into straight segments and hands them to the
 * workstation's polyline and fill hooks. A draw call first applies pending attributes, then writes
 * x, y pairs into the context's point buffer, their number set by the curve's length and the
 * device tolerance. Open curves go out as a polyline; closed ones are filled and then edged
 * through the same points. The buffer is shared, so its points last only until the next curve.
 */
#include "cgm/elements/curves.h"

#include <algorithm>
#include <cmath>

#include "cgm/core/points.h"
#include "cgm/elements/records.h"

namespace zor::cgm {
namespace {

// In single precision `full_turn` and `sweep_turn` round to the same value and `normal_turn` to
// the next one above, so their quotient is just under 1 and, times 360, still rounds to 360.
constexpr float full_turn = 6.283185F;
constexpr float normal_turn = 6.2831853F;
constexpr float sweep_turn = 6.2831852F;
constexpr float half_turn = 3.1415926F;

bool is_zero(const Vector& v) { return v[0] == 0 && v[1] == 0; }

float angle_of(const Vector& v) { return is_zero(v) ? 0 : std::atan2(v[1], v[0]); }

// Appends the closing points of a curve that starts at `buffer[0]`.
std::size_t close_curve(std::span<float> buffer, std::size_t floats, int close,
                        const Vector& centre) {
  auto append = [&](float x, float y) {
    buffer[floats++] = x;
    buffer[floats++] = y;
  };
  const float x0 = buffer[0];
  const float y0 = buffer[1];
  // -1 adds nothing, 0 returns to the start through the centre, and 1 returns straight. Any other
  // value returns only if the last point is not already there. Up to four floats are written
  // unchecked, so callers leave that room.
  switch (close) {
    case -1: break;
    case 0:
      append(centre[0], centre[1]);
      append(x0, y0);
      break;
    case 1: append(x0, y0); break;
    default:
      if (!nearly_equal(buffer[floats - 2], x0) || !nearly_equal(buffer[floats - 1], y0))
        append(x0, y0);
      break;
  }
  return floats;
}

Status polyline_of(cgx_context& context, std::span<const float> points) {
  if (!context.workstation.polyline) return Status::ok;
  return context.workstation.polyline(context.handle, context.line_record, as_points(points));
}

// Fills a closed curve: answers slot 23's result (2 asks for the edges), -1 on failure.
int fill_of(cgx_context& context, std::span<const float> points, Status& status) {
  status = Status::ok;
  if (!context.workstation.fill) return 0;
  return context.workstation.fill(context.handle, context.edge_record, context.fill_record,
                                  as_points(points), status);
}

// A circle spends this as floats, an ellipse as points: 2000 floats give 996, which allows an
// ellipse 990 points, 1980 floats, plus the closing ones. Below eight floats the unsigned result
// would wrap.
std::size_t curve_capacity(const cgx_context& context) { return context.points.size() / 2 - 4; }

// The whole steps of a device tolerance along `length`, at most `most`. A tolerance of 0 (a
// picture whose extent has no size on the device) takes `most`; a length that is not a number
// takes none, so that a count is only ever made from a finite step.
double tolerance_steps(float length, float tolerance, double most) {
  // Written as a negation so that a tolerance that is not a number also takes `most`. An infinite
  // quotient is capped by the minimum below.
  if (!(tolerance > 0)) return most;
  const float steps = std::trunc(length / (tolerance * 12));
  if (std::isnan(steps)) return 0;
  return std::min(static_cast<double>(steps), most);
}

Status apply_closed_attributes(cgx_context& context) {
  if (context.pending_fill) {
    if (const auto s = cgx_apply_fill_attributes(context); s != Status::ok) return s;
  }
  if (context.pending_edge) {
    if (const auto s = cgx_apply_edge_attributes(context); s != Status::ok) return s;
  }
  return Status::ok;
}

// The area of a closed curve, then its visible edges through the same points.
Status fill_and_edge(cgx_context& context, std::span<const float> points) {
  const int style = cgx_interior_style(context);
  int result = 0;
  // When the style cannot be filled, a non-empty interior is drawn as its outline with the line
  // set up for the fill, and `result` stays 0.
  if (cgx_style_supported(context) || context.current.fill.style == 4) {
    auto status = Status::ok;
    result = fill_of(context, points, status);
    if (status != Status::ok) return status;
  } else if (style != 4) {
    if (const auto s = cgx_use_line_for(context, RecordCode::fill); s != Status::ok) return s;
    if (const auto s = polyline_of(context, points); s != Status::ok) return s;
  }
  // The edge is drawn here unless the workstation draws edges itself and `result` is 0. It comes
  // after the fill, whose fallback outline goes through the same line record.
  if (context.edge_record.visibility != 1 || (context.ws_draws_edges && result == 0))
    return Status::ok;
  if (const auto s = cgx_edge_line_attributes(context); s != Status::ok) return s;
  return polyline_of(context, points);
}

// A curve that lands on one device point is drawn as that point, a line of no length: in the
// fill colours unless the interior is empty, then as its edge when edges are visible.
Status draw_point(cgx_context& context, const Vector& at, bool open) {
  const std::array<float, 4> point{at[0], at[1], at[0], at[1]};
  if (open) return polyline_of(context, point);
  if (cgx_interior_style(context) != 4) {
    if (const auto s = cgx_use_line_for(context, RecordCode::fill); s != Status::ok) return s;
    if (const auto s = polyline_of(context, point); s != Status::ok) return s;
  }
  if (context.edge_record.visibility != 1) return Status::ok;
  if (const auto s = cgx_edge_line_attributes(context); s != Status::ok) return s;
  return polyline_of(context, point);
}

}  // namespace

// Measured anticlockwise from start to end. From (0, 1) to (1, 0) the angles are 1.571 and 0, so a
// turn is added and the answer is 4.712. A zero vector or two equal ones mean a whole turn.
float cgx_sweep_angle(const Vector& start, const Vector& end) {
  if (is_zero(start) || is_zero(end) || start == end) return full_turn;
  const float a1 = std::atan2(start[1], start[0]);
  float a2 = std::atan2(end[1], end[0]);
  if (a2 < a1) a2 += sweep_turn;
  return a2 - a1;
}

// Tells whether `middle` comes before `end` going anticlockwise from `start`. From (1, 0) with the
// end at (-1, 0), a middle at (0, 1) gives 1.571 < 3.142 and true; at (0, -1) it gives 4.712 and
// false.
bool cgx_angle_order(const Vector& start, const Vector& middle, const Vector& end) {
  auto from_start = [&start](const Vector& v) {
    float a = angle_of(v) - angle_of(start);
    if (a < 0) a += sweep_turn;
    return a;
  };
  return from_start(middle) < from_start(end);
}

std::optional<Circle> cgx_circle_3points(const Vector& p1, const Vector& p2, const Vector& p3) {
  if (p1 == p2 || p2 == p3 || p1 == p3) return std::nullopt;
  // The perpendicular bisector of a chord: its midpoint and slope.
  struct Bisector {
    float x, y, slope;
    bool vertical;
  };
  auto bisector = [](const Vector& a, const Vector& b) {
    const float dy = b[1] - a[1];
    return Bisector{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, dy != 0 ? (a[0] - b[0]) / dy : 0,
                    dy == 0};
  };
  Bisector first = bisector(p1, p2);
  Bisector second = bisector(p2, p3);
  // A horizontal chord has a vertical bisector with no usable slope, so the chord from p1 to p3
  // replaces it. For (0, 0), (2, 0), (0, 2) the slopes are 1 and 0, the centre (1, 1) and the
  // radius 1.414.
  if (p1[1] == p2[1]) {
    first = bisector(p2, p3);
    second = bisector(p1, p3);
  } else if (p2[1] == p3[1]) {
    second = bisector(p1, p3);
  }
  // Points on one line end here, by equal slopes or a chord still horizontal, which also keeps the
  // divisor below from being zero.
  if (first.vertical || second.vertical || first.slope == second.slope) return std::nullopt;
  const float x = (second.y - first.y + first.slope * first.x - second.slope * second.x) /
                  (first.slope - second.slope);
  const float y = first.y + first.slope * (x - first.x);
  return Circle{{x, y}, std::hypot(p3[0] - x, p3[1] - y)};
}

std::size_t cgx_arc_points(const CircularArc& arc, float tolerance, std::size_t capacity,
                           std::span<float> buffer) {
  // A circle that lands on one device point is that point.
  if (arc.radius == 0) {
    buffer[0] = arc.centre[0];
    buffer[1] = arc.centre[1];
    return 2;
  }
  const float magnitude = std::fabs(arc.sweep);
  const auto most = static_cast<double>(capacity);
  // `g` counts floats and `n` segments. Radius 100, a whole turn and tolerance 1 give a length of
  // 628, 52 steps, `g` 104 and `n` 50, drawn with 51 points.
  double g = 2 * tolerance_steps(magnitude * arc.radius, tolerance, most);
  g = std::max(std::min(g, most), 6.0);
  long n = static_cast<long>(g) / 2 - 2;
  // At most one segment per degree, so 90 for a quarter turn; the minimum of three comes last and
  // wins for tiny arcs.
  n = std::min(n, std::lround(magnitude / normal_turn * 360));
  n = std::max(n, 3L);
  const float start = angle_of(arc.start);
  const float step = arc.sweep / static_cast<float>(n);
  std::size_t floats = 0;
  for (long k = 0; k <= n; ++k) {
    // Computed from `k` rather than added up, so rounding does not accumulate. A negative sweep
    // runs clockwise.
    const float theta = start + step * static_cast<float>(k);
    buffer[floats++] = arc.centre[0] + arc.radius * std::cos(theta);
    buffer[floats++] = arc.centre[1] + arc.radius * std::sin(theta);
  }
  return close_curve(buffer, floats, arc.close, arc.centre);
}

Status cgx_draw_circular(cgx_context& context, const CircularArc& arc) {
  const bool open = arc.id == 13 || arc.id == 15;
  if (open) {
    if (context.pending_line) {
      if (const auto s = cgx_apply_line_attributes(context); s != Status::ok) return s;
    }
  } else if (const auto s = apply_closed_attributes(context); s != Status::ok) {
    return s;
  }
  if (arc.radius == 0) return draw_point(context, arc.centre, open);
  CircularArc flattened = arc;
  // The zero vectors make a whole circle start at angle 0. It ends on its own start, so -1 asks
  // for no closing point.
  if (arc.id == 12) flattened = {12, arc.centre, arc.radius, {0, 0}, {0, 0}, full_turn, -1};
  const auto floats =
      cgx_arc_points(flattened, context.device_tolerance, curve_capacity(context), context.points);
  const auto points = std::span<const float>(context.points).first(floats);
  if (open) return polyline_of(context, points);
  return fill_and_edge(context, points);
}

namespace {

// The combination u A + w B of the conjugate half-diameters that makes `v`: false at a zero pivot.
bool unit_vector(const Vector& a, const Vector& b, const Vector& v, Vector& out) {
  // Elimination that divides by the larger component of `a`, so `p` is 0 only when `a` is the zero
  // vector. A zero pivot means parallel half-diameters. With a = (2, 0), b = (0, 1) and v = (2, 1)
  // the result is (1, 1).
  const bool by_x = std::fabs(a[0]) >= std::fabs(a[1]);
  const float p = by_x ? a[0] : a[1];
  const float q = by_x ? b[0] : b[1];
  const float r = by_x ? v[0] : v[1];
  const float p2 = by_x ? a[1] : a[0];
  const float q2 = by_x ? b[1] : b[0];
  const float r2 = by_x ? v[1] : v[0];
  if (p == 0) return false;
  const float pivot = q2 - p2 / p * q;
  if (pivot == 0) return false;
  const float w = (r2 - p2 / p * r) / pivot;
  out = {(r - q * w) / p, w};
  return true;
}

// The number of segments the arc's length allows at the tolerance, within the buffer.
double segment_limit(const EllipticalArc& arc, const Vector& a, const Vector& b, float tolerance,
                     std::size_t capacity) {
  const float sweep = arc.id == 17 ? full_turn : cgx_sweep_angle(arc.start, arc.end);
  // A generous estimate: half-diameters (100, 0) and (0, 50) give a size of 150 and, for a whole
  // turn, a length of 1480, about three times the true outline. Tolerance 1 then allows 123.
  const float size = std::fabs(a[0]) + std::fabs(a[1]) + std::fabs(b[0]) + std::fabs(b[1]);
  const float length = std::fabs(sweep / 2 * half_turn) * size;
  // Kept at 3 or more because `std::clamp` needs ordered bounds; subtracting in double keeps a
  // small capacity from wrapping.
  const double most = std::max(3.0, static_cast<double>(capacity) - 6);
  return std::clamp(tolerance_steps(length, tolerance, most), 3.0, most);
}

}  // namespace

long cgx_ellipse_points(const EllipticalArc& arc, float tolerance, std::size_t capacity,
                        std::span<float> buffer) {
  const auto& c = arc.centre;
  const Vector a{arc.first[0] - c[0], arc.first[1] - c[1]};
  const Vector b{arc.second[0] - c[0], arc.second[1] - c[1]};
  const bool whole = arc.id == 17;
  const double m = segment_limit(arc, a, b, tolerance, capacity);
  const float mean =
      (c[0] + c[1] + arc.first[0] + arc.first[1] + arc.second[0] + arc.second[1]) / 6;
  if (std::fabs(a[1] * b[0] - b[1] * a[0]) < 1e-6F * std::fabs(mean))
    return static_cast<long>(Status::degenerate_primitive);
  // The start and end vectors as combinations u·A + w·B.
  Vector unit_start{1, 0};
  Vector unit_end{1, 0};
  if (!(nearly_equal(arc.start[0], arc.end[0]) && nearly_equal(arc.start[1], arc.end[1])) &&
      (!unit_vector(a, b, arc.start, unit_start) || !unit_vector(a, b, arc.end, unit_end))) {
    return static_cast<long>(Status::degenerate_primitive);
  }
  float theta = angle_of(unit_start);
  if (theta <= 0) theta += normal_turn;
  const float unit_sweep = whole ? full_turn : cgx_sweep_angle(unit_start, unit_end);
  long k = std::lround(unit_sweep / normal_turn * 360);
  k = std::max(std::min(k, static_cast<long>(m)), 3L);
  // `k` counts points, not segments as `n` does for a circle, so dividing by `k - 1` puts the last
  // point on the end vector.
  const float step = unit_sweep / static_cast<float>(k - 1);
  std::size_t floats = 0;
  for (long i = 0; i < k; ++i) {
    const float angle = theta + step * static_cast<float>(i);
    const float u = std::cos(angle);
    const float w = std::sin(angle);
    buffer[floats++] = c[0] + u * a[0] + w * b[0];
    buffer[floats++] = c[1] + u * a[1] + w * b[1];
  }
  if (arc.id == 19 && (arc.close == 0 || arc.close == 1))
    floats = close_curve(buffer, floats, arc.close, c);
  return static_cast<long>(floats);
}

namespace {

// The flattened points of an elliptical curve in the point buffer: their floats, or a status.
long flattened_ellipse(cgx_context& context, const EllipticalArc& arc) {
  return cgx_ellipse_points(arc, context.device_tolerance, curve_capacity(context), context.points);
}

}  // namespace

Status cgx_draw_ellipse(cgx_context& context, const EllipticalArc& arc) {
  if (const auto s = apply_closed_attributes(context); s != Status::ok) return s;
  const long floats = flattened_ellipse(context, arc);
  // A negative count is a status and must be caught before the cast to an unsigned size. A
  // degenerate ellipse thus draws nothing, unlike a circle of radius 0.
  if (floats < 0) return static_cast<Status>(floats);
  return fill_and_edge(
      context, std::span<const float>(context.points).first(static_cast<std::size_t>(floats)));
}

Status cgx_draw_elliptical_arc(cgx_context& context, const EllipticalArc& arc) {
  if (context.pending_line) {
    if (const auto s = cgx_apply_line_attributes(context); s != Status::ok) return s;
  }
  const long floats = flattened_ellipse(context, arc);
  if (floats < 0) return static_cast<Status>(floats);
  return polyline_of(
      context, std::span<const float>(context.points).first(static_cast<std::size_t>(floats)));
}

}  // namespace zor::cgm
