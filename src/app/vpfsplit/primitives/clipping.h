// Clipping an edge table to a rectangle.
#pragma once

#include <optional>
#include <string_view>

#include "app/vpfsplit/primitives/geometry.h"
#include "support/status.h"

namespace zor::vpf {

/// Copies the table `input_prefix` + "edg" to `output_prefix` + "edg", keeping what lies in the
/// rectangle between two corners, which are taken in single precision. Every run of points inside
/// becomes a row with the next ID from 1 and the other fields of its edge, cut where it enters and
/// leaves; an edge with no point inside is dropped. A corner or an edge point that is not a finite
/// number is a failure. After a failure the output is as it was.
Status clip_edge_table(std::string_view input_prefix, Point corner, Point opposite_corner,
                       std::string_view output_prefix);

/// Where the segment meets the first of the window's bottom, right, top and left sides.
[[nodiscard]] std::optional<Point> segment_window_crossing(const Segment& segment,
                                                           const Extent& window);

}  // namespace zor::vpf
