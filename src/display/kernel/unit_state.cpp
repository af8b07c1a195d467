/*
 * Ends a running capture of kernel calls and answers whether one of six numbered file units is in
 * use.
 */
#include "display/kernel/unit_state.h"

#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/kernel/unit_io.h"
#include "platform/vkbase/messages.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing {

void CLOCAP() {
  KernelState& k = kernel();
  if (!k.capture_open) return refuse(routine::close_capture, error::unusable);
  // A failed write is the graphics file's to report; the capture ends either way.
  static_cast<void>(CPCLOS());
  // Both switches fall together, so a second call is refused above.
  k.capture = k.capture_open = false;
}

std::int32_t VALHC(std::int32_t option) {
  const auto in_use = [](bool used) { return used ? 1 : 0; };
  switch (option) {
    case 1: return in_use(unit_binary(2));
    case 2: return in_use(unit_binary(1));
    case 3:
    case 4:
    case 5:
    // The option plus 10 is the unit number: 3 asks about unit 13, 6 about unit 16.
    case 6: return in_use(unit_open(option + 10));
    default: MESRTN("VALHC"); FATAL("Bad option code ");
  }
}

}  // namespace zor::drawing
