// Shading the shape of a layer's current feature with a shade symbol, as the map shades a
// polygon of map points on its canvases.
//
//   if (SHPSHD(cursor, 7) != 0) ... the cursor has no current shape
#pragma once

#include <cstdint>

namespace zor::layers {

/// Makes shade symbol `symbol` current and shades the cursor's current shape with it, a donut's
/// rings each closed by the shape's first point: 0, or the status of reading the shape, when
/// nothing is shaded.
[[nodiscard]] std::int32_t SHPSHD(std::int32_t cursor, std::int32_t symbol);

}  // namespace zor::layers
