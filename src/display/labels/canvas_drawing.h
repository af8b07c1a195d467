// Polygons shaded with the current shade symbol on every canvas that shows the map (recorded
// once), and the batch drawing of line symbols, which works out once for a whole batch which
// per-line steps the line drawing may skip.
//
//   CPOLY2(xs, ys);   // map points; they may come back projected
//   CLNBAT(true);  ...  CLNBAT(false);
#pragma once

#include <span>

namespace zor::drawing::labels {

/// Shades the polygon of map points with every layer of the current shade symbol, once on the
/// current canvas or on each canvas of the map, the plot output and graphics file taking it once.
/// With a display projection the points are projected in place. The current canvas, its drawing
/// switch and the plot hold are as they were after.
void CPOLY2(std::span<double> x, std::span<double> y);

/// Starts (true) or ends a batch of line symbols.
void CLNBAT(bool on);

}  // namespace zor::drawing::labels
