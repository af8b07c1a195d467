/*
 * Checks the point lists, hands them to the entry step and draws to each point in absolute
 * coordinates, whichever mode is set.
 */
#include "display/kernel/polylines.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"

namespace zor::drawing {
namespace {
constexpr int poly_routine = 3;
}  // namespace

void POLY(std::span<const float> xs, std::span<const float> ys) {
  KernelState& k = kernel();
  // The longer list is cut to the shorter.
  const std::size_t n = std::min(xs.size(), ys.size());
  if (n < 1 || (n == 1 && !k.pen_up) || n > most_poly_points) {
    return refuse(poly_routine, error::out_of_range);
  }
  // The points are copied only into a graphics file being captured.
  std::vector<float> reals;
  if (k.capture) {
    reals.assign(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n));
    reals.insert(reals.end(), ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
  }
  EntryStep step(poly_routine, {}, reals);
  // The mode is off while `DRAW` receives the running sums, or increments would be added twice.
  // From (1, 1), increments (2, 0) and (0, 3) draw to (3, 1) and (3, 4).
  const bool relative = k.relative;
  DevicePoint running = relative ? WHERE() : DevicePoint{};
  k.relative = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (relative) {
      running = {running.x + xs[i], running.y + ys[i]};
    } else {
      running = {xs[i], ys[i]};
    }
    DRAW(running.x, running.y);
  }
  k.relative = relative;
}

}  // namespace zor::drawing
