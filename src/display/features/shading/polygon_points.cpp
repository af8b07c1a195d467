#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/polygons/polygon_channels.h"
#include "display/features/shading/polygon_shading.h"
#include "display/kernel/pen.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "platform/vkfeat/features/line_editing.h"
#include "project/transform/projecting.h"

namespace zor::drawing::features::shading {
namespace {

constexpr std::int32_t arc_channel_item = 26;
constexpr int reduction_item = 12;
constexpr int tolerance_item = 11;

/// The thinning tolerance in map units, scaled to the display projection over the clip extent;
/// none when the line symbols do not reduce.
[[nodiscard]] std::optional<double> reduction_tolerance() {
  if (std::trunc(maps::VALCLN(reduction_item)) != 1) return std::nullopt;
  double t = maps::TRNDIS(maps::VALCLN(tolerance_item));
  if (t < 0) t = maps::TRNDIS(PENGET());
  Box clip{maps::VALMAP(9), maps::VALMAP(10), maps::VALMAP(11), maps::VALMAP(12)};
  const double ratio = project::PRJSCL(clip);
  return ratio > 0 ? t / ratio : t;
}

/// Appends points to the list, refusing what goes beyond its capacity.
class Appender {
 public:
  Appender(PolygonPoints& points, std::size_t capacity) : points_(points), capacity_(capacity) {
    points_.x.clear();
    points_.y.clear();
  }
  /// Passes over a point equal to the last one when `join` is set.
  [[nodiscard]] bool add(Point p, bool join) {
    if (join && !points_.x.empty() && points_.x.back() == p.x && points_.y.back() == p.y)
      return true;
    if (points_.x.size() >= capacity_) return false;
    points_.x.push_back(p.x);
    points_.y.push_back(p.y);
    return true;
  }
  /// Closes the ring with the list's first point.
  [[nodiscard]] bool close() {
    if (points_.x.empty()) return true;
    return add({points_.x.front(), points_.y.front()}, true);
  }

 private:
  PolygonPoints& points_;
  std::size_t capacity_;
};

/// The arc's points as the list takes them, thinned and in the ring's direction.
[[nodiscard]] std::vector<Point> ring_points(const Arc& arc, std::optional<double> tolerance,
                                             bool reversed) {
  std::vector<Point> points;
  if (tolerance) {
    for (const std::size_t i : REDUCE(arc.points, *tolerance))
      points.push_back(arc.points[i]);
  } else {
    points = arc.points;
  }
  if (reversed) std::ranges::reverse(points);
  return points;
}

}  // namespace

PointsStatus PFTPTS(std::int32_t polygon_channel, std::int32_t polygon, std::size_t capacity,
                    PolygonPoints& points) {
  const auto tolerance = reduction_tolerance();
  const auto read = channels::PFTGTR(polygon_channel, polygon);
  if (read.status < 0) return PointsStatus::unreadable_polygon;
  const auto& entries = read.polygon.arcs;
  if (entries.empty() || entries.front().arc == 0) return PointsStatus::empty_polygon;
  const auto arcs = channels::VALPFT(polygon_channel, arc_channel_item);
  Appender list(points, capacity);
  for (const PolygonArc& entry : entries) {
    if (entry.arc == 0) {
      if (!list.close()) return PointsStatus::too_many_points;
      continue;
    }
    const auto got = channels::ACTGTR(arcs, channels::ACTGAL(arcs, std::abs(entry.arc)));
    if (got.status < 0) return PointsStatus::unreadable_arc;
    // An arc with this polygon on both sides bounds nothing.
    if (got.arc.left_polygon == got.arc.right_polygon) continue;
    bool first = true;
    for (const Point& p : ring_points(got.arc, tolerance, entry.arc < 0)) {
      if (!list.add(p, first)) return PointsStatus::too_many_points;
      first = false;
    }
  }
  return list.close() ? PointsStatus::ok : PointsStatus::too_many_points;
}

}  // namespace zor::drawing::features::shading
