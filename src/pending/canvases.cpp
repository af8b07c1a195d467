/*
 * Both calls drop their arguments and return at once, keeping no state.
 */
#include "pending/canvases.h"

namespace zor::window {

void set_form_event(int, int, int) {}
void form_field_event(window_system::Window, int, int) {}

}  // namespace zor::window
