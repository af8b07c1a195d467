// The Pan/Zoom commands of a canvas frame: Create, Pan, the zooms, Extent, Get Extent, Fullview,
// Scale 1:1, Redisplay and Quit. The interactive ones take picks with the crosshair and ask the map
// layer to change the canvas's extent; the rubber bands and modes they found are put back after.
//
//   frame_command(frame, 1003);  // Zoom In: a pick, then CANZM2(number, 1, x, y, 0, 0)
#pragma once

#include "window/wrappers/wrappers.h"

namespace zor::window {

/// Runs command 1001 to 1012 of the frame; 1 when it ran, 0 for a cancelled pick, a Fullview
/// without bounds or another command.
int frame_command(Window frame, int command);

}  // namespace zor::window
