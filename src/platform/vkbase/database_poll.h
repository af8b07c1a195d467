// The slot through which the base library's wait loops let the program's database client serve
// the call-backs of other programs.
#pragma once

#include "platform/vkbase/call_slots.h"

namespace zor {

inline BaseSlot<78, void()> db_callback_poll_slot;

}  // namespace zor
