/*
 * Steps along a line pixel by pixel and clips a segment to a box, each with plain arithmetic on
 * its arguments. The two functions share no state and neither calls the other. The line loop
 * writes into the caller's pixels, while the clip moves the caller's end points.
 */
#include "bare_lines.h"

#include <cstdlib>
#include <utility>

namespace zor::bench {

std::size_t bare_line(BarePixels into, int x0, int y0, int x1, int y1, std::uint32_t value) {
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const bool along_x = dx >= dy;
  const int major = along_x ? dx : dy, minor = along_x ? dy : dx;
  const int major_step = along_x ? (x1 > x0 ? 1 : -1) : (y1 > y0 ? 1 : -1);
  const int minor_step = along_x ? (y1 >= y0 ? 1 : -1) : (x1 >= x0 ? 1 : -1);
  int x = x0, y = y0;
  int& major_at = along_x ? x : y;
  int& minor_at = along_x ? y : x;
  // Starting at half of the threshold 2 * major rounds a half step onwards. From (0, 0) to (4, 2)
  // error runs 4, 8 and the pixels are (0,0), (1,1), (2,1), (3,2).
  int error = major;
  std::size_t set = 0;
  // A negative coordinate turns into a huge unsigned value, so one comparison per axis rejects
  // both sides.
  const auto inside = [&into](int px, int py) {
    return static_cast<unsigned>(px) < static_cast<unsigned>(into.width) &&
           static_cast<unsigned>(py) < static_cast<unsigned>(into.height);
  };
  // A path between two ends inside lies inside, and needs no test a pixel.
  if (inside(x0, y0) && inside(x1, y1)) {
    for (int step = 0; step < major; ++step) {
      into.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(into.width) +
                  static_cast<std::size_t>(x)] = value;
      major_at += major_step;
      error += 2 * minor;
      if (error >= 2 * major) {
        error -= 2 * major;
        minor_at += minor_step;
      }
    }
    return static_cast<std::size_t>(major);
  }
  for (int step = 0; step < major; ++step) {
    if (inside(x, y)) {
      into.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(into.width) +
                  static_cast<std::size_t>(x)] = value;
      ++set;
    }
    major_at += major_step;
    error += 2 * minor;
    if (error >= 2 * major) {
      error -= 2 * major;
      minor_at += minor_step;
    }
  }
  return set;
}

bool bare_clip(float& x0, float& y0, float& x1, float& y1, float xmin, float xmax, float ymin,
               float ymax) {
  const float dx = x1 - x0, dy = y1 - y0;
  float enter = 0, leave = 1;
  // Each edge as p·t <= q: the parameter where the segment crosses it bounds t from one side.
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
  for (int edge = 0; edge < 4; ++edge) {
    // Parallel to this edge: no crossing to divide for, only a test of which side it lies on.
    if (p[edge] == 0) {
      if (q[edge] < 0) return false;
      continue;
    }
    const float t = q[edge] / p[edge];
    if (p[edge] < 0) {
      if (t > enter) enter = t;
    } else if (t < leave) {
      leave = t;
    }
  }
  if (enter > leave) return false;
  // The far end goes first because it is computed from the old x0 and y0.
  if (leave < 1) x1 = x0 + leave * dx, y1 = y0 + leave * dy;
  if (enter > 0) x0 += enter * dx, y0 += enter * dy;
  return true;
}

}  // namespace zor::bench
