/*
 * Resolves the picture's current attributes into the line, edge, marker and fill records held in
 * the context, and draws device geometry by handing those records to the workstation's slots. An
 * attribute change is expected to raise a pending flag; the polyline and polygon calls apply the
 * pending attributes first, and a successful apply lowers the flag. The line record is shared:
 * markers, polygon edges and outlines of unfilled polygons borrow it, and raise `pending_line`
 * when they change it so that the next ordinary polyline restores its own attributes. Mask bits
 * are only added here, and they tell the workstation which fields differ. A failing status from a
 * slot ends the operation at once and goes back to the caller.
 */
#include "cgm/elements/records.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cgm/core/points.h"
#include "cgm/elements/colours.h"
#include "cgm/elements/view.h"

namespace zor::cgm {
namespace {

// Bundle numbers run from 1 to this count; `bundle_position` turns them into positions 0 to 4, so
// 3 gives 2, while 0 and 9 both give 0.
constexpr int bundle_count = 5;
constexpr float full_turn = 6.283185F;

bool from_bundle(const cgx_context& context, Aspect aspect) {
  return context.current.aspect_source_flags[aspect] != 0;
}

// A bundle index 1 to 5 as a position; any other uses the first bundle.
int bundle_position(int index) { return index >= 1 && index <= bundle_count ? index - 1 : 0; }

// The device index and colour a workstation receives for a colour index or a direct colour.
struct MappedColour {
  // A negative index marks a colour that could not be mapped; `cgx_set_record_colour` tests for it
  // before it writes.
  int index = -1;
  Rgb colour;
};

// Four cases: an index or a direct colour, on a workstation that keeps colours or one that does
// not. Without kept colours the index is fixed at 1 and the RGB value goes through
// `cgx_mono_colour`. In the index cases the RGB value comes from the colour table, so the record
// carries both forms.
MappedColour map_colour(cgx_context& context, int index, const Rgb& colour, bool direct,
                        Status& status) {
  status = Status::ok;
  const bool takes_indices = context.colour_capabilities.keeps_colours;
  MappedColour mapped;
  if (!direct) {
    Rgb table_colour;
    (void)cgx_colour_of_index(context, index, table_colour);
    if (takes_indices) {
      mapped = {cgx_map_index(context, index, status), table_colour};
    } else {
      cgx_mono_colour(context, table_colour);
      mapped = {1, table_colour};
    }
  } else if (!takes_indices) {
    // `cgx_mono_colour` works on its argument in place, so the caller's constant colour needs a
    // copy.
    Rgb copy = colour;
    cgx_mono_colour(context, copy);
    mapped = {1, copy};
  } else {
    mapped = {cgx_map_rgb(context, colour, status), colour};
  }
  return mapped;
}

// The colour fields of each record: where they are and which bits they set.
struct ColourFields {
  // The pointers aim into a record of the context: writing through them changes that record, and
  // they are valid only as long as the context is.
  int* mask;
  int* index;
  Rgb* colour;
  // One bit covers both the index and the RGB value, and the auxiliary pair likewise shares
  // `auxiliary_bit`.
  int bit;
  int* auxiliary_index;
  Rgb* auxiliary_colour;
  bool* transparency;
  int auxiliary_bit;
  int transparency_bit;
};

// Works for all five record types because they name their colour fields alike. The values are
// matched to the members of `ColourFields` by position, so both lists must keep the same order.
template <typename Record>
ColourFields colour_fields(Record& r, int bit, int auxiliary_bit, int transparency_bit) {
  return {&r.mask,
          &r.colour_index,
          &r.colour,
          bit,
          &r.auxiliary_index,
          &r.auxiliary_colour,
          &r.transparency,
          auxiliary_bit,
          transparency_bit};
}

// The bits differ from record to record, so they must be taken from here and not assumed. The edge
// record, for one, has its colour at 0x02 because 0x01 is its visibility.
ColourFields fields_of(cgx_context& context, RecordCode code) {
  switch (code) {
    case RecordCode::line: return colour_fields(context.line_record, 0x01, 0x20, 0x08);
    case RecordCode::marker: return colour_fields(context.marker_record, 0x01, 0x10, 0x08);
    case RecordCode::text: return colour_fields(context.text_record, 0x01, 0x800, 0x400);
    case RecordCode::fill: return colour_fields(context.fill_record, 0x01, 0x80, 0x40);
    case RecordCode::edge: break;
  }
  // The edge case leaves the switch to end here, which also gives a value to a code outside the
  // enumeration.
  return colour_fields(context.edge_record, 0x02, 0x40, 0x10);
}

// The width of a line or an edge, or the size of a marker, in device units with its scale.
struct Width {
  // The scale is the ratio of the value to the nominal width, and every branch of `resolve_width`
  // sets the two together.
  float scale = 1;
  float value = 0;
};

// A bundled width is the nominal one, mode 1 multiplies the nominal width by a factor, and any
// other mode converts a VDC length. The limits follow. With nominal 2, factor 3 and maximum 5, the
// width starts as scale 3 and value 6 and ends as scale 2.5 and value 5.
Width resolve_width(const cgx_context& context, bool bundled, int mode, float scaled, float vdc,
                    float nominal, float minimum, float maximum, bool nominal_only) {
  Width w;
  if (bundled) {
    w = {1.0F, nominal};
  } else if (mode == 1) {
    w = {scaled, scaled * nominal};
  } else {
    w.value = cgx_device_length(context, vdc);
    // A nominal width of 0 gives scale 0 instead of a division by zero; the two limits below do
    // the same.
    w.scale = nominal != 0 ? w.value / nominal : 0;
  }
  if (minimum > w.value) w = {nominal != 0 ? minimum / nominal : 0, minimum};
  // The maximum is tested after the minimum, so it wins if the two contradict each other.
  if (w.value > maximum) w = {nominal != 0 ? maximum / nominal : 0, maximum};
  // Comes last so that it overrides the limits as well as the requested width.
  if (nominal_only) w = {1.0F, nominal};
  return w;
}

// The colour-table colour of a bundle's colour index, which is always 1.
Status bundle_colour(cgx_context& context, RecordCode code) {
  // The RGB value is looked up here because, with direct colours selected, `map_colour` works from
  // the RGB value and not from the index.
  Rgb colour;
  (void)cgx_colour_of_index(context, 1, colour);
  return cgx_set_record_colour(context, code, 1, colour);
}

}  // namespace

// The record is touched only after the mapping has succeeded, so a failure leaves its colour and
// mask unchanged.
Status cgx_set_record_colour(cgx_context& context, RecordCode code, int index, const Rgb& colour) {
  auto status = Status::ok;
  const bool direct = context.current.colour_selection_mode != 0;
  const auto mapped = map_colour(context, index, colour, direct, status);
  if (status != Status::ok) return status;
  if (mapped.index < 0) return Status::ok;
  const auto f = fields_of(context, code);
  cgx_update_field(*f.index, mapped.index, *f.mask, f.bit);
  // Compared apart from the index: when a colour-table entry is redefined, the index stays equal
  // but the new RGB value still sets the bit.
  cgx_update_field(*f.colour, mapped.colour, *f.mask, f.bit);
  return Status::ok;
}

// The auxiliary colour and the transparency are single attributes of the picture, not one per kind
// of primitive; `code` only chooses the record that receives them.
Status cgx_set_aux_colour(cgx_context& context, RecordCode code) {
  auto status = Status::ok;
  const bool direct = context.current.colour_selection_mode != 0;
  const auto mapped = map_colour(context, context.current.auxiliary_index,
                                 context.current.auxiliary_colour, direct, status);
  if (status != Status::ok) return status;
  const auto f = fields_of(context, code);
  cgx_update_field(*f.auxiliary_index, mapped.index, *f.mask, f.auxiliary_bit);
  cgx_update_field(*f.auxiliary_colour, mapped.colour, *f.mask, f.auxiliary_bit);
  cgx_update_field(*f.transparency, context.current.transparency, *f.mask, f.transparency_bit);
  return Status::ok;
}

namespace {

// What one family of stroked records (line, edge, marker) resolves: where its values come from
// and where they go in the record.
/// What sets one kind of stroked record apart: its code, the aspects that may come from its
/// bundle, its nominal, minimum and maximum widths in `device_widths`, and its mask bits.
struct StrokeKind {
  RecordCode code;
  Aspect type_aspect;
  Aspect width_aspect;
  Aspect colour_aspect;
  // Positions in `device_widths` in the order nominal, minimum, maximum. The array starts with the
  // nominal widths of line, edge and marker at 0 to 2, followed by a minimum and maximum pair for
  // each at 3 to 8.
  std::array<std::size_t, 3> widths;
  int type_bit;
  int width_bit;
};

constexpr StrokeKind line_stroke{RecordCode::line,
                                 line_type_aspect,
                                 line_width_aspect,
                                 line_colour_aspect,
                                 {0, 3, 4},
                                 0x02,
                                 0x04};
// The type and width bits are one place higher than those of lines and markers, since the edge
// record gives 0x01 to visibility and 0x02 to colour.
constexpr StrokeKind edge_stroke{RecordCode::edge,
                                 edge_type_aspect,
                                 edge_width_aspect,
                                 edge_colour_aspect,
                                 {1, 5, 6},
                                 0x04,
                                 0x08};
constexpr StrokeKind marker_stroke{RecordCode::marker,
                                   marker_type_aspect,
                                   marker_size_aspect,
                                   marker_colour_aspect,
                                   {2, 7, 8},
                                   0x02,
                                   0x04};

/// The width of a stroke as the picture gives it: how it is specified, its scale factor and its
/// width in VDC, and whether only the nominal width may be drawn. A marker's size is its width.
struct StrokeWidth {
  // Mode 1 reads `scaled`; any other mode reads `vdc`.
  int mode;
  float scaled;
  float vdc;
  bool nominal_only;
};

// The colour, type, width and auxiliary colour of a stroked record `r` from the attributes
// `current` of its kind, by the update rule; `r_width` is the record's width or size.
template <typename Current, typename Record>
Status apply_stroke(cgx_context& context, const StrokeKind& kind, const Current& current,
                    const StrokeWidth& width, const std::function<void(Handle, int&)>& type_hook,
                    Record& r, float& r_width) {
  // The colour goes first, and if it fails the type and width of the record stay as they were.
  auto status =
      from_bundle(context, kind.colour_aspect)
          ? bundle_colour(context, kind.code)
          : cgx_set_record_colour(context, kind.code, current.colour_index, current.colour);
  if (status != Status::ok) return status;
  // A bundle's type is its own number: bundle 3 gives type 3, and a bundle outside 1 to 5 gives
  // type 1.
  int type =
      from_bundle(context, kind.type_aspect) ? bundle_position(current.bundle) + 1 : current.type;
  // The hook may replace the type through its reference. It has to run before the update, so that
  // the record and its mask reflect the type that will really be used.
  if (type_hook) type_hook(context.handle, type);
  cgx_update_field(r.type, type, r.mask, kind.type_bit);
  const auto& d = context.device_widths;
  const auto w = resolve_width(context, from_bundle(context, kind.width_aspect), width.mode,
                               width.scaled, width.vdc, d[kind.widths[0]], d[kind.widths[1]],
                               d[kind.widths[2]], width.nominal_only);
  cgx_update_field(r.scale, w.scale, r.mask, kind.width_bit);
  // The width is passed in as a separate reference because the marker record calls it `size`. It
  // shares its bit with the scale.
  cgx_update_field(r_width, w.value, r.mask, kind.width_bit);
  return cgx_set_aux_colour(context, kind.code);
}

// Tells the workstation of a record and clears its group's pending flag.
template <typename Record>
Status notify(cgx_context& context, const std::function<Status(Handle, const Record&)>& slot,
              const Record& record, bool& pending) {
  // The slot is called whether or not the mask has bits, unlike the fill slot. If it fails, the
  // flag stays up and the next drawing call that checks it tries again; with no slot set, the flag
  // is simply cleared.
  if (slot) {
    if (const auto s = slot(context.handle, record); s != Status::ok) return s;
  }
  pending = false;
  return Status::ok;
}

}  // namespace

Status cgx_apply_line_attributes(cgx_context& context) {
  const auto& line = context.current.line;
  auto& r = context.line_record;
  const StrokeWidth width{context.current.line_width_mode, line.scaled_width,
                          context.current.line_width, context.nominal_widths_only};
  if (const auto s = apply_stroke(context, line_stroke, line, width,
                                  context.workstation.line_type_hook, r, r.width);
      s != Status::ok) {
    return s;
  }
  cgx_update_field(r.join, line.join, r.mask, 0x10);
  return notify(context, context.workstation.line_attributes, r, context.pending_line);
}

// Resolves the edge record only. Edges drawn as polylines need `cgx_edge_line_attributes`
// afterwards to copy the result into the line record.
Status cgx_apply_edge_attributes(cgx_context& context) {
  const auto& edge = context.current.edge;
  auto& r = context.edge_record;
  cgx_update_field(r.visibility, edge.visible ? 1 : 0, r.mask, 0x01);
  const StrokeWidth width{context.current.edge_width_mode, edge.scaled_width,
                          context.current.edge_width, context.nominal_widths_only};
  if (const auto s = apply_stroke(context, edge_stroke, edge, width,
                                  context.workstation.edge_type_hook, r, r.width);
      s != Status::ok) {
    return s;
  }
  cgx_update_field(r.join, edge.join, r.mask, 0x20);
  return notify(context, context.workstation.edge_attributes, r, context.pending_edge);
}

Status cgx_apply_marker_attributes(cgx_context& context) {
  const auto& marker = context.current.marker;
  auto& r = context.marker_record;
  // Markers pass false here, so `nominal_widths_only` restricts lines and edges but leaves marker
  // sizes alone.
  const StrokeWidth size{context.current.marker_size_mode, marker.scaled_size,
                         context.current.marker_size, false};
  if (const auto s = apply_stroke(context, marker_stroke, marker, size,
                                  context.workstation.marker_type_hook, r, r.size);
      s != Status::ok) {
    return s;
  }
  return notify(context, context.workstation.marker_attributes, r, context.pending_marker);
}

// Only an odd number of whole quarter turns swaps the hatches 1 with 2 and 3 with 4. At 270
// degrees 270 / 90 is 3, so hatch 1 becomes 2; at 180 the quotient is 2 and at 45 it is 0, and the
// hatch stays. The sign of the rotation makes no difference.
int cgx_rotate_hatch(int rotation, int hatch) {
  if ((std::abs(rotation) / 90) % 2 == 0) return hatch;
  switch (hatch) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    case 4: return 3;
    default: return hatch;
  }
}

int cgx_interior_style(const cgx_context& context) {
  // Every fill bundle has the hatch style.
  constexpr int bundle_style = 3;
  return from_bundle(context, interior_style_aspect) ? bundle_style : context.current.fill.style;
}

// The capability flags are not in the order of the style numbers, so each style is matched by
// hand: style 1 reads flag 2 and style 4 reads flag 1. Style 2 is accepted if either of two flags
// is set, and an unknown style counts as unsupported.
bool cgx_style_supported(const cgx_context& context) {
  const auto& c = context.fill_capabilities.interior_styles;
  switch (cgx_interior_style(context)) {
    case 0: return c[0];
    case 1: return c[2];
    case 2: return c[5] || c[4];
    case 3: return c[3];
    case 4: return c[1];
    default: return false;
  }
}

Status cgx_apply_fill_attributes(cgx_context& context) {
  const auto& fill = context.current.fill;
  auto& record = context.fill_record;
  const int bundle = bundle_position(fill.bundle);
  auto status =
      from_bundle(context, fill_colour_aspect)
          ? bundle_colour(context, RecordCode::fill)
          : cgx_set_record_colour(context, RecordCode::fill, fill.colour_index, fill.colour);
  if (status != Status::ok) return status;
  int style = cgx_interior_style(context);
  // A bundled hatch is the bundle's own number, so bundle 4 gives hatch 4. An individual hatch of
  // 0 becomes 1.
  int hatch = from_bundle(context, hatch_aspect) ? bundle + 1 : fill.hatch;
  if (hatch == 0) hatch = 1;
  int pattern = from_bundle(context, pattern_aspect) ? 1 : std::max(fill.pattern, 1);
  // The turn comes before the hook, so the hook receives the hatch index as it will appear on the
  // device.
  if (context.rotation != 0) hatch = cgx_rotate_hatch(context.rotation, hatch);
  // The hook can change all three values, so the record is compared with them only after this
  // call.
  if (context.workstation.interior_style_hook)
    context.workstation.interior_style_hook(context.handle, style, hatch, pattern);
  cgx_update_field(record.interior_style, style, record.mask, 0x02);
  cgx_update_field(record.hatch, hatch, record.mask, 0x04);
  cgx_update_field(record.pattern, pattern, record.mask, 0x08);
  std::array<float, 2> reference{context.current.fill_reference.x,
                                 context.current.fill_reference.y};
  cgx_transform_points(context, reference, reference);
  // The comparison is made in device coordinates. A changed mapping therefore marks the reference
  // point as changed even if the picture's own point is the same.
  if (record.reference.x != reference[0] || record.reference.y != reference[1]) {
    record.reference = {reference[0], reference[1]};
    record.mask |= 0x20;
  }
  const auto& size = context.current.pattern_size;
  // The pattern size is two vectors, height first and then width. They go through the vector
  // transformation because they are extents, not positions.
  std::array<float, 2> height{size[0], size[1]};
  std::array<float, 2> width{size[2], size[3]};
  cgx_transform_vector(context, height);
  cgx_transform_vector(context, width);
  const std::array<float, 4> device_size{height[0], height[1], width[0], width[1]};
  if (record.pattern_size != device_size) {
    record.pattern_size = device_size;
    record.mask |= 0x10;
  }
  if (status = cgx_set_aux_colour(context, RecordCode::fill); status != Status::ok) return status;
  // With no changed field there is nothing to tell the workstation, but the pending flag is still
  // cleared below.
  if (context.workstation.fill_attributes && record.mask != 0) {
    if (status = context.workstation.fill_attributes(context.handle, record); status != Status::ok)
      return status;
  }
  context.pending_fill = false;
  return Status::ok;
}

// Copies colours that the source record already holds and resolves nothing itself, so that
// record's attributes must have been applied before this call.
Status cgx_use_line_for(cgx_context& context, RecordCode code) {
  auto& record = context.line_record;
  // Type 1 asks for a solid line; the hook may replace it with the workstation's own number.
  int type = 1;
  if (context.workstation.line_type_hook) context.workstation.line_type_hook(context.handle, type);
  cgx_update_field(record.type, type, record.mask, 0x02);
  // Strokes for markers and text have half the nominal line width: a nominal width of 2 gives
  // width 1 and scale 0.5.
  const float factor = code == RecordCode::marker || code == RecordCode::text ? 0.5F : 1.0F;
  if (record.scale < factor || record.scale > factor) {
    record.width = factor * context.device_widths[0];
    record.scale = factor;
    record.mask |= 0x04;
  }
  const auto source = fields_of(context, code);
  cgx_update_field(record.colour_index, *source.index, record.mask, 0x01);
  cgx_update_field(record.colour, *source.colour, record.mask, 0x01);
  cgx_update_field(record.auxiliary_index, *source.auxiliary_index, record.mask, 0x20);
  cgx_update_field(record.auxiliary_colour, *source.auxiliary_colour, record.mask, 0x20);
  cgx_update_field(record.transparency, *source.transparency, record.mask, 0x08);
  // The next `cgx_draw_polyline` will restore the real line attributes. Borrowed strokes must for
  // that reason go straight to the polyline slot or through `cgx_draw_disjoint`, neither of which
  // looks at this flag.
  context.pending_line = true;
  if (record.mask != 0 && context.workstation.line_attributes)
    return context.workstation.line_attributes(context.handle, record);
  return Status::ok;
}

// The edge record already holds resolved values, so they are copied without the width limits or
// the bundles being considered again.
Status cgx_edge_line_attributes(cgx_context& context) {
  auto& record = context.line_record;
  const auto& edge = context.edge_record;
  int type = edge.type;
  if (context.workstation.line_type_hook) context.workstation.line_type_hook(context.handle, type);
  cgx_update_field(record.type, type, record.mask, 0x02);
  cgx_update_field(record.colour_index, edge.colour_index, record.mask, 0x01);
  cgx_update_field(record.colour, edge.colour, record.mask, 0x01);
  cgx_update_field(record.scale, edge.scale, record.mask, 0x04);
  cgx_update_field(record.width, edge.width, record.mask, 0x04);
  cgx_update_field(record.auxiliary_index, edge.auxiliary_index, record.mask, 0x20);
  cgx_update_field(record.auxiliary_colour, edge.auxiliary_colour, record.mask, 0x20);
  cgx_update_field(record.transparency, edge.transparency, record.mask, 0x08);
  // An empty mask means that no field was changed here, so the line record needs no restoring and
  // the pending flag can stay as it is.
  if (record.mask == 0) return Status::ok;
  context.pending_line = true;
  if (context.workstation.line_attributes)
    return context.workstation.line_attributes(context.handle, record);
  return Status::ok;
}

Status cgx_draw_polyline(cgx_context& context, std::span<const float> points) {
  if (context.pending_line) {
    if (const auto s = cgx_apply_line_attributes(context); s != Status::ok) return s;
  }
  // A workstation without this slot draws nothing, and that counts as success.
  if (!context.workstation.polyline) return Status::ok;
  return context.workstation.polyline(context.handle, context.line_record, as_points(points));
}

// Does not apply pending line attributes, which lets `cgx_draw_markers` use it with a borrowed
// line record. The caller must have the line record ready.
Status cgx_draw_disjoint(cgx_context& context, std::span<const Point> points) {
  // A result of 1 means that the segments are still to be drawn. Starting with it sends a
  // workstation without the slot to the loop below.
  int result = 1;
  auto status = Status::ok;
  if (context.workstation.disjoint)
    result = context.workstation.disjoint(context.handle, context.line_record, points, status);
  if (status != Status::ok || result != 1 || !context.workstation.polyline) return status;
  // Each pair of points is a segment of its own; an unpaired last point is dropped.
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
    if (const auto s =
            context.workstation.polyline(context.handle, context.line_record, points.subspan(i, 2));
        s != Status::ok)
      return s;
  }
  return Status::ok;
}

namespace {

// The marker shapes in unit coordinates, scaled by half the marker size.
struct MarkerShape {
  // Refers to arrays with static lifetime, so a shape can be returned and kept by value.
  std::span<const Point> vertices;
  // True when the vertices are separate pairs, false when they form one connected path.
  bool segments;
};

// The first vertex is repeated at the end to close the square. At marker size 10 the half size is
// 5, so the dot is 0.5 wide.
constexpr std::array<Point, 5> dot{
    {{-0.05F, -0.05F}, {-0.05F, 0.05F}, {0.05F, 0.05F}, {0.05F, -0.05F}, {-0.05F, -0.05F}}};
constexpr std::array<Point, 4> plus{{{0, 1}, {0, -1}, {-1, 0}, {1, 0}}};
// Three strokes through the centre, 60 degrees apart; 0.866 and 0.5 are the cosine and sine of 30
// degrees.
constexpr std::array<Point, 6> asterisk{
    {{0.866F, 0.5F}, {-0.866F, -0.5F}, {0, 1}, {0, -1}, {-0.866F, 0.5F}, {0.866F, -0.5F}}};
constexpr std::array<Point, 4> cross{{{1, 1}, {-1, -1}, {-1, 1}, {1, -1}}};

// Sixteen steps of 22.5 degrees, with a seventeenth point that closes the outline. The points are
// computed once, on the first call.
const std::array<Point, 17>& circle() {
  static const auto points = [] {
    std::array<Point, 17> p{};
    for (std::size_t k = 0; k < p.size(); ++k) {
      const double angle = static_cast<double>(k) * full_turn / 16;
      p[k] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    }
    return p;
  }();
  return points;
}

MarkerShape shape_of(int type) {
  switch (type) {
    case 1: return {dot, false};
    case 2: return {plus, true};
    case 4: return {circle(), false};
    case 5: return {cross, true};
    // Type 3 and any unknown type are drawn as the asterisk.
    default: return {asterisk, true};
  }
}

}  // namespace

// Takes its colours from the marker record without checking `pending_marker`, so the marker
// attributes must be applied first. The type and size come from the arguments, not from that
// record.
Status cgx_draw_markers(cgx_context& context, int type, float size,
                        std::span<const Point> positions) {
  if (const auto s = cgx_use_line_for(context, RecordCode::marker); s != Status::ok) return s;
  const auto shape = shape_of(type);
  const float half = size * 0.5F;
  // Has room for the largest shape, the circle. A shape with more vertices needs a larger array,
  // because the loop below does not check the bound.
  std::array<Point, 17> vertices{};
  const auto& ws = context.workstation;
  for (const auto& p : positions) {
    // Each marker is announced on its own, with 1 before its strokes and 2 after them.
    if (ws.notice) {
      if (const auto s = ws.notice(context.handle, context.element_count, 1, context.cdopid, 3);
          s != Status::ok)
        return s;
    }
    // At position (100, 50) with size 10, the plus vertex (0, 1) becomes (100, 55).
    for (std::size_t i = 0; i < shape.vertices.size(); ++i)
      vertices[i] = {p.x + shape.vertices[i].x * half, p.y + shape.vertices[i].y * half};
    const std::span<const Point> drawn(vertices.data(), shape.vertices.size());
    auto status = Status::ok;
    if (shape.segments)
      status = cgx_draw_disjoint(context, drawn);
    else if (ws.polyline)
      status = ws.polyline(context.handle, context.line_record, drawn);
    if (status != Status::ok) return status;
    if (ws.notice) {
      if (const auto s = ws.notice(context.handle, context.element_count, 2, context.cdopid, 3);
          s != Status::ok)
        return s;
    }
  }
  return Status::ok;
}

// The first pair is taken as absolute. Going forward matters, since each pair adds the one before
// it, which is already absolute: (10, 10), (1, 2), (3, -1) becomes (10, 10), (11, 12), (14, 11).
void cgx_relative_points(std::span<float> points) {
  for (std::size_t i = 2; i + 1 < points.size(); i += 2) {
    points[i] += points[i - 2];
    points[i + 1] += points[i - 1];
  }
}

// From the last kept point, the anchor, a wedge of allowed directions narrows with every point
// passed over; when the next point falls outside it, the current one is kept and becomes the
// anchor. With tolerance 1, anchor (0, 0) and first point (10, 0), the slopes allowed are -0.1 to
// 0.1. Point (20, 1) narrows them to 0 to 0.1, so (30, -1) with slope -0.033 falls outside and
// (20, 1) is kept.
std::size_t cgx_reduce_points(std::span<float> points, float tolerance) {
  const std::size_t n = points.size() / 2;
  if (n < 2) return n;
  const float t = tolerance > 0 ? tolerance : 0.00025F;
  auto x = [&points](std::size_t i) { return points[2 * i]; };
  auto y = [&points](std::size_t i) { return points[2 * i + 1]; };
  // Counts the points written so far, the first included. It never passes `i`, so writing to the
  // front of the buffer does not overwrite points still to be read.
  std::size_t kept = 1;
  std::size_t anchor = 0;
  bool wanted = true;
  float ux = 0, uy = 0, best = 0, hi = 0, lo = 0;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (wanted) {
      const float dx = x(i) - points[2 * anchor];
      const float dy = y(i) - points[2 * anchor + 1];
      const float length = std::hypot(dx, dy);
      // A point within the tolerance of the anchor gives no reliable direction. It is dropped, and
      // the next one is tried as the start of the wedge.
      if (length <= t) continue;
      wanted = false;
      ux = dx / length;
      uy = dy / length;
      best = length;
      hi = t / length;
      lo = -hi;
    }
    const float ex = x(i + 1) - points[2 * anchor];
    const float ey = y(i + 1) - points[2 * anchor + 1];
    const float along = ux * ex + uy * ey;
    const float across = ux * ey - uy * ex;
    const float slope = along != 0 ? across / along : 0;
    // A point that falls back along the direction also ends the run, so the tip of a reversal is
    // kept. Past this test `along` is at least `best` and so above zero, which the divisions below
    // rely on.
    if (along < best || slope < lo || slope > hi) {
      points[2 * kept] = x(i);
      points[2 * kept + 1] = y(i);
      anchor = kept++;
      wanted = true;
      continue;
    }
    best = along;
    hi = std::min(hi, slope + t / along);
    lo = std::max(lo, slope - t / along);
  }
  // The last point is kept whatever the wedge says, so the line still ends where it did and two or
  // more points give at least two.
  points[2 * kept] = x(n - 1);
  points[2 * kept + 1] = y(n - 1);
  return kept + 1;
}

namespace {

// Uses the line record as it stands. Going through `cgx_draw_polyline` instead could apply the
// pending line attributes over the borrowed ones.
Status draw_closed_line(cgx_context& context, std::span<const float> points) {
  if (!context.workstation.polyline) return Status::ok;
  return context.workstation.polyline(context.handle, context.line_record, as_points(points));
}

}  // namespace

namespace {

// The visible edges of a closed polygon, in the edge attributes.
Status cgx_edge_as_polyline(cgx_context& context, std::span<const float> closed) {
  if (const auto s = cgx_edge_line_attributes(context); s != Status::ok) return s;
  return draw_closed_line(context, closed);
}

// A polygon whose interior style the workstation fills: slot 23, then the edges unless it drew
// them itself.
Status fill_polygon(cgx_context& context, std::span<float> closed, bool edges) {
  int h = 0;
  auto status = Status::ok;
  if (context.workstation.fill)
    h = context.workstation.fill(context.handle, context.edge_record, context.fill_record,
                                 as_points(closed), status);
  if (status != Status::ok) return status;
  // The edges are drawn here if the workstation answers 2 or is not known to draw edges itself.
  if (edges && context.workstation.polyline && (h == 2 || !context.ws_draws_edges)) {
    return cgx_edge_as_polyline(context, closed);
  }
  return Status::ok;
}

}  // namespace

Status cgx_draw_polygon(cgx_context& context, std::span<float> points, std::size_t floats) {
  // Both records must be current before the style and the visibility are read below, and the fill
  // slot receives both.
  if (context.pending_fill) {
    if (const auto s = cgx_apply_fill_attributes(context); s != Status::ok) return s;
  }
  if (context.pending_edge) {
    if (const auto s = cgx_apply_edge_attributes(context); s != Status::ok) return s;
  }
  std::size_t n = floats / 2;
  // An empty list, or a buffer without room for the closing point, draws nothing and succeeds.
  if (n == 0 || points.size() < 2 * n + 2) return Status::ok;
  // The first point is appended only if the last one is not already nearly equal to it: an open
  // triangle of 6 floats becomes 4 points in 8 floats.
  if (!nearly_equal(points[2 * n - 2], points[0]) || !nearly_equal(points[2 * n - 1], points[1])) {
    points[2 * n] = points[0];
    points[2 * n + 1] = points[1];
    ++n;
  }
  const auto closed = points.first(2 * n);
  const bool edges = context.edge_record.visibility == 1;
  if (cgx_style_supported(context)) return fill_polygon(context, closed, edges);
  if (context.current.fill.style != 4 && context.workstation.polyline) {
    // The outline in the fill's colours takes the place of an interior that the workstation cannot
    // fill.
    if (const auto s = cgx_use_line_for(context, RecordCode::fill); s != Status::ok) return s;
    if (const auto s = draw_closed_line(context, closed); s != Status::ok) return s;
  }
  // Drawn last, so that the edges lie over the outline; this also replaces the fill colours
  // borrowed by the line record.
  if (edges && context.workstation.polyline) return cgx_edge_as_polyline(context, closed);
  return Status::ok;
}

// Uses the fill and edge records as they are and applies no pending attributes, so the caller has
// to prepare them.
int cgx_fill_rectangle(cgx_context& context, const std::array<float, 4>& r, Status& status) {
  status = Status::ok;
  // Starting at 1 leads to the fill slot when there is no rectangle slot, and is the answer when
  // neither slot is set.
  int result = 1;
  if (context.workstation.rectangle) {
    result = context.workstation.rectangle(context.handle, context.edge_record, context.fill_record,
                                           r, status);
    if (status != Status::ok) return -1;
  }
  if (result != 0 && context.workstation.fill) {
    // The two opposite corners become a closed path: 0, 0, 4, 2 gives (0, 0), (4, 0), (4, 2), (0,
    // 2), (0, 0).
    const std::array<Point, 5> corners{
        {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}, {r[0], r[1]}}};
    result = context.workstation.fill(context.handle, context.edge_record, context.fill_record,
                                      corners, status);
    if (status != Status::ok) return -1;
  }
  return result;
}

// The index and colour go into the record without passing through `map_colour`, so they must
// already be in the form the workstation takes.
Status cgx_solid_fill(cgx_context& context, int index, const Rgb& colour) {
  auto& record = context.fill_record;
  int style = 1, hatch = 1, pattern = 1;
  if (context.workstation.interior_style_hook)
    context.workstation.interior_style_hook(context.handle, style, hatch, pattern);
  cgx_update_field(record.interior_style, style, record.mask, 0x02);
  cgx_update_field(record.hatch, hatch, record.mask, 0x04);
  cgx_update_field(record.pattern, pattern, record.mask, 0x08);
  // Only the record is changed and the edge slot is not called; the fill and rectangle slots
  // receive the edge record with each shape.
  if (context.edge_record.visibility != 0) {
    context.edge_record.visibility = 0;
    context.edge_record.mask |= 0x01;
  }
  cgx_update_field(record.colour_index, index, record.mask, 0x01);
  cgx_update_field(record.colour, colour, record.mask, 0x01);
  // The next ordinary filled primitive applies the fill and the edge attributes again, its
  // visible edges included.
  context.pending_fill = true;
  context.pending_edge = true;
  if (context.workstation.fill_attributes && record.mask != 0)
    return context.workstation.fill_attributes(context.handle, record);
  return Status::ok;
}

}  // namespace zor::cgm
