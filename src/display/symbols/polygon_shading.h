// Shading one polygon of a coverage with one layer of the shade table: the kernel's fill state
// from the layer's type, then the polygon's boundary read arc by arc, projected, thinned by the
// line settings and taken to page units, handed either to the polygon outline stream (device
// fills, tiles, patterns) or to polygon dicing and the shade drawing (hatches, dots, markers).
//
//   const auto arcs = ARCOPN(cover);  const auto polygons = PALOPN(cover);
//   if (CSHSPT(*polygons, *arcs, 12, position) == PolygonShading::outside_map) ...
#pragma once

#include <cstdint>

#include "display/maps/symbol_tables.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::symbols {

using drawing::maps::ShadeLayer;

enum class PolygonShading : int {
  shaded = 0,
  unreadable_polygon = -1,
  unreadable_arc = -2,
  no_arcs = -4,
  outside_map = -5,
};

/// Shades polygon `number` with the layer at `position` of the shade table. A status of the
/// dicing routines comes back as it is.
[[nodiscard]] int CSHSPT(PolygonChannel polygons, ArcChannel arcs, std::int32_t number,
                         std::int32_t position);
/// Draws the boundary through the polygon outline stream with the fill state as it stands.
[[nodiscard]] int CSHSPP(PolygonChannel polygons, ArcChannel arcs, std::int32_t number);
/// Collects the boundary for polygon dicing and shades it with `layer`.
[[nodiscard]] int CSHSPD(PolygonChannel polygons, ArcChannel arcs, std::int32_t number,
                         const ShadeLayer& layer);

}  // namespace zor::symbols
