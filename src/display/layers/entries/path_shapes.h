// The shape of a layer's current feature held for text placed along it: loaded once, thinned on
// request, then read a stretch of points at a time and asked for its label point. The shape is
// held until the next load, the end of the interface, or a cursor being opened or closed.
//
//   PathShape path;
//   if (SHPPTH(cursor, 500, 0.5, path) == 0) ... SHPPTC(500, 501, more);
#pragma once

#include <cstdint>
#include <vector>

#include "display/layers/shapes/shapes.h"

namespace zor::layers {

/// What `SHPPTH` gives of the held shape: at most the capacity of its points.
struct PathShape {
  ShapeType type = ShapeType::none;
  std::int32_t count = 0;
  Box extent{0.0, 0.0, 0.0, 0.0};
  std::int32_t first_ring_count = 0;
  std::vector<Point> points;
};

/// Holds the cursor's current shape in place of the one held, thinned at `tolerance` when it is
/// above 0, a donut ring by ring. The status of reading the shape; on failure nothing is held.
[[nodiscard]] std::int32_t SHPPTH(std::int32_t cursor, std::int32_t capacity, double tolerance,
                                  PathShape& path);
/// The held points from `first` (counted from 1) on, at most `capacity`: 0; -1 when nothing is
/// held or it has fewer points.
[[nodiscard]] std::int32_t SHPPTC(std::int32_t capacity, std::int32_t first,
                                  std::vector<Point>& points);
/// The label point of the held polygon: 0; -1 nothing held; -2 it is no polygon.
[[nodiscard]] std::int32_t SHPLBL(Point& label);

/// Lets the held shape go.
void free_path_shape();

}  // namespace zor::layers
