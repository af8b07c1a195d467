// Drawing one arc of an arc channel while the arc class draws: drawn, taken off the display, or
// flashed, with its label text at its middle, on every map canvas. The channels' record routines
// and the coordinate-geometry editing call it; it draws through the map display's drawing calls.
//
//   ACTGRF(1);
//   ACTDRW(channel, FeatureDrawing::flash, 3, 0, 0, {});
#pragma once

#include <array>
#include <cstdint>

#include "display/channels/manager/feature_drawing.h"

namespace zor::channels {

/// Draws arc `number` with its own symbol, or `symbol` when that is positive; with `colour_flag`
/// 1 its symbols take `colour`. Nothing while the arc class does not draw, for a number below 1,
/// an arc that cannot be read, or a symbol of 0. The line symbol it made current stays.
void ACTDRW(std::int32_t channel, FeatureDrawing mode, std::int32_t number, std::int32_t symbol,
            std::int32_t colour_flag, const std::array<std::int32_t, 3>& colour);

}  // namespace zor::channels
