// The graphical primitives (class 4), one family to a file: lines and markers, areas, arcs and
// text. Each reads its points in chunks of the point buffer, maps them to the device and draws
// them through the attribute records; `cgx_primitive_element` picks one by its element id.
//
//   if (const auto s = cgx_polyline(context); s != Status::ok) return s;
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "cgm/core/context.h"

namespace zor::cgm {

/// The element ids of class 4 that are picked by name.
enum Primitive : int {
  polyline_id = 1,
  disjoint_polyline_id = 2,
  polymarker_id = 3,
  text_id = 4,
  restricted_text_id = 5,
  append_text_id = 6,
  polygon_id = 7,
  polygon_set_id = 8,
  rectangle_id = 11,
  incremental_polyline_id = 20,
  incremental_disjoint_id = 21,
  incremental_polymarker_id = 22,
  incremental_polygon_id = 23,
  incremental_polygon_set_id = 24,
  polybezier_id = 26,
};

// Lines and markers.
[[nodiscard]] Status cgx_polyline(cgx_context& context);
[[nodiscard]] Status cgx_disjoint_polyline(cgx_context& context);
[[nodiscard]] Status cgx_polymarker(cgx_context& context);
[[nodiscard]] Status cgx_gdp(cgx_context& context);
[[nodiscard]] Status polybezier(cgx_context& context);

// Areas.
[[nodiscard]] Status cgx_polygon(cgx_context& context);
[[nodiscard]] Status cgx_polygon_set(cgx_context& context);
[[nodiscard]] Status cgx_rectangle(cgx_context& context);
[[nodiscard]] Status cgx_cell_array(cgx_context& context);

// Circles and ellipses.
[[nodiscard]] Status cgx_circle_arc(cgx_context& context);
[[nodiscard]] Status cgx_arc_3point(cgx_context& context);
[[nodiscard]] Status cgx_ellipse(cgx_context& context);

// Text.
[[nodiscard]] Status cgx_text(cgx_context& context);
[[nodiscard]] Status cgx_append_text(cgx_context& context);

// The point lists that the families share.

/// Whether the current element is one of the incremental forms (ids 20 to 24).
[[nodiscard]] bool incremental_list(const cgx_context& context);
/// The floats of one chunk: the buffer's capacity less the reserved point, a multiple of `unit`.
[[nodiscard]] std::size_t chunk_floats(const cgx_context& context, std::size_t unit);
/// A chunk of an incremental list becomes absolute from the carried absolute point in front of it.
void make_absolute(std::span<float> buffer, std::size_t floats, std::array<float, 2>& carried);
/// Reads a whole point list into the buffer from `floats` on, growing the buffer while it fills;
/// answers the floats held or a negative status.
[[nodiscard]] long read_all_points(cgx_context& context, std::size_t floats);

}  // namespace zor::cgm
