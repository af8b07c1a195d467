#include "ksl/loop/loop_state.h"

namespace zor::ksl {
namespace {

LoopState state;

}  // namespace

LoopState& loop_state() { return state; }

}  // namespace zor::ksl
