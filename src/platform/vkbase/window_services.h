// What the window layer asks of the base library beyond its other families: whether the program
// runs embedded in the developer environment, the alarm-timer hook, and the entries of the
// interpreter's current choice list.
#pragma once

#include <string>

namespace zor {

/// True when the program runs embedded in the developer environment; no program of this system
/// does.
[[nodiscard]] bool bAm_I_ZUT();

/// Called before the window layer drains its queue; the base library has no alarms to serve.
void almtimer();

/// Entry `number` (from 1) of the interpreter's current choice list, empty without one.
[[nodiscard]] std::string shwrdrC(int number);
/// Releases the interpreter's choice list.
void SHWFRE();

/// The size of a canvas's client area (pixels) as the base library last heard of it.
struct CanvasSize {
  int width = 0;
  int height = 0;
  int canvas_number = -1;  ///< -1 while no canvas has been sized
};

/// Told by the window layer of programs without a map display that a canvas was sized.
void VGKRESIZE(int width, int height, int canvas_number);
[[nodiscard]] CanvasSize last_canvas_size();

}  // namespace zor
