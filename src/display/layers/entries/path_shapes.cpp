/*
 * Keeps the shape of one cursor's current feature in a process-wide slot, so that a long point
 * list can be read in pieces without loading it again. SHPPTH fills the slot and returns the first
 * points, SHPPTC copies later stretches from it, and SHPLBL finds a label for it. Every SHPPTH
 * call replaces the slot, including those made by the gap line functions, so finish reading one
 * shape before loading another.
 */
#include "display/layers/entries/path_shapes.h"

#include <algorithm>
#include <optional>
#include <span>

#include "display/layers/entries/gap_lines.h"
#include "display/layers/interface/cursors.h"
#include "platform/vkfeat/features/line_editing.h"

namespace zor::layers {
namespace {

struct HeldShape {
  std::optional<LayerShape> shape;
  std::int32_t cursor = -1;
};
HeldShape& held() {
  static HeldShape shape;
  return shape;
}

/// The points of `ring` that thinning keeps, appended to `out` and closed on the ring's first.
void append_thinned(std::span<const Point> ring, double tolerance, std::vector<Point>& out) {
  if (ring.empty()) return;
  for (const std::size_t kept : REDUCE(ring, tolerance))
    out.push_back(ring[kept]);
  // Adds the closing point only if the kept points do not already end on it, which avoids doubling
  // it.
  if (out.back() != ring.front()) out.push_back(ring.front());
}

/// A donut thinned ring by ring: the outer ring of `first_ring` points, then each ring between two
/// returns to the shape's first point, each followed by that return.
std::vector<Point> thinned_donut(const LayerShape& shape, double tolerance,
                                 std::int32_t& first_ring) {
  const std::span<const Point> points(shape.points);
  const std::size_t outer = std::min(static_cast<std::size_t>(first_ring), points.size());
  std::vector<Point> out;
  append_thinned(points.first(outer), tolerance, out);
  // Passes the thinned length of the outer ring back into the shape, since the old count no longer
  // fits the new points.
  first_ring = static_cast<std::int32_t>(out.size());
  const Point start = points.front();
  std::size_t previous = outer - 1;
  for (std::size_t at = outer; at < points.size(); ++at) {
    if (points[at] != start) continue;
    // With A B C A D E F D A and an outer ring of 4, `previous` is 3 and the return is found at 8,
    // so D E F D is thinned as a ring. Two returns side by side enclose nothing and add nothing.
    if (at > previous + 1) {
      append_thinned(points.subspan(previous + 1, at - previous - 1), tolerance, out);
      out.push_back(start);
    }
    previous = at;
  }
  return out;
}

void thin(LayerShape& shape, double tolerance) {
  if (shape.points.empty()) return;
  // Without a ring count the points are thinned as one run. This also keeps `outer - 1` in the
  // donut code from wrapping below zero.
  if (shape.first_ring_count < 1) {
    std::vector<Point> out;
    for (const std::size_t kept : REDUCE(shape.points, tolerance))
      out.push_back(shape.points[kept]);
    shape.points = std::move(out);
    return;
  }
  shape.points = thinned_donut(shape, tolerance, shape.first_ring_count);
}

}  // namespace

void free_path_shape() { held() = {}; }

std::int32_t SHPPTH(std::int32_t cursor, std::int32_t capacity, double tolerance, PathShape& path) {
  // Cleared before loading, so after a failure SHPPTC and SHPLBL return -1 instead of serving the
  // previous shape.
  free_path_shape();
  std::optional<LayerShape> shape;
  const auto status = LAYER_CursorShape(cursor, shape);
  if (status != 0 || !shape) return status;
  // The extent stays that of the shape before thinning; the count is taken again afterwards.
  path = {.type = shape->type, .count = shape->count(), .extent = shape->extent};
  if (tolerance > 0.0) thin(*shape, tolerance);
  path.count = shape->count();
  path.first_ring_count = shape->first_ring_count;
  // The capacity limits only this copy. A caller that wants just the extent can ask for 2 points,
  // and the whole shape is still held.
  const auto copied =
      std::min<std::size_t>(shape->points.size(), static_cast<std::size_t>(std::max(capacity, 0)));
  path.points.assign(shape->points.begin(),
                     shape->points.begin() + static_cast<std::ptrdiff_t>(copied));
  held() = {.shape = std::move(shape), .cursor = cursor};
  return status;
}

std::int32_t SHPPTC(std::int32_t capacity, std::int32_t first, std::vector<Point>& points) {
  const auto& shape = held().shape;
  if (!shape || first < 1 || shape->count() < first) return -1;
  // `first` counts from 1. Of 1200 points, 500 asked for from 999 give the remaining 202.
  const auto from = shape->points.begin() + (first - 1);
  const auto count = std::min<std::ptrdiff_t>(std::max(capacity, 0), shape->points.end() - from);
  points.assign(from, from + count);
  return 0;
}

std::int32_t SHPLBL(Point& label) {
  const auto& [shape, cursor] = held();
  if (!shape) return -1;
  if (!shape->is_polygon()) return -2;
  // LGPLAB reloads the shape without thinning, so the slot holds the full points afterwards. Other
  // kinds use the label that came with the shape.
  if (LAYER_CursorKind(cursor) == static_cast<std::int32_t>(DatasourceKind::shapefile))
    return LGPLAB(cursor, label);
  label = shape->label;
  return 0;
}

}  // namespace zor::layers
