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
