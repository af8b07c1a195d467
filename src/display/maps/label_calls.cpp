/*
 * Holds the one set of calls, built on first use.
 */
#include "display/maps/label_calls.h"

namespace zor::drawing::maps {

LabelCalls& label_calls() {
  static LabelCalls calls;
  return calls;
}

}  // namespace zor::drawing::maps
