/*
 * Makes the terminal wait by sending filler characters in batches, as many as it would receive in
 * the time still to pass.
 */
#include "display/kernel/device_entries.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/kernel/terminal_protocol.h"

namespace zor::drawing {
namespace {

constexpr std::int32_t syn = 22;
constexpr std::size_t batch = 132;  ///< A terminal line's worth of characters at a time.

}  // namespace

void DDELAY(float seconds, std::int32_t sent) {
  if (seconds < 0) return refuse(routine::delay, error::out_of_range);
  // Unlike the line above, this does not return.
  if (sent < 0) refuse(routine::delay, error::negative_count, ErrorClass::device_choice);
  // At 960 characters a second, 0.5 seconds with 80 sent leaves 400, sent as 132, 132, 132 and 4.
  const double wanted = static_cast<double>(kernel().baud_rate) * seconds - sent;
  if (!(wanted > 0)) return;
  auto left = static_cast<std::int64_t>(std::ceil(std::min(wanted, 1.0e9)));
  while (left > 0) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, batch));
    DDBUFF(std::vector<std::int32_t>(n, syn), false);
    left -= static_cast<std::int64_t>(n);
  }
}

}  // namespace zor::drawing
