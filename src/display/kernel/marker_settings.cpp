#include "display/kernel/marker_settings.h"

#include "display/kernel/entry.h"

namespace zor::drawing {
namespace {

constexpr int marker_colour_routine = 124;

}  // namespace

void MRKCLR(const ColorRecord& colour) {
  KernelState& k = kernel();
  if (k.hidden || colour == k.marker_colour) return;
  EntryStep step(marker_colour_routine, {colour[0], colour[1], colour[2]}, {});
  k.marker_colour = colour;
}

}  // namespace zor::drawing
