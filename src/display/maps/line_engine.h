// Drawing lines with the current line symbol, in the units of the current drawing: through the
// display projection, part by part, reduced, on every map canvas that takes it, layer by layer.
// A symbol of one plain layer goes straight to the kernel's polyline; every other to the layer
// drawer. The pen-style entries move and draw in map coordinates.
//
//   CLNSYM(12);
//   (void)CLINE(xy, LineOrder::as_given);   // interleaved x, y in the current units
#pragma once

#include <span>

#include "display/kernel/state.h"

namespace zor::drawing::maps {

enum class LineOrder { as_given, reversed };
enum class LineStatus : int { drawn = 0, not_drawn = -1 };

/// Draws the line of interleaved points; not drawn for fewer than 2 points or a symbol without
/// layers. With no current symbol nothing is drawn and the answer is drawn.
[[nodiscard]] LineStatus CLINE(std::span<const double> xy, LineOrder order = LineOrder::as_given);
/// The engine under `CLINE` when draping is off.
[[nodiscard]] LineStatus CLINE2(std::span<const double> xy, LineOrder order);
/// Moves the kernel pen to the map point (x, y).
void CMOVE(double x, double y);
/// Draws from the pen point to the map point (x, y) with the current symbol.
void CDRAW(double x, double y);
/// The colour of the last layer of the current symbol that the layer selector chooses; `colour`
/// is left as it was when there is none.
void CLNGCL(ColorRecord& colour);
/// An arrow head at the last point (direction 0 or more) or the first point (negative).
void ADWARW(std::span<const double> xy, int direction);
/// Batch drawing on or off.
void BATDRW(bool on);

}  // namespace zor::drawing::maps
