/*
 * Holds the kernel's one state block and resets it together with the work areas kept elsewhere.
 */
#include "display/kernel/state.h"

#include "display/kernel/arcs.h"
#include "display/kernel/page_work.h"
#include "display/kernel/replayed_settings.h"
#include "display/kernel/terminal_protocol.h"
#include "display/kernel/unit_io.h"
#include "display/kernel/unit_state.h"

namespace zor::drawing {
namespace {

KernelState vgk;

}  // namespace

KernelState& kernel() { return vgk; }

void reset_kernel() {
  // Assigned in place, so references taken earlier from `kernel()` stay valid and see the reset
  // values.
  vgk = KernelState{};
  terminal_state() = {};
  terminal_hooks() = {};
  picture_state() = {};
  rule_leader_work() = {};
  close_all_units();
  reset_replayed_settings();
  reset_polar_position();
}

}  // namespace zor::drawing
