// Adding vertices to a line, and weeding them out: by the method of Douglas and Peucker (`DWEED`,
// `REDUCE`), or along a corridor of the tolerance from each kept point (`REDBND`).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/vkfeat/features/geometry.h"

namespace zor {

/// A vertex with a number that goes along with it, such as its position on the line.
struct MeasuredPoint {
  Point point{};
  double measure = 0;
};

inline constexpr std::size_t most_pieces_of_segment = 4999;

/// Divides each segment evenly into pieces no longer than `spacing`, but into no more than
/// `most_pieces_of_segment`. Measures are interpolated. A spacing of 0 adds nothing.
[[nodiscard]] std::vector<MeasuredPoint> ARCDEN(std::span<const MeasuredPoint> line,
                                                double spacing);

/// Drops vertices, by the method of Douglas and Peucker, so that the line moves by no more than
/// `tolerance`. Both ends stay.
[[nodiscard]] std::vector<MeasuredPoint> DWEED(std::span<const MeasuredPoint> line,
                                               double tolerance);

/// The indices, ascending, of the points that the method of Douglas and Peucker keeps at
/// `tolerance`; every point for a line of 2 points or fewer or a tolerance not above 0.
[[nodiscard]] std::vector<std::size_t> REDUCE(std::span<const Point> points, double tolerance);

/// Band reduction: from each kept point a corridor of half-width `tolerance` runs through the next
/// point, and the last point still inside it is kept. The kept points move to the front, first and
/// last always among them; answers their count.
[[nodiscard]] std::size_t REDBND(std::span<Point> points, double tolerance);

}  // namespace zor
