// Plot files and CGM files drawn onto the current page. A plot file's commands (moves, draws,
// markers, text, fills, colours) are drawn through the kernel at the caller's scale and offsets;
// the graphics state is as before afterwards.
//
//   if (FDWPLT("roads.plt", 1, 0, 0, 1) != 0) ...   // not drawn, or drawn as far as it went
//   CGMPLT("legend.cgm", 0.5, 1, 1);
#pragma once

#include <cstdint>
#include <string_view>

namespace zor::drawing::plot {

/// Draws the plot file `name`; each point (X, Y) goes to ((X × plot scale + origin) × `units`).
/// 0 when it was drawn to its end, -1 when it could not be opened, is the plot file being
/// written, or was cut or damaged (drawn as far as it goes).
[[nodiscard]] std::int32_t FDWPLT(std::string_view name, float scale, float x_offset,
                                  float y_offset, float units);

/// Plays every picture of the CGM file `name` on the page; the player's result (0 played).
[[nodiscard]] std::int32_t CGMPLT(std::string_view name, float scale, float x_offset,
                                  float y_offset);

}  // namespace zor::drawing::plot
