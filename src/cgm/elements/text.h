// Text output: the strings of TEXT, RESTRICTED TEXT and APPEND TEXT. Applying the text attributes
// decides who draws: the workstation whole strings (mode 0), the workstation single characters
// that the interpreter places (mode 1), or the interpreter in the strokes of a stroke font
// (mode 2). In modes 1 and 2 the characters are laid out under the glyph transformation, which is
// computed once per change of the attributes, from the stroke font or the workstation's metrics.
//
//   status = cgx_output_text(context, "LABEL", true);   // from context.text_position
#pragma once

#include <span>
#include <string_view>

#include "cgm/core/context.h"

namespace zor::cgm {

/// Resolves the text attributes into the text record, tells the workstation, chooses the text
/// mode and brings the font and the glyph transformation up to date.
[[nodiscard]] Status cgx_apply_text_attributes(cgx_context& context);

/// The mode for the applied record: 2 for a HERSHEY font or a workstation without text, else 0 or,
/// where the workstation's capabilities fall short, 1 or 2.
[[nodiscard]] int cgx_choose_text_mode(cgx_context& context);

/// Brings `device_font` up to date for the record's font name and height: the workstation's
/// metrics (slot 52), else the defaults, in stroke-font units of 8192 a character cell.
void cgx_device_font_metrics(cgx_context& context);

/// In mode 1, the expansion and height the device can do, the record aligned left and base for
/// single characters and the workstation told.
[[nodiscard]] Status cgx_update_text_state(cgx_context& context);

/// The number of text attribute values that "GET" copies out and "P" sets.
inline constexpr std::size_t text_state_values = 23;

/// The text state command, told by its first letter: "STACK" saves the current text attributes,
/// "RESTOR" restores them, "GET" copies them into `values` and answers 23, "P..." sets them from
/// `values`; any other command does nothing. Answers the count of values copied out.
int cgx_text_state(cgx_context& context, std::string_view command, std::span<float> values);

/// The width and height of `text` on the device under the current transformation.
struct TextExtent {
  float width = 0;
  float height = 0;
};
[[nodiscard]] TextExtent cgx_text_extent(cgx_context& context, std::string_view text);

/// What a character occupies and draws: its extents along the base line in font units and its
/// strokes. A code outside the font has neither. In stroke mode (`strokes`) a lower-case letter
/// without strokes of its own, inside the font or not, takes the upper-case glyph; any other
/// character of the font without strokes takes the font's first character's.
struct GlyphMetrics {
  const StrokeFont::Span* glyph = nullptr;
  int left = 0;
  int right = 0;
};
[[nodiscard]] GlyphMetrics cgx_glyph_metrics(const StrokeFont& font, int code, bool strokes);

/// Draws a whole text from `text_position`; restricted text is fitted into its box first.
[[nodiscard]] Status cgx_output_text(cgx_context& context, std::string_view text, bool final);

}  // namespace zor::cgm
