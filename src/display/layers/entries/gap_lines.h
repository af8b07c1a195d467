// Gap lines over the polygon of a layer's current feature: parallel lines at an angle, a
// separation and an offset from the lines through the page origin, cut by the polygon and by the
// current map's extent, delivered a segment at a time in the frame turned by the lines' angle
// (display coordinates for angle 0). On them rest the label point of a shapefile polygon, the
// middle of its longest segment, and the search for the largest box of an aspect inside it.
//
//   double xmin = 0;
//   if (LGPSTA(cursor, 0, 0.5, 0, 0, 0, xmin) == 0)
//     for (GapSegment s; LGPSEG(cursor, s) == 0;) use(s.x1, s.x2, s.y);
//
// The polygon is the cursor's current shape as the held path shape loads it, read in chunks of
// 500 points. The walk shares the gap generator's state with the shade symbols' gap fill, so one
// polygon is walked at a time. Codes: 0; -1 the polygon has no further segment, or no line can be
// drawn (a separation of 0 or not finite, a pen of no width below the line's); a status of the
// shape loader.
#pragma once

#include <array>
#include <cstdint>

#include "display/symbols/gap_fill.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::layers {

/// One stretch of a gap line inside the polygon: from x1 to x2 on the line at y.
struct GapSegment {
  double x1 = 0;
  double x2 = 0;
  double y = 0;
};

/// Starts the gap lines of the cursor's polygon: lines `width` wide drawn with a pen `pen` wide
/// (display units), `separation` apart at `angle` degrees and `offset` from the page origin's
/// line. `xmin` takes the least x of the polygon's extent in the turned frame.
[[nodiscard]] std::int32_t LGPSTA(std::int32_t cursor, double width, double separation,
                                  double angle, double offset, float pen, double& xmin);
/// The next segment as the lines cut it.
[[nodiscard]] std::int32_t LGPNXT(std::int32_t cursor, GapSegment& segment);
/// The next segment, those that touch it on its line (within 5e-11) joined to it.
[[nodiscard]] std::int32_t LGPSEG(std::int32_t cursor, GapSegment& segment);

/// Cuts the lines of the band with the polygon into the gap generator's fill points; `count`
/// takes their number. 0, -2 for none, or the loader's status.
[[nodiscard]] std::int32_t LGPBLD(std::int32_t cursor, const symbols::GapBand& band,
                                  std::int32_t& count);

/// A point inside the cursor's polygon: the middle of the longest of the horizontal segments a
/// fifth of its height apart. 0; -1, and (0, 0), for a polygon without one.
[[nodiscard]] std::int32_t LGPLAB(std::int32_t cursor, Point& label);

/// The largest box `a` wide to `b` high, or of that aspect larger, inside the cursor's polygon,
/// found on horizontal lines `separation` apart: xmin, xmax, ymin, ymax. 0; -1 when none fits.
[[nodiscard]] std::int32_t LGPBOX(std::int32_t cursor, double a, double b, double separation,
                                  std::array<double, 4>& box);

}  // namespace zor::layers
