// Drawing lines: the pen primitives `SKIP` and `DRAW`, the polyline primitives `LINE2` (interleaved
// points) and `LINE` (separate arrays), and what they share: the segment clipper, the software
// dashes and the line-kind dispatch of a line symbol's layer.
//
//   MOVE(2, 2);  DRAW(8, 2);          // one segment
//   std::int32_t n = 3;  LINE2(n, xy);  // a polyline of at most 500 points
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "display/kernel/state.h"

namespace zor::drawing {

inline constexpr std::int32_t most_line_points = 500;

/// The next point is reached without drawing.
void SKIP();
/// From the current point to the world point (x, y), clipped, dashed in software where the device
/// cannot; the unclipped point becomes the current one.
void DRAW(float x, float y);

/// `n` interleaved world points. More than 500 are cut to 500, with a message, and `n` says so.
/// With clipping off only a device that takes polylines draws anything.
void LINE2(std::int32_t& n, std::span<const float> xy);
/// As `LINE2`, for separate x and y arrays.
void LINE(std::int32_t& n, std::span<const float> x, std::span<const float> y);

struct Clipped {
  bool first_moved = false;
  bool second_moved = false;
  bool rejected = false;
};
/// Clips the device segment in place against the clip rectangle while clipping is on and the
/// device does not clip itself.
Clipped CLIP2(DevicePoint& first, DevicePoint& second);

/// Draws the device segment under the dash pattern, as device moves and draws. Stops where a step
/// no longer moves the point or the distance is not finite.
void EMDASH(DevicePoint from, DevicePoint to);

/// A layer of a line symbol: 21 words of integers and reals, carried bit for bit.
using LineLayer = std::array<DeviceReal, 21>;
/// Passes the layer's pen settings to the kernel and draws the points with its line kind.
void CLNDRW(std::span<const double> points, const LineLayer& layer);

}  // namespace zor::drawing
