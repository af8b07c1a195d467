// Conversions between the pixels of a drawing window and the graphics kernel's or the map's units.
// The window's client size is read at each call: w by h, m the smaller, g = m / 100; the kernel's
// y runs up from the bottom row. Results are truncated toward zero and kept wide, so that a point
// far outside the window stays outside it.
//
//   int x = 0, y = 0;
//   kernel_to_pixel(drawing, 10.6F, 20.7F, identity, x, y);  // (10, 80) on a 200 x 100 client
#pragma once

#include <array>

#include "window/wrappers/wrappers.h"

namespace zor::window {

/// An affine transformation (a, b) -> (M0 a + M1 b + M2, M3 a + M4 b + M5).
using KernelMatrix = std::array<float, 6>;
using MapMatrix = std::array<double, 6>;

/// Units codes: 1 map units, anything else kernel units.
inline constexpr int map_units = 1;

/// `value` in single precision, held to the largest finite single: a point far off the window
/// stays far off in the same direction.
[[nodiscard]] float to_single(double value);

/// These answer 1, or 0 for a point that is not a number and for a pixel of a window of no size.
Status16 window_gfac(Window window, float& factor, int& height);
Status16 window_min_side(Window window, float& side);
Status16 kernel_height_to_pixels(Window window, float value, const KernelMatrix& forward,
                                 int& pixels);
Status16 kernel_to_pixel(Window window, float a, float b, const KernelMatrix& forward, int& x,
                         int& y);
Status16 map_to_pixel(Window window, double x, double y, const MapMatrix& map,
                      const KernelMatrix& forward, int& px, int& py);
/// Only the linear part of `inverse` is used; the offsets taken off are the forward matrix's.
Status16 pixel_to_kernel(Window window, int px, int py, const KernelMatrix& forward,
                         const KernelMatrix& inverse, float& x, float& y);
Status16 pixel_to_map(Window window, int px, int py, const KernelMatrix& forward,
                      const KernelMatrix& inverse, const MapMatrix& map_inverse, double& x,
                      double& y);
Status16 units_to_pixel(Window window, int units, double x, double y, const MapMatrix& map,
                        const KernelMatrix& forward, int& px, int& py);
Status16 pixel_to_units(Window window, int units, int px, int py, const KernelMatrix& forward,
                        const KernelMatrix& inverse, const MapMatrix& map_inverse, double& x,
                        double& y);
Status16 units_length_to_pixels(Window window, int units, float length, const MapMatrix& map,
                                const KernelMatrix& forward, int& pixels);

}  // namespace zor::window
