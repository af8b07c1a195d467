// The line, dash, dot and marker layers of a shade symbol, drawn along the segments of the line
// fill across one polygon.
#pragma once

#include <cstdint>

#include "display/maps/symbol_tables.h"

namespace zor::drawing::features::shading {

/// The map angle taken off every layer's angle, and the factor that takes the layer's page
/// lengths to map units.
struct LayerFrame {
  double map_angle = 0;
  double units = 1;
};

/// Draws `layer` across the polygon along its fill lines, in the layer's pen and colour. A layer
/// whose fill cannot be set up (a separation of no length, an unreadable polygon) draws nothing.
void draw_line_layer(std::int32_t polygon_channel, std::int32_t polygon,
                     const maps::ShadeRow& layer, const LayerFrame& frame);

}  // namespace zor::drawing::features::shading
