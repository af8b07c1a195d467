// The workstation attribute records: how the line, marker, edge and fill attributes of a picture
// become the records a workstation draws with, and the line-type output that uses them
// (polylines, disjoint segments, markers drawn as strokes, incremental and reduced point lists).
// A field changes, and its mask bit is set, only when the new value differs; each application
// ends with the workstation's notice for that record.
//
//   if (context.pending_line) status = cgx_apply_line_attributes(context);
//   status = cgx_draw_polyline(context, points);   // device pairs
#pragma once

#include <span>
#include <type_traits>

#include "cgm/core/context.h"

namespace zor::cgm {

/// The update rule of the attribute records: a field changes, and its bit is set in `mask`, only
/// when the value differs (a real by comparison, so that equal zeros of either sign stay).
template <typename Value>
void cgx_update_field(Value& field, const Value& value, int& mask, int bit) {
  if constexpr (std::is_floating_point_v<Value>) {
    if (!(field < value || field > value)) return;
  } else {
    if (field == value) return;
  }
  field = value;
  mask |= bit;
}

/// The aspect source flags, by the position of their type: 0 takes the attribute's own value,
/// any other value its bundle's.
enum Aspect : std::size_t {
  line_type_aspect = 0,
  line_width_aspect = 1,
  line_colour_aspect = 2,
  marker_type_aspect = 3,
  marker_size_aspect = 4,
  marker_colour_aspect = 5,
  font_aspect = 6,
  precision_aspect = 7,
  expansion_aspect = 8,
  spacing_aspect = 9,
  text_colour_aspect = 10,
  interior_style_aspect = 11,
  fill_colour_aspect = 12,
  hatch_aspect = 13,
  pattern_aspect = 14,
  edge_type_aspect = 15,
  edge_width_aspect = 16,
  edge_colour_aspect = 17,
};

/// The record codes of the colour and auxiliary-colour operations.
enum class RecordCode { line = 4, marker = 8, text = 14, fill = 23, edge = 29 };

/// The colour of one record, mapped as the workstation takes colours; a colour that cannot be
/// mapped leaves the record as it is.
[[nodiscard]] Status cgx_set_record_colour(cgx_context& context, RecordCode code, int index,
                                           const Rgb& colour);

/// The auxiliary colour and the transparency of one record.
[[nodiscard]] Status cgx_set_aux_colour(cgx_context& context, RecordCode code);

[[nodiscard]] Status cgx_apply_line_attributes(cgx_context& context);
[[nodiscard]] Status cgx_apply_marker_attributes(cgx_context& context);
[[nodiscard]] Status cgx_apply_edge_attributes(cgx_context& context);
[[nodiscard]] Status cgx_apply_fill_attributes(cgx_context& context);

/// Makes the line record draw solid strokes in the colours of another record.
[[nodiscard]] Status cgx_use_line_for(cgx_context& context, RecordCode code);

/// Makes the line record draw with the edge attributes.
[[nodiscard]] Status cgx_edge_line_attributes(cgx_context& context);

/// A polyline of device pairs through slot 25, the pending line attributes applied first.
[[nodiscard]] Status cgx_draw_polyline(cgx_context& context, std::span<const float> points);

/// Separate segments of point pairs: slot 34, or each pair through slot 25.
[[nodiscard]] Status cgx_draw_disjoint(cgx_context& context, std::span<const Point> points);

/// Markers of `type` and device `size` at device `positions`, drawn as strokes.
[[nodiscard]] Status cgx_draw_markers(cgx_context& context, int type, float size,
                                      std::span<const Point> positions);

/// Incremental point pairs to absolute ones, in place.
void cgx_relative_points(std::span<float> points);

/// Thins a VDC point list in place within `tolerance` (0.00025 when not above 0); answers the
/// number of points kept.
[[nodiscard]] std::size_t cgx_reduce_points(std::span<float> points, float tolerance);

/// The interior style that applies (the bundle's or the individual one) and whether the
/// workstation fills it itself.
[[nodiscard]] int cgx_interior_style(const cgx_context& context);
[[nodiscard]] bool cgx_style_supported(const cgx_context& context);

/// One closed polygon of the first `floats` device coordinates of `points`, which has room for
/// one more point: filled through slot 23 when the workstation fills the style, else outlined;
/// then its visible edges.
[[nodiscard]] Status cgx_draw_polygon(cgx_context& context, std::span<float> points,
                                      std::size_t floats);

/// A device rectangle through slot 36, else slot 23; answers the workstation's result (2 asks
/// for the edges), or -1 with `status` set.
[[nodiscard]] int cgx_fill_rectangle(cgx_context& context, const std::array<float, 4>& rectangle,
                                     Status& status);

/// Sets the fill record to a solid colour, visible edges off until the next ordinary filled
/// primitive applies the fill and edge attributes again.
[[nodiscard]] Status cgx_solid_fill(cgx_context& context, int index, const Rgb& colour);

/// The hatch index under a rotation of the picture.
[[nodiscard]] int cgx_rotate_hatch(int rotation, int hatch);

}  // namespace zor::cgm
