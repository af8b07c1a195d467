#include "ksl/loop/loop_state.h"

#include "ksl/input/sources.h"
#include "ksl/report/messages.h"

namespace zor::ksl {
namespace {

LoopState state;

}  // namespace

LoopState& loop_state() { return state; }

void KSLCLR() {
  state.pending.reset();
  state.repetition.reset();
  source().broken.clear();
  changes = {true, true};
  trace("Cleared buffers");
}

}  // namespace zor::ksl
