// Element headers of the three encodings: the binary command word with its partitions, the
// opcode bytes of the character encoding and the element names of clear text, each turned into
// the element's class and id. Also the clear-text lexical layer shared with the parameter
// readers, and the skipping of whatever an element handler left unread.
//
//   if (cgx_read_header(context) == Status::ok) dispatch on context.cdopcl, context.cdopid;
//   cgx_skip_element(context);
#pragma once

#include <string>

#include "cgm/core/context.h"

namespace zor::cgm {

/// The element id of the end of METAFILE DEFAULTS REPLACEMENT in the character and clear-text
/// encodings (class 1).
inline constexpr int end_of_defaults_id = 255;

/// Clear-text tokens of the number and enumeration readers hold at most this many characters.
inline constexpr std::size_t token_capacity = 80;

/// Reads the next element header in the current encoding; counts the element unless it lies inside
/// METAFILE DEFAULTS REPLACEMENT.
[[nodiscard]] Status cgx_read_header(cgx_context& context);

/// Leaves the read position at the start of the next element.
[[nodiscard]] Status cgx_skip_element(cgx_context& context);

/// Clear text: steps over white space, separators, point brackets and comments; a terminator
/// where the scan stops sets `element_end`.
[[nodiscard]] Status cgx_skip_separators(cgx_context& context);

/// Maps "a" to "z" to "A" to "Z" in place, every other character kept.
void cgx_upper_case(std::string& characters);

/// Clear text: whether `c` ends a token; clears `element_end` and sets it again for a terminator.
[[nodiscard]] bool cgx_is_delimiter(cgx_context& context, int c);

/// Clear text: reads the next token, "_" and "$" dropped, into `token` (cleared first). An element
/// terminator already met gives the empty token. -21 when the token passes `capacity`.
[[nodiscard]] Status cgx_read_token(cgx_context& context, std::string& token, std::size_t capacity);

}  // namespace zor::cgm
