// The interpreter's stroke fonts: files of 16-bit big-endian words holding a header of ten
// words, optional per-character extents, per character its strokes, per stroke its points.
// Four fonts stay loaded at a time; the least recently selected one makes room for the next.
//
//   if (cgx_select_stroke_font(context, "HERSHEY:SIMPLEX_ROMAN") == Status::ok)
//     draw with context.stroke_fonts[context.current_font];
#pragma once

#include <string_view>

#include "cgm/core/context.h"

namespace zor::cgm {

/// Reads one font file into `font`, checking every range and index against the file's own
/// counts: -64 when it cannot be opened, -65 when it ends early or does not hold together.
[[nodiscard]] Status cgx_load_stroke_font(StrokeFont& font, const std::string& path);

/// Makes the stroke font of `font_name` current, loading it into a slot when needed.
[[nodiscard]] Status cgx_select_stroke_font(cgx_context& context, std::string_view font_name);

/// Frees every loaded stroke font.
void cgx_release_fonts(cgx_context& context);

/// The font state of a new context: no stroke font loaded, none current, no font resolved yet.
void cgx_init_fonts(cgx_context& context);

}  // namespace zor::cgm
