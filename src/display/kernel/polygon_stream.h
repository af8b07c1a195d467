// The polygon outline stream: a filled polygon of any size handed over one vertex at a time. A
// device that fills polygons without a point limit receives the stream itself (operations 46, 47,
// 55 and 48); for every other device the kernel collects the vertices and fills the polygon in
// pieces within the device's point limit through the polygon dicer. One failure in a polygon
// (error words 60051, 60151, 60351, 60251) silences the rest of its stream.
//
//   POLSTR();
//   for (const auto& [x, y] : ring) POLEDG(x, y);   // world units
//   POLCHK();                                       // after each ring of several
//   POLEND();
#pragma once

namespace zor::drawing {

void POLSTR();
void POLEDG(float x, float y);
/// Closes the ring in hand on its first point.
void POLCHK();
void POLEND();

}  // namespace zor::drawing
