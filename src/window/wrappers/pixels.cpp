#include "window/wrappers/pixels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zor::window {
namespace {

struct ClientScale {
  int width = 0;
  int height = 0;
  double g = 0.0;  ///< pixels per kernel unit: the smaller side / 100
};

ClientScale scale_of(Window window) {
  PixelRect client;
  (void)xl_GetClientRect(window, client);
  const int side = std::min(client.width(), client.height());
  return {client.width(), client.height(), side / 100.0};
}

/// `value`, which is a number, truncated toward zero and held to the 32-bit range.
int truncated(double value) {
  return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

}  // namespace

float to_single(double value) {
  constexpr double most = std::numeric_limits<float>::max();
  return std::isnan(value) ? std::numeric_limits<float>::quiet_NaN()
                           : static_cast<float>(std::clamp(value, -most, most));
}

Status16 window_gfac(Window window, float& factor, int& height) {
  const ClientScale scale = scale_of(window);
  factor = static_cast<float>(scale.g);
  height = scale.height;
  return 1;
}

Status16 window_min_side(Window window, float& side) {
  const ClientScale scale = scale_of(window);
  side = static_cast<float>(std::min(scale.width, scale.height));
  return 1;
}

Status16 kernel_height_to_pixels(Window window, float value, const KernelMatrix& forward,
                                 int& pixels) {
  const float v = forward[4] * value + forward[5];
  if (std::isnan(v)) return 0;
  pixels = truncated(scale_of(window).g * v);
  return 1;
}

Status16 kernel_to_pixel(Window window, float a, float b, const KernelMatrix& forward, int& x,
                         int& y) {
  const ClientScale scale = scale_of(window);
  const float u = forward[0] * a + forward[1] * b + forward[2];
  const float v = forward[3] * a + forward[4] * b + forward[5];
  if (std::isnan(u) || std::isnan(v)) return 0;
  x = truncated(scale.g * u);
  // Flipped before it is held to the range, so that a row far below the window stays below it.
  y = truncated(scale.height - std::trunc(scale.g * v));
  return 1;
}

Status16 map_to_pixel(Window window, double x, double y, const MapMatrix& map,
                      const KernelMatrix& forward, int& px, int& py) {
  const float a = to_single(map[0] * x + map[1] * y + map[2]);
  const float b = to_single(map[3] * x + map[4] * y + map[5]);
  return kernel_to_pixel(window, a, b, forward, px, py);
}

Status16 pixel_to_kernel(Window window, int px, int py, const KernelMatrix& forward,
                         const KernelMatrix& inverse, float& x, float& y) {
  const ClientScale scale = scale_of(window);
  // A window of no size, such as a minimised one, has no point at any pixel.
  if (scale.g <= 0) return 0;
  const auto gs = static_cast<float>(scale.g);
  const float d = static_cast<float>(static_cast<std::int16_t>(px)) / gs - forward[2];
  const float e =
      static_cast<float>(scale.height - static_cast<std::int16_t>(py)) / gs - forward[5];
  x = inverse[0] * d + inverse[1] * e;
  y = inverse[3] * d + inverse[4] * e;
  return 1;
}

Status16 pixel_to_map(Window window, int px, int py, const KernelMatrix& forward,
                      const KernelMatrix& inverse, const MapMatrix& map_inverse, double& x,
                      double& y) {
  float c = 0.0F, d = 0.0F;
  if (const Status16 status = pixel_to_kernel(window, px, py, forward, inverse, c, d); status != 1)
    return status;
  x = map_inverse[0] * c + map_inverse[1] * d + map_inverse[2];
  y = map_inverse[3] * c + map_inverse[4] * d + map_inverse[5];
  return 1;
}

Status16 units_to_pixel(Window window, int units, double x, double y, const MapMatrix& map,
                        const KernelMatrix& forward, int& px, int& py) {
  if (units == map_units) return map_to_pixel(window, x, y, map, forward, px, py);
  return kernel_to_pixel(window, to_single(x), to_single(y), forward, px, py);
}

Status16 pixel_to_units(Window window, int units, int px, int py, const KernelMatrix& forward,
                        const KernelMatrix& inverse, const MapMatrix& map_inverse, double& x,
                        double& y) {
  if (units == map_units) return pixel_to_map(window, px, py, forward, inverse, map_inverse, x, y);
  float kx = 0.0F, ky = 0.0F;
  if (const Status16 status = pixel_to_kernel(window, px, py, forward, inverse, kx, ky);
      status != 1)
    return status;
  x = kx;
  y = ky;
  return 1;
}

Status16 units_length_to_pixels(Window window, int units, float length, const MapMatrix& map,
                                const KernelMatrix& forward, int& pixels) {
  int far_x = 0, near_x = 0, unused = 0;
  (void)units_to_pixel(window, units, length, 0.0, map, forward, far_x, unused);
  (void)units_to_pixel(window, units, 0.0, 0.0, map, forward, near_x, unused);
  pixels = far_x - near_x;
  return 1;
}

}  // namespace zor::window
