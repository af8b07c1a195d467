// What the display layer calls of the forms, which are absent: no form hears of an event.
#pragma once

#include "platform/window_system/messages/messages.h"

namespace zor::window {

/// Posts the event (form, value, code) to the form manager; nothing waits for it.
void set_form_event(int form, int value, int code);
/// Tells the form of the owner window that its field `id` had the event; nothing.
void form_field_event(window_system::Window owner, int id, int event);

}  // namespace zor::window
