/*
 * Turns the current text attributes into a text record and draws strings with it, through the
 * workstation's operations or as characters laid out here. cgx_output_text drives this: it applies
 * the attributes when they are pending or the glyph transformation is not valid, then either draws
 * at the text position or fits the string into the restricted box. The steps share their state
 * through cgx_context: record, mode, font, transformation and alignment_pending. Measuring and
 * aligning read that state, so the attributes must have been applied before either.
 */
#include "cgm/elements/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "cgm/core/headers.h"
#include "cgm/core/points.h"
#include "cgm/elements/colours.h"
#include "cgm/elements/records.h"
#include "cgm/elements/view.h"
#include "cgm/fonts/font_names.h"
#include "cgm/fonts/stroke_fonts.h"

namespace zor::cgm {
namespace {

// The numbers are compared directly with the path in the record. Right and left advance along the
// base vector, up and down along the up vector.
enum TextPath { path_right = 0, path_left = 1, path_up = 2, path_down = 3 };

// The text bundles, which no element changes: font 1 in stroke precision, no spacing, colour
// index 1, at full and at 0.7 expansion. Any other bundle index uses the first.
struct TextBundle {
  // Counts from 1 into context.font_list, as text.font does; both go through choose_font.
  int font;
  int precision;
  // Widens the glyphs along the base vector only; the height is untouched.
  float expansion;
  // Extra gap between characters as a fraction of the character height: 0.1 at height 20 adds 2
  // device units.
  float spacing;
};
constexpr std::array<TextBundle, 2> text_bundles{{{1, 2, 1.0F, 0}, {1, 2, 0.7F, 0}}};
constexpr int bundle_colour_index = 1;

const TextBundle& text_bundle(int index) {
  const bool listed = index >= 1 && index <= static_cast<int>(text_bundles.size());
  return text_bundles[listed ? static_cast<std::size_t>(index - 1) : 0];
}

constexpr std::size_t restricted_capacity = 1999;  // characters of a restricted text

// The values the record gets when the workstation does not align. cgx_align_start uses the same
// numbering, in which 0 means that the path decides.
enum class Alignment { left = 1, base = 4 };

// Infinity and NaN become 0, so a degenerate transformation collapses the text rather than
// spreading bad numbers through the record and the matrix.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0; }

// The font the characters are laid out in: the stroke font, or the workstation's metrics.
const StrokeFont* current_font(const cgx_context& context) {
  // The answer depends on text_mode, so the mode has to be set before a caller asks for the font.
  // Null means that nothing can be measured or laid out.
  if (context.text_mode != 2) return context.device_font ? &*context.device_font : nullptr;
  if (context.current_font < 0) return nullptr;
  const auto& slot = context.stroke_fonts[static_cast<std::size_t>(context.current_font)];
  return slot ? &*slot : nullptr;
}

std::string font_name_of(const cgx_context& context, int index) {
  std::string name;
  // An index outside the list leaves the name empty. Upper case lets the HERSHEY test in
  // choose_font match a name in any case.
  if (index >= 1 && index <= static_cast<int>(context.font_list.size()))
    name = context.font_list[static_cast<std::size_t>(index - 1)];
  cgx_upper_case(name);
  return name;
}

// The glyph transformation of the record and the font: the matrix maps font units above the
// base line to device displacements.
void cgx_text_transform(cgx_context& context, const StrokeFont& font) {
  const auto& r = context.text_record;
  auto& g = context.text_transform;
  const int cap = font.cap - font.base;
  // The scale makes the distance from base to cap equal to the record's height: height 10 with cap
  // - base = 20 gives 0.5. A font without cap height gets 0 instead of a division by zero.
  g.scale = cap != 0 ? finite_or_zero(r.height / static_cast<float>(cap)) : 0;
  const float h = g.scale;
  // Stored row by row, x' = m0*x + m1*y and y' = m2*x + m3*y. Scale 0.5, expansion 0.7, base (1,
  // 0) and up (0, 1) give {0.35, 0, 0, 0.5}.
  g.matrix = {h * r.expansion * r.base[0], h * r.up[0], h * r.expansion * r.base[1], h * r.up[1]};
  const bool across = r.path == path_right || r.path == path_left;
  // Device units for one font unit along the base. It is 0 on vertical paths, which cancels the
  // extents in cgx_advance and keeps the characters in one column.
  g.width_advance = across ? h * r.expansion : 0;
  if (across) {
    g.fixed_advance = {r.spacing * r.height * r.base[0], r.spacing * r.height * r.base[1]};
  } else {
    // The terms add up to top - bottom, the full height of a character, plus the spacing. The step
    // points along +up for the path down too, because each_character reverses the string instead.
    const float step = h * static_cast<float>((font.cap - font.base) + (font.top - font.cap) +
                                              (font.base - font.bottom)) +
                       r.spacing * r.height;
    g.fixed_advance = {step * r.up[0], step * r.up[1]};
  }
  context.text_transform.valid = true;
}

// The width of a character in font units.
int cgx_char_width(const StrokeFont& font, int code) {
  const auto metrics = cgx_glyph_metrics(font, code, false);
  return metrics.right - metrics.left;
}

// Moves `at` from the previous character, whose right extent is `previous_right` (0 before the
// first), to the place of one whose left extent is `left`.
void cgx_advance(const cgx_context& context, int previous_right, int left, Point& at) {
  const auto& g = context.text_transform;
  const auto& base = context.text_record.base;
  // The previous right extent also serves as the flag for the first character, so no gap goes
  // before it.
  if (previous_right != 0) {
    at.x += g.fixed_advance[0];
    at.y += g.fixed_advance[1];
  }
  // `at` is the glyph origin, so the move makes the left edge touch the previous right edge. From
  // right extent 10 to left extent -8 is 18 font units, or 9 device units at a width_advance of
  // 0.5. For the first character it puts the left edge on the start point.
  const auto move = static_cast<float>(previous_right - left) * g.width_advance;
  at.x += move * base[0];
  at.y += move * base[1];
}

Status cgx_draw_glyph(cgx_context& context, const StrokeFont& font, const StrokeFont::Span& glyph,
                      const Point& at) {
  const auto& m = context.text_transform.matrix;
  // Bit 2 of the flags marks a font whose strokes are outlines to be filled.
  const bool filled = (font.flags & 2) != 0;
  auto& buffer = context.points;
  for (int s = 0; s < glyph.count; ++s) {
    const int stroke_index = glyph.first + s;
    const auto& stroke = font.strokes[static_cast<std::size_t>(stroke_index)];
    // Two floats more than the points need leave room for a closing point: 4 points ask for 10
    // floats, and the closing one goes into elements 8 and 9.
    const int floats = 2 * stroke.count + 2;
    // A stroke of fewer than two points, or one too long for the buffer, is skipped without an
    // error and the rest of the glyph is still drawn.
    if (stroke.count < 2 || static_cast<std::size_t>(floats) > buffer.size()) continue;
    auto count = static_cast<std::size_t>(stroke.count);
    for (int k = 0; k < stroke.count; ++k) {
      const int point_index = stroke.first + k;
      const auto& p = font.points[static_cast<std::size_t>(point_index)];
      const auto x = static_cast<float>(p[0]);
      // Heights are taken from the base line, so `at` lies on the base line and not at the font's
      // own zero.
      const auto y = static_cast<float>(p[1] - font.base);
      const auto at_x = 2 * static_cast<std::size_t>(k);
      buffer[at_x] = at.x + m[0] * x + m[1] * y;
      buffer[at_x + 1] = at.y + m[2] * x + m[3] * y;
    }
    // Two points enclose no area, so such a stroke is drawn as a line even in a filled font.
    const bool area = filled && stroke.count > 2;
    // The outline is closed only when its last point differs from its first, which avoids a
    // doubled end point.
    if (area && (!nearly_equal(buffer[0], buffer[2 * count - 2]) ||
                 !nearly_equal(buffer[1], buffer[2 * count - 1]))) {
      buffer[2 * count] = buffer[0];
      buffer[2 * count + 1] = buffer[1];
      ++count;
    }
    // The cast relies on Point being exactly two adjacent floats. The points lie in
    // context.points, which the next stroke overwrites, so they hold good only during the
    // workstation call.
    const std::span<const Point> points(reinterpret_cast<const Point*>(buffer.data()), count);
    auto status = Status::ok;
    if (area) {
      if (context.workstation.fill)
        (void)context.workstation.fill(context.handle, context.edge_record, context.fill_record,
                                       points, status);
    } else if (context.workstation.polyline) {
      status = context.workstation.polyline(context.handle, context.line_record, points);
    }
    if (status != Status::ok) return status;
  }
  return Status::ok;
}

// Characters in reading order along +base or +up: the paths left and down run backwards.
template <typename Visit>
Status each_character(std::string_view text, int path, Visit visit) {
  // "ABC" on the path left is visited as C, B, A while the place moves along +base, so A ends up
  // rightmost and the text reads leftwards.
  const bool backwards = path == path_left || path == path_down;
  for (std::size_t k = 0; k < text.size(); ++k) {
    // Going through unsigned char keeps codes from 128 up positive, as the range test in
    // cgx_glyph_metrics needs.
    const auto c = static_cast<unsigned char>(backwards ? text[text.size() - 1 - k] : text[k]);
    if (const auto s = visit(static_cast<int>(c)); s != Status::ok) return s;
  }
  return Status::ok;
}

// One character through the workstation's text operation, at its place.
Status draw_device_character(cgx_context& context, int code, Point at) {
  if (!context.workstation.text) return Status::ok;
  // The string view passed on points at this local, so it is valid only until the call returns.
  const char c = static_cast<char>(code);
  auto status = Status::ok;
  (void)context.workstation.text(context.handle, context.text_record, at, std::string_view(&c, 1),
                                 true, status);
  return status;
}

Status cgx_draw_characters(cgx_context& context, std::string_view text, Point at) {
  const auto* font = current_font(context);
  if (!font) return Status::ok;
  const bool strokes = context.text_mode == 2;
  // The line record is prepared before the first polyline. Device characters are drawn with the
  // text record and need neither this nor the fill below.
  if (strokes) {
    if (const auto s = cgx_use_line_for(context, RecordCode::text); s != Status::ok) return s;
  }
  if (strokes && (font->flags & 2) != 0) {
    // Filled glyphs are solid areas of the text colour.
    const auto& r = context.text_record;
    if (const auto s = cgx_solid_fill(context, r.colour_index, r.colour); s != Status::ok) return s;
  }
  // `at` and this extent are captured by reference and carry the layout from one character to the
  // next. A failing character ends the string, with the earlier ones already drawn.
  int previous_right = 0;
  return each_character(text, context.text_record.path, [&](int code) {
    const auto metrics = cgx_glyph_metrics(*font, code, strokes);
    cgx_advance(context, previous_right, metrics.left, at);
    previous_right = metrics.right;
    if (!strokes) return draw_device_character(context, code, at);
    if (metrics.glyph) return cgx_draw_glyph(context, *font, *metrics.glyph, at);
    return Status::ok;
  });
}

// The start point moved back by the wanted alignment along the base and up vectors.
Point cgx_align_start(cgx_context& context, std::string_view text, Point at) {
  const auto* font = current_font(context);
  if (!font) return at;
  const auto& r = context.text_record;
  const auto& wanted = context.current.text;
  int horizontal = wanted.horizontal;
  int vertical = wanted.vertical;
  // Normal alignment follows the path: right for the path left, left for the path right, centred
  // for up and down. Vertically it is the top for the path down, otherwise the base line.
  if (horizontal == 0) horizontal = r.path == path_left ? 3 : r.path == path_right ? 1 : 2;
  if (vertical == 0) vertical = r.path == path_down ? 1 : 4;
  // Restricted text is aligned by its box and not by what the characters measure.
  const auto extent = context.restricted_text
                          ? TextExtent{context.restricted_box[0], context.restricted_box[1]}
                          : cgx_text_extent(context, text);
  const float h = context.text_transform.scale;
  float across = 0;
  if (r.path == path_up || r.path == path_down) {
    // Up and down the characters stand in their cells: the offset is within the cell, which the
    // base vector widens as it widens the glyphs.
    const float widening = h * r.expansion * std::hypot(r.base[0], r.base[1]);
    // With cell 40, width 20 and a widening of 0.5, the half cell is 10 and the half width 5, so
    // left, centre and right give offsets of 5, 10 and 15.
    const float half_cell = 0.5F * widening * static_cast<float>(font->cell);
    const float half_width = 0.5F * widening * static_cast<float>(font->width);
    switch (horizontal) {
      case 1: across = half_cell - half_width; break;
      case 2: across = half_cell; break;
      case 3: across = half_cell + half_width; break;
      case 4: across = wanted.continuous_horizontal * extent.width; break;
      default: break;
    }
  } else {
    switch (horizontal) {
      case 2: across = 0.5F * extent.width; break;
      case 3: across = extent.width; break;
      case 4: across = wanted.continuous_horizontal * extent.width; break;
      default: break;
    }
  }
  float up = 0;
  // Offsets are measured up from the base line, which is 4 and needs none. For the bottom the
  // value is negative when the font reaches below its base, and the start then moves up.
  switch (vertical) {
    case 1: up = extent.height + h * static_cast<float>(font->top - font->cap); break;
    case 2: up = extent.height; break;
    case 3: up = 0.5F * extent.height; break;
    case 5: up = h * static_cast<float>(font->bottom - font->base); break;
    case 6: up = wanted.continuous_vertical * extent.height; break;
    default: break;
  }
  // The width already contains the length of the base vector, so only its direction is used here;
  // a zero vector counts as (1, 0). Width 100 and height 20, centred and at half height on the
  // path right, move (300, 200) to (250, 190) with upright axes.
  const float base_length = std::hypot(r.base[0], r.base[1]);
  const float bx = base_length > 0 ? r.base[0] / base_length : 1;
  const float by = base_length > 0 ? r.base[1] / base_length : 0;
  return {at.x - across * bx - up * r.up[0], at.y - across * by - up * r.up[1]};
}

// The font name of the record and, for a font other than a HERSHEY one, the factors of its
// height and width from the font configuration, which the workstation is told.
struct FontChoice {
  std::string name;
  // Multiplies the record's height.
  float height_factor = 1;
  // Multiplies the base vector, so it changes the width alone.
  float width_factor = 1;
};

Status choose_font(cgx_context& context, int index, FontChoice& choice) {
  // Assigning the whole struct also sets both factors back to 1, which is what a HERSHEY font
  // keeps.
  choice = {font_name_of(context, index)};
  context.hershey_font = choice.name.starts_with("HERSHEY");
  if (context.hershey_font) return Status::ok;
  const ResolvedFont resolved = cgx_resolve_font(context, index);
  choice = {resolved.name, resolved.height_factor, resolved.width_factor};
  if (!context.workstation.font_mapping) return Status::ok;
  return context.workstation.font_mapping(context.handle, choice.name, choice.height_factor,
                                          choice.width_factor);
}

// Steps 1 to 3 of applying: the record's values from the attributes, each change marked.
Status resolve_record(cgx_context& context) {
  const auto& current = context.current;
  const auto& text = current.text;
  auto& r = context.text_record;
  const auto& bundle = text_bundle(text.bundle);
  // A nonzero source flag takes the aspect from the bundle, zero from the individual attribute.
  auto bundled = [&current](Aspect aspect) { return current.aspect_source_flags[aspect] != 0; };
  auto status = Status::ok;
  if (bundled(text_colour_aspect)) {
    Rgb colour;
    (void)cgx_colour_of_index(context, bundle_colour_index, colour);
    status = cgx_set_record_colour(context, RecordCode::text, bundle_colour_index, colour);
  } else {
    status = cgx_set_record_colour(context, RecordCode::text, text.colour_index, text.colour);
  }
  if (status != Status::ok) return status;
  if (status = cgx_set_aux_colour(context, RecordCode::text); status != Status::ok) return status;
  const int font_index = bundled(font_aspect) ? bundle.font : text.font;
  FontChoice font;
  if (status = choose_font(context, font_index, font); status != Status::ok) return status;
  cgx_update_field(r.font_index, font_index, r.mask, 0x02);
  cgx_update_field(r.font_name, font.name, r.mask, 0x02);
  std::array<float, 2> up{current.orientation[0], current.orientation[1]};
  std::array<float, 2> base{current.orientation[2], current.orientation[3]};
  cgx_transform_vector(context, up);
  cgx_transform_vector(context, base);
  const float up_length = std::hypot(up[0], up[1]);
  // Both vectors are divided by the length of up, so up gets length 1 and base keeps its
  // proportion to it; the size is carried by the height alone. Up (0, 2) and base (3, 0) become
  // (0, 1) and (1.5, 0), glyphs half as wide again. A zero up vector makes both zero.
  const float height_scale = up_length > 0 ? 1 / up_length : 0;
  const float width = height_scale * font.width_factor;
  cgx_update_field(r.up,
                   {finite_or_zero(up[0] * height_scale), finite_or_zero(up[1] * height_scale)},
                   r.mask, 0x80);
  cgx_update_field(r.base, {finite_or_zero(base[0] * width), finite_or_zero(base[1] * width)},
                   r.mask, 0x80);
  cgx_update_field(
      r.height,
      finite_or_zero(cgx_device_length(context, current.character_height) * font.height_factor),
      r.mask, 0x40);
  cgx_update_field(r.expansion, bundled(expansion_aspect) ? bundle.expansion : text.expansion,
                   r.mask, 0x04);
  cgx_update_field(r.spacing, bundled(spacing_aspect) ? bundle.spacing : text.spacing, r.mask,
                   0x08);
  cgx_update_field(r.precision, bundled(precision_aspect) ? bundle.precision : text.precision,
                   r.mask, 0x10);
  cgx_update_field(r.path, text.path, r.mask, 0x20);
  cgx_update_field(r.character_set, text.character_set, r.mask, 0x200);
  cgx_update_field(r.alternate_character_set, text.alternate_character_set, r.mask, 0x200);
  // Where the workstation cannot align, or not in this path, the interpreter aligns the start and
  // the workstation draws from it, left and base.
  const auto& caps = context.text_capabilities;
  const bool aligns = caps.switches[TextCapabilities::aligns_horizontally] &&
                      caps.switches[TextCapabilities::aligns_vertically];
  // 0 leaves aligning to the workstation, 1 asks for cgx_align_start. Once a start has been
  // handled, 2 is added, so the value is no longer 1 and the same start is not shifted twice.
  context.alignment_pending = aligns && caps.supports_path(text.path) ? 0 : 1;
  cgx_update_field(r.horizontal, aligns ? text.horizontal : static_cast<int>(Alignment::left),
                   r.mask, 0x100);
  cgx_update_field(r.vertical, aligns ? text.vertical : static_cast<int>(Alignment::base), r.mask,
                   0x100);
  cgx_update_field(r.continuous_horizontal, text.continuous_horizontal, r.mask, 0x100);
  cgx_update_field(r.continuous_vertical, text.continuous_vertical, r.mask, 0x100);
  return Status::ok;
}

// Stroke mode: the record's stroke font, its start aligned here.
Status use_strokes(cgx_context& context) {
  // Set before current_font is called below, which would otherwise answer with the device font.
  context.text_mode = 2;
  context.alignment_pending = 1;
  if (const auto s = cgx_select_stroke_font(context, context.text_record.font_name);
      s != Status::ok) {
    return s;
  }
  if (const auto* font = current_font(context)) cgx_text_transform(context, *font);
  return Status::ok;
}

// Scales the height and then the base vector so that `text` fills the restricted box, up as well
// as down, each applied as an attribute. A text that measures nothing is left as it is.
Status fit_to_box(cgx_context& context, std::string_view text) {
  const auto& box = context.restricted_box;
  auto measured = cgx_text_extent(context, text);
  // Written as a negated comparison so that NaN is turned away along with zero and negative sizes.
  if (!(measured.width > 0) || !(measured.height > 0)) return Status::ok;
  // The height goes first because it changes the width as well, whereas the base vector leaves the
  // height alone. For a 200 by 30 box and a text of 100 by 20 the height grows by 1.5; if the text
  // then measures 150, the base vector grows by 200 / 150. This overwrites the current attributes,
  // so the caller must have saved them.
  context.current.character_height *= box[1] / measured.height;
  if (const auto s = cgx_apply_text_attributes(context); s != Status::ok) return s;
  measured = cgx_text_extent(context, text);
  if (!(measured.width > 0)) return Status::ok;
  const float k = box[0] / measured.width;
  context.current.orientation[2] *= k;
  context.current.orientation[3] *= k;
  return cgx_apply_text_attributes(context);
}

// The start of fitted text: aligned to its box where the workstation does not align.
Point fitted_start(cgx_context& context, std::string_view text) {
  Point at = context.text_position;
  if (context.alignment_pending == 1) at = cgx_align_start(context, text, at);
  context.alignment_pending |= 2;
  return at;
}

// Fitted text in strokes: fitted again from the saved attributes, since the stroke font measures
// otherwise than the workstation's. The workstation's text operations are set aside meanwhile.
Status draw_fitted_strokes(cgx_context& context, std::string_view text) {
  (void)cgx_text_state(context, "RESTOR", {});
  // The steps below chain on status instead of returning early, so the flag is put back after a
  // failure too.
  const bool software = context.software_text;
  context.software_text = true;
  auto status = cgx_apply_text_attributes(context);
  if (status == Status::ok) status = fit_to_box(context, text);
  if (status == Status::ok)
    status = cgx_draw_characters(context, text, fitted_start(context, text));
  context.software_text = software;
  return status;
}

// Fitted text as one final string: in mode 0 by the workstation's text operation, in strokes
// when it declines; in modes 1 and 2 laid out here.
Status draw_fitted(cgx_context& context, std::string_view text) {
  const Point at = fitted_start(context, text);
  if (context.text_mode != 0) return cgx_draw_characters(context, text, at);
  if (context.workstation.text && !context.software_text) {
    auto status = Status::ok;
    // A nonzero answer means that the workstation declined, which leads to strokes. An error in
    // status is returned at once, without that second attempt.
    const int declined =
        context.workstation.text(context.handle, context.text_record, at, text, true, status);
    if (status != Status::ok || declined == 0) return status;
  }
  return draw_fitted_strokes(context, text);
}

// Restricted text: the workstation's restricted-text operation in mode 0, else the text fitted
// into its box and drawn as one final string. The attributes are saved and restored around the
// fitting.
Status cgx_fit_text(cgx_context& context, std::string_view text, bool final) {
  text = text.substr(0, restricted_capacity);
  const auto& box = context.restricted_box;
  if (context.text_mode == 0 && context.workstation.restricted_text && !context.software_text) {
    Point at = context.text_position;
    if (context.alignment_pending == 1) at = cgx_align_start(context, text, at);
    auto status = Status::ok;
    const int declined = context.workstation.restricted_text(
        context.handle, context.text_record, at, box[0], box[1], text, final, status);
    if (status != Status::ok || declined == 0) {
      context.pending_text = true;
      return status;
    }
  }
  (void)cgx_text_state(context, "STACK", {});
  // No early return here either: the saved attributes must come back even when fitting or drawing
  // fails.
  auto status = fit_to_box(context, text);
  if (status == Status::ok) status = draw_fitted(context, text);
  (void)cgx_text_state(context, "RESTOR", {});
  // The fitting resolved the record from scaled attributes, so the next text has to resolve it
  // again before it draws.
  context.pending_text = true;
  return status;
}

// A whole string from `at`: the workstation's, else laid out here.
Status cgx_draw_text(cgx_context& context, std::string_view text, Point at, bool final) {
  if (context.alignment_pending == 1) {
    at = cgx_align_start(context, text, at);
    context.alignment_pending |= 2;
  }
  if (context.text_mode == 0) {
    if (context.workstation.text && !context.software_text) {
      auto status = Status::ok;
      const int declined =
          context.workstation.text(context.handle, context.text_record, at, text, final, status);
      if (status != Status::ok || declined == 0) return status;
    }
    // The context stays in stroke mode after this string, until the attributes are applied again
    // and the mode is chosen afresh.
    if (const auto s = use_strokes(context); s != Status::ok) return s;
  }
  return cgx_draw_characters(context, text, at);
}

}  // namespace

GlyphMetrics cgx_glyph_metrics(const StrokeFont& font, int code, bool strokes) {
  auto at = [&font](int c) -> const StrokeFont::Span* {
    if (c < font.first || c > font.last) return nullptr;
    return &font.glyphs[static_cast<std::size_t>(c - font.first)];
  };
  GlyphMetrics metrics;
  if (const auto* own = at(code)) {
    // Without extents of its own, a character reaches from 0 to the font's common width.
    metrics = {own, 0, font.width};
    const auto i = static_cast<std::size_t>(code - font.first);
    if ((font.flags & 1) != 0 && i < font.extents.size())
      metrics = {own, font.extents[i][0], font.extents[i][1]};
  }
  // Outside stroke mode only the extents matter, so no substitute is looked for.
  if (!strokes || (metrics.glyph && metrics.glyph->count > 0)) return metrics;
  // Code 98, 'b', looks up 66, 'B'. Only the glyph is borrowed; the extents stay those found for
  // the code itself.
  const auto* upper = code >= 'a' && code <= 'z' ? at(code - 'a' + 'A') : nullptr;
  if (upper && upper->count > 0)
    metrics.glyph = upper;
  else if (metrics.glyph)
    metrics.glyph = at(font.first);
  return metrics;
}

Status cgx_apply_text_attributes(cgx_context& context) {
  if (const auto s = resolve_record(context); s != Status::ok) return s;
  if (context.workstation.text_attributes) {
    if (const auto s = context.workstation.text_attributes(context.handle, context.text_record);
        s != Status::ok) {
      return s;
    }
  }
  // Chosen only now because the choice depends on the record just resolved.
  const int mode = cgx_choose_text_mode(context);
  if (mode != context.text_mode) {
    // The transformation and the loaded font belong to the old mode. Marking them stale keeps
    // later steps from reusing them, and if a step below fails, the next text applies the
    // attributes again.
    context.text_transform.valid = false;
    context.loaded_font_name.reset();
  }
  context.text_mode = mode;
  context.pending_text = false;
  if (mode == 2) return use_strokes(context);
  cgx_device_font_metrics(context);
  if (mode == 1) {
    context.alignment_pending = 1;
    // This may change the record's height and expansion, so it must come before the transformation
    // is computed from them.
    if (const auto s = cgx_update_text_state(context); s != Status::ok) return s;
  }
  if (const auto* font = current_font(context)) cgx_text_transform(context, *font);
  return Status::ok;
}

TextExtent cgx_text_extent(cgx_context& context, std::string_view text) {
  const auto* font = current_font(context);
  if (!font || text.empty()) return {};
  const auto& r = context.text_record;
  // In stroke mode the workstation is not asked, since its metrics do not describe the stroke
  // font.
  const bool asks = context.text_mode == 0 ||
                    (context.text_mode == 1 && context.text_capabilities.supports_path(r.path));
  if (asks && context.workstation.text_extent) {
    TextExtent told;
    // A failure, or an answer of zero by zero, falls through to measuring with the font.
    if (context.workstation.text_extent(context.handle, r, text, told.width, told.height) ==
            Status::ok &&
        (told.width != 0 || told.height != 0)) {
      return told;
    }
  }
  const auto& g = context.text_transform;
  const auto n = static_cast<float>(text.size());
  const float h = g.scale;
  const float cap = h * static_cast<float>(font->cap - font->base);
  const float base_length = std::hypot(r.base[0], r.base[1]);
  if (r.path == path_up || r.path == path_down) {
    const float step = std::hypot(g.fixed_advance[0], g.fixed_advance[1]);
    return {static_cast<float>(font->width) * h * r.expansion * base_length,
            (n - 1) * step + n * cap};
  }
  float units = 0;
  for (const char c : text)
    units += static_cast<float>(cgx_char_width(*font, static_cast<unsigned char>(c)));
  // Gaps lie between characters only, hence n - 1. Three characters of 20 units at 0.5 give 30,
  // and two gaps of 0.1 times height 10 add 2, so the width is 32 for a base vector of length 1.
  const float width = (units * g.width_advance + (n - 1) * r.spacing * r.height) * base_length;
  return {width, r.height};
}

Status cgx_output_text(cgx_context& context, std::string_view text, bool final) {
  // An empty string returns before the attributes are applied, so the workstation is told nothing,
  // even when `final` is set.
  if (text.empty()) return Status::ok;
  if (context.pending_text || !context.text_transform.valid) {
    if (const auto s = cgx_apply_text_attributes(context); s != Status::ok) return s;
  }
  if (context.restricted_text) return cgx_fit_text(context, text, final);
  return cgx_draw_text(context, text, context.text_position, final);
}

}  // namespace zor::cgm
