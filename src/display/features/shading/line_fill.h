// The line fill of one polygon of a polygon channel: parallel fill lines at an angle, cut into
// the segments that lie inside the polygon and the map's clip extent, handed out one at a time
// in a frame turned by the angle, where every fill line has one height y. The lines keep their
// place against the page origin, so neighbouring polygons get lines at the same heights.
//
//   double left = 0;
//   if (GAPSET(polygons, 7, width, separation, 30, 0, pen, left) != 0) return;
//   for (LineSegment s; GAPNXT(s) == 0;) draw(s.x1, s.x2, s.y);
#pragma once

#include <cstdint>

#include "display/symbols/gap_fill.h"

namespace zor::drawing::features::shading {

/// Sets up the fill of `polygon` by lines `separation` apart at `angle` degrees, `offset` across
/// from the lines through the page origin, each `band_width` wide and covered by strokes of
/// `pen_width`. `left_edge` receives the left side of the polygon's box in the turned frame.
/// 0; the status of a failed polygon read; -1 for a separation that is not above 0.
[[nodiscard]] std::int32_t GAPSET(std::int32_t polygon_channel, std::int32_t polygon,
                                  double band_width, double separation, double angle, double offset,
                                  float pen_width, double& left_edge);

/// One segment of a fill line, in the turned frame.
struct LineSegment {
  double x1 = 0;
  double x2 = 0;
  double y = 0;
};
/// The next segment: 0; -1 when the fill is complete or a band cannot be built, the fill's
/// storage then released.
[[nodiscard]] std::int32_t GAPNXT(LineSegment& segment);

/// Status of `GAPBL2` besides 0 and the polygon read's own.
inline constexpr std::int32_t band_storage_full = -1;
inline constexpr std::int32_t band_without_crossings = -2;

/// Builds the crossings of the band's fill lines with the polygon (arcs of channel `arcs`),
/// clipped to the current map's clip extent and closed along its edges, into the fill's storage:
/// 0, -1 when the band holds too many lines, -2 without a crossing, or the polygon read's status.
[[nodiscard]] std::int32_t GAPBL2(std::int32_t arcs, std::int32_t polygons,
                                  const symbols::GapBand& band, std::int32_t& crossings);

}  // namespace zor::drawing::features::shading
