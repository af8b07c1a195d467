// Pages: the sheet of each slot on which maps and graphs are composed, its size, the part of it
// shown, its limits and how it is fitted onto the device surface. `PGECHK` turns the current page
// into the kernel's page transformation; every map and graph set-up starts with it.
//
//   PGEINI();                 // once, after the kernel's start-up
//   PGESIZ(20, 10);           // sets the size and the map up again
//   const float f = VALPGE(1);
#pragma once

#include "display/maps/tables.h"

namespace zor::drawing::maps {

/// The canvas, graph and overposting tables, then every page slot; slot 1 current.
void PGEINI();
/// Page size of the current slot, page units; (0, 0) follows the device again.
void PGESIZ(float width, float height);
/// The shown part of the page; four values below 5e-8 bring back the default.
void PGEEXT(float x1, float y1, float x2, float y2);
/// The page limits; a sum of 0 switches them off.
void PGELMT(float x1, float y1, float x2, float y2);
/// Sets up the kernel's page transformation for the current slot.
[[nodiscard]] Status PGECHK();
/// Copies the page of the current canvas to the canvases of its class.
void PGECPY();
/// Makes page slot n current; other n are ignored.
void PGEKUR(int n);
/// Makes graph slot n current; other n are ignored.
void GRAKUR(int n);
/// Gives canvas n the slots of the highest other canvas of its class.
void TRNCPY(int n);
/// Starts a new page on the current device; a kernel primitive.
void NEWPAG();
/// Page item 1..21 of the current slot; any other ends the program.
[[nodiscard]] float VALPGE(int item);
inline void VALPGR(int item, float& value) { value = VALPGE(item); }

/// The initial state of a page slot.
void clear_page(PageSlot& page);

}  // namespace zor::drawing::maps
