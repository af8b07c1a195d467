// The COGO point ring: up to 300 points, each with three integers, taken out in the order they
// were put in.
//
//   CGPNTI();  CGPNTP({x, y}, {1, 0, 0});
//   if (const auto next = CGPNTG()) use(next->at);
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "display/cogo/cogo_state.h"

namespace zor::drawing::cogo {

/// Empties the ring.
void CGPNTI();
/// Puts a point in; a full ring reports "point buffer overflow (CGPNTP)" and keeps what it holds.
void CGPNTP(Point at, const std::array<std::int32_t, 3>& values);
/// Takes the oldest point out; none when the ring is empty.
[[nodiscard]] std::optional<RingPoint> CGPNTG();

}  // namespace zor::drawing::cogo
