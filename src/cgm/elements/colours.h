// Colour mapping: how the colours of a picture, by index into its colour table or direct, become
// what the workstation receives: the colour table's entries, device colour numbers reused when
// close and allocated while there is room, colours kept from vanishing into the background.
//
//   cgx_init_colour_mode(context);                  // at open, after the workstation set-up
//   const int device = cgx_map_index(context, 5, status);
#pragma once

#include "cgm/core/context.h"

namespace zor::cgm {

/// Chooses the number of device colours, the colour mode, the mapping method and the tolerance.
void cgx_init_colour_mode(cgx_context& context);

/// The colour-table position of a colour index and its colour; an index the table does not hold
/// gives entry 1.
[[nodiscard]] int cgx_colour_of_index(const cgx_context& context, int index, Rgb& colour);

/// The device colour number of a colour index, allocating one when need be; -1 on failure with
/// `status` set.
[[nodiscard]] int cgx_map_index(cgx_context& context, int index, Status& status);

/// The device colour number of a direct colour; -1 for a negative red component.
[[nodiscard]] int cgx_map_rgb(cgx_context& context, const Rgb& colour, Status& status);

/// Moves a colour that equals the picture's background by half the tolerance, away from it.
void cgx_adjust_colour(cgx_context& context, Rgb& colour);

/// On a device without colour: the workstation's foreground, or its background for the colour
/// of entry 0.
void cgx_mono_colour(cgx_context& context, Rgb& colour);

/// Hands a colour to the workstation's colour hook when the device keeps colours; a workstation
/// whose type name begins with "G" receives it quantised to its levels.
[[nodiscard]] Status cgx_send_colour(cgx_context& context, int index, Rgb colour);

/// Modes of `cgx_set_colour`.
enum class ColourUse { store = 0, send = 1, store_and_send = 2 };

/// Sets a colour-table entry and, as `use` says, tells the workstation under `device`. A
/// negative index, or a device number outside the 256 device colours when sending, is -51.
[[nodiscard]] Status cgx_set_colour(cgx_context& context, int index, int device, const Rgb& colour,
                                    ColourUse use);

}  // namespace zor::cgm
