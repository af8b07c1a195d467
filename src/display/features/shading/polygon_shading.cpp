#include "display/features/shading/polygon_shading.h"

#include "display/kernel/entry.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_tables.h"
#include "pending/layered_shading.h"

namespace zor::drawing::features::shading {
namespace {

constexpr int polygon_point_limit_item = 118;
constexpr float no_polygons = -1;
constexpr std::size_t whole_polygon_capacity = 5000;

}  // namespace

std::int32_t PFTSHD(std::int32_t polygon_channel, std::int32_t polygon, std::int32_t symbol) {
  if (VALOF(polygon_point_limit_item) != no_polygons) {
    PolygonPoints points;
    if (PFTPTS(polygon_channel, polygon, whole_polygon_capacity, points) == PointsStatus::ok) {
      maps::CSHSYM(symbol);
      maps::CPOLY(points.x, points.y);
      return 0;
    }
  }
  return layered_shading(polygon_channel, polygon, symbol);
}

}  // namespace zor::drawing::features::shading
