// Drawing one polygon of a polygon channel or one arc of an arc channel with its own symbol: the
// symbol item of its attribute table where one is chosen and in range, else the symbol held with
// the feature. A drawing mode draws it visibly, takes it off the display (drawn between `REMOVE`
// and `APPEAR`), or both, the removal first; the region and section drawings call these.
//
//   ACTDR5(arcs, SingleDrawing::draw, 12);
#pragma once

#include <cstdint>

namespace zor::drawing::features {

/// 1 visible, 2 off the display, 11 and 12 the same for outlines only; any other value both.
enum class SingleDrawing : std::int32_t {
  draw = 1,
  remove = 2,
  both = 3,
  outline = 11,
  remove_outline = 12,
};

/// Shades the polygon with its shade symbol and outlines it, or outlines it only; nothing for the
/// universe polygon, a number below 1 or while polygons do not draw.
void PFTDR5(std::int32_t polygon_channel, SingleDrawing mode, std::int32_t polygon);
/// Draws the polygon's arcs in stored order with the line symbol.
void PFTOUT(std::int32_t polygon_channel, std::int32_t polygon, std::int32_t line_symbol);
void ACTDR5(std::int32_t arc_channel, SingleDrawing mode, std::int32_t arc);

/// Puts these behind the channels' drawing calls.
void install_feature_drawing();

}  // namespace zor::drawing::features
