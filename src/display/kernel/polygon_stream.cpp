/*
 * Passes each polygon call on to the device when it takes the stream, and otherwise feeds the
 * vertices to the dicer. The calls must run from `POLSTR` to `POLEND` with the device unchanged in
 * between, because each one chooses its path anew.
 */
#include "display/kernel/polygon_stream.h"

#include <cstdint>

#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/kernel/symbol_calls.h"

namespace zor::drawing {
namespace {

constexpr int start_routine = 920;
constexpr int edge_routine = 921;
constexpr int end_routine = 922;
constexpr int check_routine = 923;
constexpr int failed = 1;

/// Whether the device takes the stream itself: it fills polygons and has no point limit.
bool device_streams() {
  const KernelState& k = kernel();
  return k.panels && k.polygon_limit == -1;
}

/// Raises error 1 of `routine` when the dicer answered a status.
void check(int routine, int status) {
  if (status != 0) refuse(routine, failed);
}

}  // namespace

void POLSTR() {
  EntryStep step(start_routine, {}, {});
  if (device_streams()) return operate(op::polygon_start, {});
  // Clears the error word; one left by earlier work would make the later calls of this polygon
  // return at once.
  static_cast<void>(IERRNM(1));
  check(start_routine, dice_start());
}

void POLEDG(float x, float y) {
  EntryStep step(edge_routine, {}, {x, y});
  if (device_streams()) return operate(op::polygon_edge, {x, y});
  if (IERRNM(0) != 0) return;
  check(edge_routine, dice_add(x, y));
}

void POLCHK() {
  EntryStep step(check_routine, {}, {});
  if (device_streams()) return operate(op::polygon_check, {});
  if (IERRNM(0) != 0) return;
  check(check_routine, dice_close());
}

void POLEND() {
  EntryStep step(end_routine, {}, {});
  if (device_streams()) return operate(op::polygon_end, {});
  if (IERRNM(0) != 0) return;
  // The status is held until the dicer has been released, so a failed fill is raised only after
  // that.
  const int status = dice_fill(kernel().polygon_limit);
  dice_release();
  check(end_routine, status);
}

}  // namespace zor::drawing
