/*
 * Keeps two pieces of process-wide state, the last reported canvas size and whether the colour map
 * is open, and forwards choice-list requests to routines looked up by slot on each call. Without a
 * routine those requests give an empty string or do nothing.
 */
#include "platform/vkbase/window_services.h"

#include <utility>

#include "platform/vkbase/macro_entries.h"

namespace zor {
namespace {

struct ColourMapState {
  bool open = true;
  ColourMapDisplay display;
};

ColourMapState& colour_map() {
  static ColourMapState state;
  return state;
}

}  // namespace

bool bAm_I_ZUT() { return false; }

void almtimer() {}

std::string shwrdrC(int number) {
  const auto routine = CALL_GetCall(choice_entry_slot);
  return routine ? routine(number) : std::string{};
}

void SHWFRE() {
  if (const auto routine = CALL_GetCall(clear_choices_slot)) routine();
}

namespace {
CanvasSize canvas_size;
}  // namespace

void VGKRESIZE(int width, int height, int canvas_number) {
  canvas_size = {.width = width, .height = height, .canvas_number = canvas_number};
}

CanvasSize last_canvas_size() { return canvas_size; }

// Neither step runs here and the open flag stays as it is.
void set_colour_map_display(ColourMapDisplay display) { colour_map().display = std::move(display); }

void CMCLOS() {
  ColourMapState& state = colour_map();
  if (!state.open) return;
  // Set before the display's step runs, so a step that calls `CMCLOS` again returns at once.
  state.open = false;
  if (state.display.close) state.display.close();
}

void CMOPEN() {
  ColourMapState& state = colour_map();
  if (state.open) return;
  state.open = true;
  if (state.display.open) state.display.open();
}

bool colour_map_is_open() { return colour_map().open; }

}  // namespace zor
