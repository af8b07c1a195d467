// The extent of the paint of a stroked path, as a PostScript interpreter strokes it: the pen's
// half width on both sides of every segment, the caps at the two ends and the joins between the
// segments, mitres cut to a bevel beyond the miter limit. A bounding box gathered from the path's
// points alone crops half of every line along it.
//
//   const StrokeStyle pen{.width = 14.4, .cap = 0, .join = 0, .miter_limit = 3.85};
//   const auto [x1, y1, x2, y2] = stroke_extent(points, pen);
#pragma once

#include <array>
#include <span>

namespace zor::drawing::plot::postscript {

using PathPoint = std::array<double, 2>;

struct StrokeStyle {
  double width = 0;         ///< points
  int cap = 0;              ///< 0 butt, 1 round, 2 projecting square
  int join = 0;             ///< 0 miter, 1 round, 2 bevel
  double miter_limit = 10;  ///< the longest mitre, in widths
};

/// The box x1, y1, x2, y2 (points) that holds all the paint of stroking the open path `points`
/// with `style`; the points' own box for a width of 0. Linear in the points; `points` not empty.
[[nodiscard]] std::array<double, 4> stroke_extent(std::span<const PathPoint> points,
                                                  const StrokeStyle& style);

}  // namespace zor::drawing::plot::postscript
