// Starting and closing the display layer. The map layer starts it when it opens its workstation:
// the display named by DISPLAY is opened, the settings are read, the frame of all canvases made
// when they ask for one, and the workstation canvas, titled with the program's name, is created
// and made current. Closing destroys every canvas.
//
//   if (VKWININIT(1) != 0) { /* no display, or no workstation canvas */ }
//   ...
//   VKWINCLOSE(1);
#pragma once

#include <cstdint>

namespace zor::window {

/// Statuses of the start.
enum class StartStatus : int { ok = 0, not_started = -2 };

/// Starts the layer with a workstation canvas of window-size type `window_type` (1 640 x 480,
/// 2 two thirds of the screen, 3 the screen's width, 4 the whole screen, 5 64 x 64), or none for 0.
/// 0; -2 when no display can be opened, or the workstation canvas of a type other than 0 cannot
/// be made. Started again, it reads the settings afresh and makes no second workstation canvas.
[[nodiscard]] int VKWININIT(int window_type);
/// With `close` not 0: the workstation canvas is no longer protected and every canvas goes.
void VKWINCLOSE(int close);

/// Lets the layer start on the headless screen when no display can be opened, for test drivers.
void allow_headless_start(bool allowed);

}  // namespace zor::window
