// Lets a test's windows on the X server take in what the server sent and draw what changed.
#pragma once

#include "platform/window_system/windows/queue.h"

namespace zor::window {

/// Ten rounds of 20 ms, each dispatching every message that waits; then the pictures go out.
inline void settle() {
  namespace ws = window_system;
  for (int round = 0; round < 10; ++round) {
    ws::sleep_milliseconds(20);
    while (const auto message = ws::peek_message(ws::Removal::remove)) {
      (void)ws::translate_message(*message);
      ws::dispatch_message(*message);
    }
  }
  ws::flush_display();
}

}  // namespace zor::window
