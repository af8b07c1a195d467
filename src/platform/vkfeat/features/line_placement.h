// Where text goes on a line: the point at a distance along a polyline, the direction of a
// segment, the line turned to run the way text reads, and a smooth curve through a line's points.
//
//   const PointAlong p = ALONG(line, 2.5);   // p.point, and p.before: the vertex before it
//   if (const auto smooth = SPLINE(line, 0.01, 500)) line = *smooth;
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"

namespace zor {

struct PointAlong {
  Point point;
  std::size_t before = 0;  ///< The vertex before the point, from 1; 0 beyond the line's ends.
};

/// The point at `distance` along the line from its first point, or back from its last point when
/// negative. Beyond either end it is that end, with `before` 0.
[[nodiscard]] PointAlong ALONG(std::span<const Point> line, double distance);

/// The direction of the segment from `from` to `to`, degrees counter-clockwise from the x axis,
/// in (-180, 180].
[[nodiscard]] double AZMUTH(Point from, Point to);

/// The line without repeated points, turned when needed so that it runs the way text reads: from
/// left to right, or upwards when its ends lie one above the other.
[[nodiscard]] std::vector<Point> ANNFLP(std::span<const Point> line);

/// The placement line of a text set on the line as a whole: the line as `ANNFLP` turns it,
/// straightened to the chord of its ends when the text is longer than the line's length would
/// carry without crowding its bends (one character a segment).
[[nodiscard]] std::vector<Point> ANNPLA(std::span<const Point> line, std::string_view text);

/// A smooth curve through the points (a uniform Catmull-Rom cubic over each span), each span
/// divided until its chords lie within `tolerance` of the curve; nothing when the line has fewer
/// than three points, the tolerance is not above 0, or more than `most` points would be needed.
[[nodiscard]] std::optional<std::vector<Point>> SPLINE(std::span<const Point> line,
                                                       double tolerance, std::size_t most);

/// The points of the line an annotation is placed along: its own points, at most the first 1000.
[[nodiscard]] std::span<const Point> ANNGLN(const Annotation& note);

}  // namespace zor
