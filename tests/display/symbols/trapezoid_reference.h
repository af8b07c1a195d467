// The sweep as it stood before its active list was kept ordered from stop to stop: the judge of
// the present one, which must hand out the same trapezoids in the same order.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "display/symbols/trapezoids.h"

namespace zor::symbols::reference {

using Sink = std::function<void(const Quad& xs, const Quad& ys)>;

[[nodiscard]] TrapResult trap_fill_abs(std::span<const int> counts,
                                       std::span<const std::int32_t> xs,
                                       std::span<const std::int32_t> ys, const Sink& sink);

}  // namespace zor::symbols::reference
