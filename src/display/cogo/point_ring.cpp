/*
 * Keeps a first-in, first-out queue in the fixed ring of the shared COGO state, using a 1-based
 * read place and a count.
 */
#include "display/cogo/point_ring.h"

#include "platform/vkbase/messages.h"

namespace zor::drawing::cogo {

void CGPNTI() {
  cogo_state().ring_read = 1;
  cogo_state().ring_count = 0;
}

void CGPNTP(Point at, const std::array<std::int32_t, 3>& values) {
  CogoState& s = cogo_state();
  if (s.ring_count >= ring_size) {
    NONFTL("point buffer overflow (CGPNTP)");
    return;
  }
  std::size_t place = s.ring_read + s.ring_count;
  // With ring_read 299 and 3 points held, the next place is 302, which wraps to 2.
  if (place > ring_size) place -= ring_size;
  s.ring.at(place - 1) = {at, values};
  ++s.ring_count;
}

std::optional<RingPoint> CGPNTG() {
  CogoState& s = cogo_state();
  if (s.ring_count == 0) return std::nullopt;
  const RingPoint taken = s.ring.at(s.ring_read - 1);
  s.ring_read = s.ring_read == ring_size ? 1 : s.ring_read + 1;
  --s.ring_count;
  return taken;
}

}  // namespace zor::drawing::cogo
