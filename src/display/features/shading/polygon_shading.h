// Shading one polygon of a polygon channel with a shade symbol. A device that fills polygons is
// given the polygon as one closed point list; on other devices, and for polygons too long for the
// list, the symbol is drawn layer by layer along the segments of the line fill.
//
//   CSHSYM(7);
//   if (PFTSHD(polygons, 12, 7) == 0) PFTOUT(polygons, 12, 1);
#pragma once

#include <cstdint>
#include <vector>

namespace zor::drawing::features::shading {

/// The rings of a polygon one after the other, each closed by the polygon's first point.
struct PolygonPoints {
  std::vector<double> x;
  std::vector<double> y;
};

/// Status of `PFTPTS`.
enum class PointsStatus : std::int32_t {
  ok = 0,
  unreadable_polygon = -1,
  unreadable_arc = -2,
  too_many_points = -3,
  empty_polygon = -4,
};

/// The polygon as one point list of at most `capacity` points, its arcs thinned when the line
/// symbols reduce.
[[nodiscard]] PointsStatus PFTPTS(std::int32_t polygon_channel, std::int32_t polygon,
                                  std::size_t capacity, PolygonPoints& points);

/// Fills the polygon with every layer of shade symbol `symbol` through the kernel's polygon fill
/// (solid layers) or the dicer's shade drawing (the others): 0; -1 the polygon, -2 an arc cannot
/// be read; -4 an empty polygon; or the dicer's status.
[[nodiscard]] std::int32_t PFTFIL(std::int32_t polygon_channel, std::int32_t polygon,
                                  std::int32_t symbol);

/// Shades the polygon with shade symbol `symbol`: 0.
[[nodiscard]] std::int32_t PFTSHD(std::int32_t polygon_channel, std::int32_t polygon,
                                  std::int32_t symbol);

}  // namespace zor::drawing::features::shading
