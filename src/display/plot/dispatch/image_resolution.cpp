/*
 * Keeps one divisor for the whole program; zero or less only reads it.
 */
#include "display/plot/dispatch/image_resolution.h"

namespace zor::drawing::plot {

std::int32_t set_image_resolution(std::int32_t value) {
  static std::int32_t divisor = 1;
  if (value > 0) divisor = value;
  return divisor;
}

}  // namespace zor::drawing::plot
