// Text output: the strings of TEXT, RESTRICTED TEXT and APPEND TEXT laid out character by
// character and drawn with the current stroke font under the glyph transformation, which the
// text attributes decide and which is computed once per change of them.
//
//   status = cgx_output_text(context, "LABEL", true);   // from context.text_position
#pragma once

#include <string_view>

#include "cgm/core/context.h"

namespace zor::cgm {

/// Resolves the text attributes, selects the stroke font and brings the glyph transformation up
/// to date.
[[nodiscard]] Status cgx_apply_text_attributes(Context& context);

/// The width and height of `text` on the device under the current transformation.
struct TextExtent {
  float width = 0;
  float height = 0;
};
[[nodiscard]] TextExtent cgx_text_extent(Context& context, std::string_view text);

/// Draws a whole text from `text_position`; restricted text is fitted into its box first.
[[nodiscard]] Status cgx_output_text(Context& context, std::string_view text, bool final);

}  // namespace zor::cgm
