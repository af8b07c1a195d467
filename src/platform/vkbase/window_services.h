// What the window layer asks of the base library beyond its other families: whether the program
// runs embedded in the developer environment, the alarm-timer hook, the entries of the
// interpreter's current choice list, and the colour map's hand-over around text, menus and forms.
//
// The colour map is the program's while its pictures are shown. Before a text line, a menu window
// or a form appears it is closed, so that the display shows what has been drawn and its own
// colours; it is opened again once the program draws. The display layer says what each step does
// on its screen; without it the two calls only keep the state.
//
//   CMCLOS();  // the prompt or menu comes up with the picture finished
//   CMOPEN();  // the palette is realised again in the current canvas
#pragma once

#include <functional>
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

/// What closing and opening the colour map do on the display; either may be empty.
struct ColourMapDisplay {
  std::function<void()> close;
  std::function<void()> open;
};
/// Replaces the display's side of the colour map; an empty value leaves only the state.
void set_colour_map_display(ColourMapDisplay display);
/// Closes the colour map; nothing when it is closed already.
void CMCLOS();
/// Opens the colour map again; nothing when it is open.
void CMOPEN();
/// The colour map starts open.
[[nodiscard]] bool colour_map_is_open();

}  // namespace zor
