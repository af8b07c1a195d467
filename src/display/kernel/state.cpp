#include "display/kernel/state.h"

namespace zor::drawing {
namespace {

KernelState vgk;

}  // namespace

KernelState& kernel() { return vgk; }

void reset_kernel() { vgk = KernelState{}; }

}  // namespace zor::drawing
