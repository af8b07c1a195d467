#include "display/kernel/marker_settings.h"

#include "display/kernel/colours.h"

namespace zor::drawing {
namespace {

constexpr int marker_colour_routine = 124;

}  // namespace

void MRKCLR(const ColorRecord& colour) {
  set_colour(marker_colour_routine, kernel().marker_colour, colour);
}

}  // namespace zor::drawing
