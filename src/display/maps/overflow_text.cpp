/*
 * Keeps the overflow listing's single state, created on first use, and reads its settings by item
 * number; the next-entry position and the listed numbers have no item.
 */
#include "display/maps/overflow_text.h"

#include "platform/vkbase/messages.h"

namespace zor::drawing::maps {

OverflowText& ovfcmn() {
  static OverflowText state;
  return state;
}

float VALOVF(int item) {
  const OverflowText& o = ovfcmn();
  switch (item) {
    case 1: return o.column_width;
    case 2: return o.area_height;
    case 3: return o.left;
    case 4: return o.top;
    case 5: return o.number_gap;
    case 6: return o.line_spacing;
    case 7: return static_cast<float>(o.mode);
    default: FATAL("BAD KINFO (VALOVF)");
  }
}

}  // namespace zor::drawing::maps
