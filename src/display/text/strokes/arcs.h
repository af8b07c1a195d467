// Arcs through three points, drawn through the kernel's `EMARC`, and the rotation of the modelling
// frame that stroke text turns its characters with.
//
//   MOVE(1, 0);  ARC3PT(0, 1, -1, 0);   // the upper half of the unit circle
//   ROTATE(30, 30);                      // turns the frame 30 degrees about the pivot
#pragma once

namespace zor::drawing::text {

/// The circular arc from the current point through (x1, y1) to (x2, y2), offsets from the current
/// point in relative mode. Coincident or collinear points give straight lines.
void ARC3PT(float x1, float y1, float x2, float y2);

/// Turns the x axis of the modelling frame by `ax` and the y axis by `ay` (angle units) about the
/// pivot.
void ROTATE(float ax, float ay);

}  // namespace zor::drawing::text
