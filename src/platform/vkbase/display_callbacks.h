// The call slots through which the base library tells the map display of its own display: 80
// when the asynchronous display is there, 81 when what a device holds is to be sent now.
#pragma once

#include "platform/vkbase/call_slots.h"

namespace zor {

inline BaseSlot<80, void()> async_display_slot;
inline BaseSlot<81, void()> device_flush_slot;

}  // namespace zor
