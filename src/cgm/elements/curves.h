// Curves: circles, circular arcs, ellipses and elliptical arcs flattened into point lists whose
// density follows the device tolerance, then drawn as polylines or filled areas. Every value here
// is in device coordinates.
//
//   const float sweep = cgx_sweep_angle(start, end);   // counter-clockwise, in radians
//   status = cgx_draw_circular(context, CircularArc{12, centre, radius, start, end, sweep, -1});
#pragma once

#include <array>
#include <optional>
#include <span>

#include "cgm/core/context.h"

namespace zor::cgm {

using Vector = std::array<float, 2>;

/// The counter-clockwise angle from `start` to `end`; a full turn when either is (0, 0) or both
/// are equal.
[[nodiscard]] float cgx_sweep_angle(const Vector& start, const Vector& end);

/// The circle through three points, or nothing when two coincide or all three are collinear.
struct Circle {
  Vector centre{};
  float radius = 0;
};
[[nodiscard]] std::optional<Circle> cgx_circle_3points(const Vector& p1, const Vector& p2,
                                                       const Vector& p3);

/// Whether the angle of `middle` from `start`, taken in one turn, is below that of `end`: the
/// middle lies on the counter-clockwise way from start to end.
[[nodiscard]] bool cgx_angle_order(const Vector& start, const Vector& middle, const Vector& end);

/// A circular curve: the primitive's id (12 circle, 13 and 14 three-point arcs, 15 and 16 centre
/// arcs), its centre, radius, start and end vectors, sweep and close type (-1 open, 0 pie,
/// 1 chord).
struct CircularArc {
  int id = 12;
  Vector centre{};
  float radius = 0;
  Vector start{};
  Vector end{};
  float sweep = 0;
  int close = -1;
};

/// The points of a circular arc into `buffer` (pairs), at most about `capacity` floats; answers
/// the number of floats written.
[[nodiscard]] std::size_t cgx_arc_points(const CircularArc& arc, float tolerance,
                                         std::size_t capacity, std::span<float> buffer);

[[nodiscard]] Status cgx_draw_circular(cgx_context& context, const CircularArc& arc);

/// An elliptical curve: the primitive's id (17 ellipse, 18 arc, 19 closed arc), its centre, the
/// ends of two conjugate diameters, start and end vectors and close type.
struct EllipticalArc {
  int id = 17;
  Vector centre{};
  Vector first{};
  Vector second{};
  Vector start{};
  Vector end{};
  int close = -1;
};

/// The points of an elliptical arc into `buffer`: the floats written, or -23 when the diameters
/// are (nearly) parallel.
[[nodiscard]] long cgx_ellipse_points(const EllipticalArc& arc, float tolerance,
                                      std::size_t capacity, std::span<float> buffer);

/// ELLIPSE and ELLIPTICAL ARC CLOSE (closed by its close type): the flattened curve filled
/// through slot 23, then its visible edges. Every curve is flattened here: no workstation of this
/// system draws curves.
[[nodiscard]] Status cgx_draw_ellipse(cgx_context& context, const EllipticalArc& arc);

/// ELLIPTICAL ARC: the flattened arc through slot 25 in the line record.
[[nodiscard]] Status cgx_draw_elliptical_arc(cgx_context& context, const EllipticalArc& arc);

}  // namespace zor::cgm
