// Graphs: a rectangle of the page (the limits) that shows a data space (the extent) with scales of
// its own in x and y. `GRASET` derives the scales and offset and recomputes the composition;
// every setter then copies the graph to the canvases of its class (`GRACPY`).
//
//   GRALMT(1, 1, 9, 5);  GRAXTN(0, 0, 1000, 10);
//   const double sx = VALGRA(1);
#pragma once

#include "display/maps/tables.h"

namespace zor::drawing::maps {

[[nodiscard]] Status GRASET();
void GRALMT(float x1, float y1, float x2, float y2);
/// Stored as given: x2 below x1 mirrors the axis.
void GRAXTN(double x1, double y1, double x2, double y2);
void GRACLP(int on);
void GRACPY();
/// Graph item 1..11 of the current slot; any other ends the program.
[[nodiscard]] double VALGRA(int item);

}  // namespace zor::drawing::maps
