// The kernel primitives of graphics files that reach above the kernel: the colour reset with the
// shade table, the device escape to the output drivers, and the image repeat.
//
//   GRANUL();                    // colours, shade tile colours and the device's colour context
//   DEVESC(3, "solid");
#pragma once

#include <cstdint>
#include <string_view>

#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing::plot {

/// The null colour, the shade tile colours afresh, and control request 36 to the device.
void GRANUL();

/// Hands `code` and `text` to the output drivers, whatever the current device.
void DEVESC(std::int32_t code, std::string_view text);

/// The image that follows in the graphics file read on `channel`, drawn again in the mode the
/// current device calls for.
void IMGREP(GraphicsChannel channel);

}  // namespace zor::drawing::plot
