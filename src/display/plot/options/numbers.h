// Numbers from the drivers' option, model, colour and pen files made integers: toward zero,
// limited to the 32-bit range, and 0 for what is not a number, so that no value of a file can
// wrap or be undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace zor::drawing::plot {

[[nodiscard]] inline std::int32_t saturated(double value) {
  if (std::isnan(value)) return 0;
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  if (value <= low) return std::numeric_limits<std::int32_t>::min();
  if (value >= high) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace zor::drawing::plot
