/*
 * Hands out one shared TextCalls, empty until its members are assigned.
 */
#include "display/maps/text_calls.h"

namespace zor::drawing::maps {

TextCalls& text_calls() {
  static TextCalls calls;
  return calls;
}

}  // namespace zor::drawing::maps
