// The metafile defaults: the values every picture starts from before METAFILE DEFAULTS
// REPLACEMENT changes them, the sizes that follow from the VDC extent, the standard colours and
// the mapping of direct colours to fractions.
//
//   cgx_set_defaults(context);           // at open
//   cgx_default_vdc_values(context);     // after the default VDC extent changed
#pragma once

#include <array>

#include "cgm/core/context.h"

namespace zor::cgm {

/// The decoder of the open metafile's encoding: its input precisions and buffer positions, so
/// that the first read fills the buffer. An unset encoding sets nothing up.
void cgx_decoder_setup(cgx_context& context);
void cgx_binary_setup(cgx_context& context);
void cgx_character_setup(cgx_context& context);
void cgx_clear_text_setup(cgx_context& context);

/// The workstation attribute records in their unset form, so that the first application of each
/// attribute group marks every field changed.
void cgx_reset_ws_records(cgx_context& context);

/// The defaults of ISO 8632 with the workstation's background and foreground in entries 0 and 1.
void cgx_set_defaults(cgx_context& context);

/// Clip rectangle, fill reference point, pattern size, character height and orientation, line,
/// edge and marker sizes of the defaults from the default VDC extent.
void cgx_default_vdc_values(cgx_context& context);

/// The standard colours: white, black, then red, green, blue, yellow, magenta, cyan, black and
/// white in turn; each entry's index is its position.
void cgx_default_colour_table(std::span<ColourEntry> table);

/// A direct colour as fractions 0 to 1 by the colour value extent.
[[nodiscard]] Rgb cgx_normalise_colour(const cgx_context& context,
                                       const std::array<float, 3>& colour);

}  // namespace zor::cgm
