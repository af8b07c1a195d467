#include "display/channels/manager/drawing_calls.h"

namespace zor::channels {

DrawingCalls& drawing_calls() {
  static DrawingCalls calls;
  return calls;
}

}  // namespace zor::channels
