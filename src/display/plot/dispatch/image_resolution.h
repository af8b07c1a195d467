// The image resolution divisor: how many device cells make one pixel of an image that an output
// driver writes. Every output driver may set it from its options; the raster display reads it.
//
//   set_image_resolution(4);
//   const std::int32_t cells = set_image_resolution(0);
#pragma once

#include <cstdint>

namespace zor::drawing::plot {

/// Sets the divisor when `value` is above 0; the divisor in force, 1 at start.
std::int32_t set_image_resolution(std::int32_t value);
inline void set_image_resolution_F(std::int32_t value) { (void)set_image_resolution(value); }

}  // namespace zor::drawing::plot
