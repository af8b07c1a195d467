#include "fonts/raster/numeric.h"

#include <cmath>

namespace zor::fonts {

std::int16_t fx_to_i16(double v, std::uint16_t& error) {
  if (!(v >= -32767 && v <= 32767)) {
    error = numeric_overflow;
    return 0;
  }
  return static_cast<std::int16_t>(v);
}

std::int32_t fx_to_i32(double v, std::uint16_t& error) {
  constexpr double limit = 2147483647.0;
  if (!(v >= -limit && v <= limit)) {
    error = numeric_overflow;
    return std::isnan(v) ? 0 : v < 0 ? -2147483647 : 2147483647;
  }
  return static_cast<std::int32_t>(v);
}

double fx_divide(double a, double b, std::uint16_t& error) {
  if (b == 0) {
    error = numeric_divide;
    return 0;
  }
  return a / b;
}

}  // namespace zor::fonts
