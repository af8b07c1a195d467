// Maps: which rectangle of map coordinates is shown (the extent), where on the page it goes (the
// limits), which map point is pinned to which page point (the anchors, their positioning flags and
// shifts), at what scale, in which units and at what angle. Every setter stores its value in the
// current slot, sets the map up again (`MAPSET`) and keeps the canvases of its class alike
// (`MAPCPY`). `CUNITS` chooses the units of the next drawing.
//
//   MAPLMT(0, 0, 10, 10);  MAPEXT(0, 0, 100, 50);
//   (void)CUNITS(Units::map);
//   const double s = VALMAP(1);   // page units per map unit
#pragma once

#include "display/maps/tables.h"

namespace zor::drawing::maps {

/// The transformation table, then every map slot; slot 1 current.
void MAPINI();
[[nodiscard]] Status MAPSET();
void MAPLMT(float x1, float y1, float x2, float y2);
void MAPEXT(double x1, double y1, double x2, double y2);
/// Positioning flags 0..5 (0 explicit, 1 centre, 2..5 the corners from lower left, anticlockwise
/// from the upper left).
void MAPPOS(int map_flag, double mx, double my, int page_flag, float px, float py);
void MAPSCL(double scale);
/// 0 clears every shift, 1 adds to the page shifts, 2 to the map shifts.
void MAPSHT(int type, double dx, double dy);
void MAPANG(double degrees);
void MAPCLP(int on);
/// The map from the image on the image processor, which this display does not have.
void MAPIMG(int on);
/// Sets the canvas box: the page extent for a class in page units, else the map extent.
void CANSBX(const std::array<double, 4>& box);
void MAPCPY();
/// Units of the next drawing on the current canvas and every canvas of its class; 0 takes back
/// the previous units.
[[nodiscard]] Status CUNITS(int units);
/// Map item 1..42 of the current slot; any other ends the program.
[[nodiscard]] double VALMAP(int item);

/// The initial state of a map slot.
void clear_map(MapSlot& map);

}  // namespace zor::drawing::maps
