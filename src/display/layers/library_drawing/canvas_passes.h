// The drawing loop over the map canvases that show a layer, run to its end so that the current
// canvas comes back even when the caller stops drawing early.
//
//   for_each_canvas([&] { return draw_once() == 0; });
#pragma once

#include <concepts>

#include "display/maps/canvases.h"

namespace zor::layers {

/// Calls `draw` once for each map canvas, the current one made current in turn; after it answers
/// false the remaining canvases are passed over.
template <std::invocable Draw>
void for_each_canvas(Draw&& draw) {
  bool drawing = true;
  do {
    if (!drawing::maps::CANLOP(drawing::maps::LoopPhase::begin) && drawing) drawing = draw();
  } while (drawing::maps::CANLOP(drawing::maps::LoopPhase::next));
}

}  // namespace zor::layers
