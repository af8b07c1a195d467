// Drawing one layer of a shade symbol over one polygon. Device fills (a device pattern, a solid
// colour, a bitmap tile) hand the polygon to the device as one panel, or as a stream of vertices
// from 1000 points on; the generated types cover it themselves: parallel hatch lines, thickened
// by several strokes and cut into dashes, or a grid of dots or markers in which every one that
// touches the boundary is clipped to the polygon. Coordinates are the kernel's world units; the
// caller's points are never changed.
//
//   ShadeLayer hatch = ...;   // type 2, sizes and separations scaled to page units
//   const int status = CSHDRW(xs, ys, hatch);
#pragma once

#include <cstdint>
#include <span>

#include "display/maps/symbol_tables.h"

namespace zor::symbols {

using drawing::maps::ShadeLayer;

/// Shades the polygon (x, y), rings chained through its first point, with the layer. 0, or -1
/// when a marker's outline could not be clipped to the polygon (the cells after it are skipped).
[[nodiscard]] int CSHDRW(std::span<const float> x, std::span<const float> y,
                         const ShadeLayer& layer);

/// The fill state of a tile layer (types 9 to 11): its tile, shade and background colours, and
/// the tile's size in page units.
void set_tile_fill(const ShadeLayer& layer, float width, float height);

}  // namespace zor::symbols
