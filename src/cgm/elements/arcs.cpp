// The graphical primitives of circles and ellipses: CIRCLE, CIRCULAR ARC 3 POINT, CIRCULAR ARC
// CENTRE, ELLIPSE, ELLIPTICAL ARC and the CLOSE forms of the arcs.

#include <array>
#include <cmath>

#include "cgm/elements/curves.h"
#include "cgm/elements/handlers.h"
#include "cgm/elements/primitives.h"
#include "cgm/elements/view.h"

namespace zor::cgm {

namespace {

// A picture whose VDC runs the other way round in exactly one of the VDC and the device turns
// every sweep.
float device_sweep(const cgx_context& context, float sweep) {
  return context.vdc_mirrored != context.device_mirrored ? -sweep : sweep;
}

Status read_close_type(cgx_context& context, int& close) {
  std::array<float, 1> value{};
  if (const auto s = read_exact(context, ParameterType::enumerated, value); s != Status::ok)
    return s;
  close = cgx_to_integer(value[0]);
  return Status::ok;
}

}  // namespace

// CIRCLE, CIRCULAR ARC CENTRE and its CLOSE.
Status cgx_circle_arc(cgx_context& context) {
  std::array<float, 2> centre{};
  if (const auto s = read_exact(context, ParameterType::point, centre); s != Status::ok) return s;
  cgx_transform_points(context, centre, centre);
  const bool arc = context.cdopid != 12;
  std::array<float, 4> vectors{};
  if (arc) {
    if (const auto s = read_exact(context, ParameterType::vdc, vectors); s != Status::ok) return s;
    if ((vectors[0] == 0 && vectors[1] == 0) || (vectors[2] == 0 && vectors[3] == 0))
      return Status::degenerate_primitive;
  }
  std::array<float, 1> radius{};
  if (const auto s = read_exact(context, ParameterType::vdc, radius); s != Status::ok) return s;
  if (std::fabs(radius[0]) <= context.vdc_tolerance) return Status::ok;
  if (!arc) vectors = {radius[0], 0, radius[0], 0};
  int close = -1;
  if (context.cdopid == 16) {
    if (const auto s = read_close_type(context, close); s != Status::ok) return s;
  }
  Vector start{vectors[0], vectors[1]};
  Vector end{vectors[2], vectors[3]};
  const float sweep = arc ? cgx_sweep_angle(start, end) : 6.283185F;
  cgx_transform_vector(context, start);
  cgx_transform_vector(context, end);
  return cgx_draw_circular(
      context, CircularArc{context.cdopid, centre, cgx_device_length(context, radius[0]), start,
                           end, device_sweep(context, sweep), close});
}

// CIRCULAR ARC 3 POINT and its CLOSE: the arc runs from the start through the middle point.
Status cgx_arc_3point(cgx_context& context) {
  std::array<float, 6> p{};
  if (const auto s = read_exact(context, ParameterType::point, p); s != Status::ok) return s;
  int close = -1;
  if (context.cdopid == 14) {
    if (const auto s = read_close_type(context, close); s != Status::ok) return s;
  }
  const auto circle = cgx_circle_3points({p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]});
  if (!circle) return Status::degenerate_primitive;
  const auto& c = circle->centre;
  Vector start{p[0] - c[0], p[1] - c[1]};
  Vector middle{p[2] - c[0], p[3] - c[1]};
  Vector end{p[4] - c[0], p[5] - c[1]};
  if ((start[0] == 0 && start[1] == 0) || (end[0] == 0 && end[1] == 0))
    return Status::degenerate_primitive;
  float sweep = cgx_sweep_angle(start, end);
  if (sweep == 0) sweep = cgx_sweep_angle(start, middle);
  if (sweep == 0) sweep = 6.283185F;
  if (!cgx_angle_order(start, middle, end)) sweep -= 6.283185F;
  cgx_transform_vector(context, start);
  cgx_transform_vector(context, end);
  std::array<float, 2> centre{c[0], c[1]};
  cgx_transform_points(context, centre, centre);
  // The three-point arcs take ids 13 and 14 in the circular family.
  return cgx_draw_circular(
      context, CircularArc{context.cdopid, centre, cgx_device_length(context, circle->radius),
                           start, end, device_sweep(context, sweep), close});
}

namespace {

// ELLIPSE, ELLIPTICAL ARC and its CLOSE.
// The start and end vectors of an elliptical arc, in device units; `read` is false when the
// element ends before them or either is zero (nothing is drawn).
Status read_arc_vectors(cgx_context& context, EllipticalArc& arc, bool& read) {
  read = false;
  std::array<float, 4> v{};
  const int vectors = cgx_read_values(context, ParameterType::vdc, v);
  if (vectors < 0) return static_cast<Status>(vectors);
  if (vectors < 4 || (v[0] == 0 && v[1] == 0) || (v[2] == 0 && v[3] == 0)) return Status::ok;
  arc.start = {v[0], v[1]};
  arc.end = {v[2], v[3]};
  cgx_transform_vector(context, arc.start);
  cgx_transform_vector(context, arc.end);
  read = true;
  return Status::ok;
}

// Whether the conjugate half-diameters of an ellipse stand at right angles and are of one
// length, so that it is a circle.
bool cgx_ellipse_is_circle(const EllipticalArc& arc) {
  const Vector u{arc.first[0] - arc.centre[0], arc.first[1] - arc.centre[1]};
  const Vector v{arc.second[0] - arc.centre[0], arc.second[1] - arc.centre[1]};
  const float lu = std::hypot(u[0], u[1]);
  const float lv = std::hypot(v[0], v[1]);
  return std::fabs(u[0] * v[0] + u[1] * v[1]) <= 1e-6F * lu * lv &&
         std::fabs(lu - lv) <= 1e-6F * (lu + lv);
}

// A circular ellipse drawn as the circle or circular arc it is.
Status cgx_ellipse_as_circle(cgx_context& context, const EllipticalArc& arc) {
  const Vector u{arc.first[0] - arc.centre[0], arc.first[1] - arc.centre[1]};
  const Vector v{arc.second[0] - arc.centre[0], arc.second[1] - arc.centre[1]};
  const float lu = std::hypot(u[0], u[1]);
  float sweep = context.cdopid == 17 ? 6.283185F : cgx_sweep_angle(arc.start, arc.end);
  if (context.cdopid != 17 && cgx_sweep_angle(u, v) > 3.1415926F) sweep -= 6.283185F;
  const int id = context.cdopid == 17 ? 12 : context.cdopid == 18 ? 15 : 16;
  return cgx_draw_circular(context,
                           CircularArc{id, arc.centre, lu, arc.start, arc.end, sweep, arc.close});
}

}  // namespace

Status cgx_ellipse(cgx_context& context) {
  std::array<float, 6> p{};
  const int got = cgx_read_values(context, ParameterType::point, p);
  if (got < 0) return static_cast<Status>(got);
  if (got < 6) return Status::ok;
  auto equal = [&p](int i, int j) { return p[i] == p[j] && p[i + 1] == p[j + 1]; };
  if (equal(0, 2) || equal(0, 4) || equal(2, 4)) return Status::degenerate_primitive;
  cgx_transform_points(context, p, p);
  EllipticalArc arc{context.cdopid, {p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]}, {}, {}, -1};
  if (context.cdopid == 17) {
    arc.start = arc.end = {p[2] - p[0], p[3] - p[1]};
  } else {
    bool read = false;
    if (const auto s = read_arc_vectors(context, arc, read); s != Status::ok || !read) return s;
  }
  if (context.cdopid == 19) {
    std::array<float, 1> close{};
    if (cgx_read_values(context, ParameterType::enumerated, close) < 1) return Status::ok;
    arc.close = cgx_to_integer(close[0]);
  }
  if (cgx_ellipse_is_circle(arc)) return cgx_ellipse_as_circle(context, arc);
  // Parallel diameters draw nothing, and the element says so as one with coincident points does.
  return context.cdopid == 18 ? cgx_draw_elliptical_arc(context, arc)
                              : cgx_draw_ellipse(context, arc);
}

}  // namespace zor::cgm
