#include "display/features/shading/polygon_shading.h"

#include "display/features/shading/shade_layers.h"
#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/state.h"
#include "display/maps/canvases.h"
#include "display/maps/maps.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_tables.h"

namespace zor::drawing::features::shading {
namespace {

constexpr int polygon_point_limit_item = 118;
constexpr float no_polygons = -1;
constexpr std::size_t whole_polygon_capacity = 5000;
constexpr int map_units = 2;
constexpr std::int32_t lines = 2;
constexpr std::int32_t dashed_lines = 3;

[[nodiscard]] LayerFrame layer_frame() {
  if (maps::VALMAP(5) != map_units) return {};
  return {maps::VALMAP(6), 1 / maps::VALMAP(1)};
}

/// The whole symbol on the current canvas: through the polygon fill unless its first layer is a
/// line layer, else (or when the fill failed) layer by layer along the fill lines. The layers'
/// page lengths become map lengths at this canvas's own scale.
void draw_once(std::int32_t channel, std::int32_t polygon, std::int32_t symbol) {
  const LayerFrame frame = layer_frame();
  const auto rows = maps::shade_rows_of(symbol);
  const auto first_type = maps::cshcmn().rows[rows.front()].type;
  if (first_type != lines && first_type != dashed_lines && PFTFIL(channel, polygon, symbol) == 0)
    return;
  for (const int row : rows) {
    const maps::ShadeRow& layer = maps::cshcmn().rows[row];
    const bool spaced =
        layer.size[1] + layer.separation[1] > 0 && layer.size[0] + layer.separation[0] >= 0;
    if (layer.type == 0 || !spaced) continue;
    draw_line_layer(channel, polygon, layer, frame);
  }
}

/// On the current canvas, or on every map canvas that the canvas items select, each after the
/// first with the plot hold raised so that a plot receives the polygon once.
void draw_on_canvases(std::int32_t channel, std::int32_t polygon, std::int32_t symbol) {
  if (maps::VALCAN(4) == 1 || maps::VALCAN(3) == 0) {
    draw_once(channel, polygon, symbol);
    return;
  }
  bool first = true;
  for (int k = 1; k <= maps::VALCAN(1); ++k) {
    if (maps::CANKUR(k) != maps::Status::ok || maps::VALCAN(6) != 1) continue;
    if (!first) PLTHLD(true);
    draw_once(channel, polygon, symbol);
    if (!first) PLTHLD(false);
    first = false;
  }
}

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
  maps::CSHSYM(symbol);
  const auto current = maps::cshcmn().current;
  if (current <= 0 || maps::cshcmn().first_row[current] <= 0 ||
      maps::shade_rows_of(current).empty()) {
    return 0;
  }
  GRPBEG();
  const auto canvas = maps::VALCAN(2);
  const ColorRecord colour = kernel().line_colour;
  const std::int32_t dash = kernel().dash_pattern;
  draw_on_canvases(polygon_channel, polygon, current);
  static_cast<void>(maps::CANKUR(canvas));
  GRPEND();
  LINCLR(colour);
  DASHPT(dash);
  return 0;
}

}  // namespace zor::drawing::features::shading
