/*
 * Holds one replaceable callback in a function-local static and forwards labels to it.
 */
#include "pending/overflow_text.h"

namespace zor {

OverflowText& overflow_text() {
  static OverflowText draw;
  return draw;
}

void OVFTXT(std::int32_t feature, Point at, std::string_view text) {
  // Calling an unset std::function would throw, so the label is dropped instead.
  if (overflow_text()) overflow_text()(feature, at, text);
}

}  // namespace zor
