#include "platform/vkbase/window_services.h"

#include "platform/vkbase/macro_entries.h"

namespace zor {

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

}  // namespace zor
