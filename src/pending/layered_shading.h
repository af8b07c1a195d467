// The line, dash, dot and marker layers of a shade symbol drawn along the segments of the line
// fill across a polygon, which waits for the line-fill generator. It is absent: the layer draws
// nothing.
#pragma once

#include <cstdint>

namespace zor {

/// Draws row `row` of the shade table across the polygon, its angle less `map_angle`, its lengths
/// scaled by `units`.
void shade_line_layer(std::int32_t polygon_channel, std::int32_t polygon, std::int32_t row,
                      double map_angle, double units);

}  // namespace zor
