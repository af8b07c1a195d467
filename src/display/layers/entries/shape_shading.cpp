/*
 * Reads the cursor's current shape, splits its points into parallel x and y arrays and hands them
 * to the map's polygon shading.
 */
#include "display/layers/entries/shape_shading.h"

#include <optional>
#include <vector>

#include "display/layers/interface/cursors.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_tables.h"

namespace zor::layers {

std::int32_t SHPSHD(std::int32_t cursor, std::int32_t symbol) {
  // Set before the shape is read, so the symbol changes even when reading fails.
  drawing::maps::CSHSYM(symbol);
  std::optional<LayerShape> shape;
  const auto status = LAYER_CursorShape(cursor, shape);
  if (status != 0 || !shape) return status;
  std::vector<double> x, y;
  x.reserve(shape->points.size());
  y.reserve(shape->points.size());
  for (const Point& p : shape->points) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  drawing::maps::SHDPLY(x, y);
  return 0;
}

}  // namespace zor::layers
