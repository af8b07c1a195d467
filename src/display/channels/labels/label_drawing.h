// Drawing one label point of a label channel while the label class draws: its marker, turned and
// scaled by the box values of its record, and its label text, drawn, taken off the display or
// flashed, through the map display's drawing calls. The text and marker symbols and the marker
// size come back as they were; the marker rotation is left 0.
//
//   LCTGRF(1);
//   LCTDRW(channel, FeatureDrawing::draw, 2, 0, 0, {});
#pragma once

#include <array>
#include <cstdint>

#include "display/channels/manager/feature_drawing.h"

namespace zor::channels {

/// Draws label `number` with its own marker symbol, or `symbol` when that is positive; with
/// `colour_flag` 1 its symbols take `colour`. Modes 1 to 3 as for arcs.
void LCTDRW(std::int32_t channel, FeatureDrawing mode, std::int32_t number, std::int32_t symbol,
            std::int32_t colour_flag, const std::array<std::int32_t, 3>& colour);

}  // namespace zor::channels
