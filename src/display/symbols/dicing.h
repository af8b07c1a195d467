// Polygon dicing: the vertices of one filled polygon are collected point by point and the polygon
// is filled on the current device even when it has more vertices than the device takes in one
// panel. A polygon that fits goes to `VK_PANEL` whole. A larger one is cut across the middle of
// its longer side (just beside it, at 0.5012781), each half is clipped out, and halves still too
// large are cut again until every part fits. With `ZORPOLYDICE` in the environment, when a clip
// fails, or when cutting no longer shrinks a part, the polygon is split into simple loops and
// filled as 4-point trapezoids by the edge sweep instead. One collected polygon per process; its
// buffers only grow. While the dicing window is in use (`DICSCL`, `DICSET`, until `DICOFF`), the
// polygon is first clipped to the window's extent, with the kernel's own clipping off. Each level of cutting clips only the part of the level above, so the cost is
// the points times the depth of the cuts.
//
//   (void)DICINI();
//   for (const auto& [x, y] : ring) (void)DICADD(x, y);
//   (void)DICCLS();
//   const DiceStatus status = DICEPL(5000);   // then DICNOP()
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace zor::symbols {

enum class DiceStatus : int {
  done = 0,
  sweep_memory = 2,  ///< the edge sweep ran out of memory
  /// the edge sweep ran out of room, or a point lies beyond ±2147 units, where the sweep's
  /// integer millionths no longer hold it
  out_of_range = 3,
  no_memory = 11,  ///< the point was not added; the points before it stay
};

/// Starts a polygon: no points. The first call also reads the loop-split switch `ZORPOLYDICE`.
[[nodiscard]] DiceStatus DICINI();
/// Appends one point.
[[nodiscard]] DiceStatus DICADD(float x, float y);
/// Closes the ring in hand: appends the first point when the last differs; nothing when empty.
[[nodiscard]] DiceStatus DICCLS();
/// Fills the polygon with at most `limit` points a panel (and never more than 5000; 5000 when
/// `limit` is 0 or less).
[[nodiscard]] DiceStatus DICEPL(std::int32_t limit);
/// Fills the polygon with one shade layer, the record of 27 words that shade drawing takes; then
/// `DICNOP`. The status is shade drawing's.
[[nodiscard]] int DICSHD(std::span<const std::int32_t> record);
/// What a caller calls after a fill; nothing is left to release.
void DICNOP();

/// Restores the dicing window's defaults: scale 1, origin 0, a window without bounds, not in use.
void DICDEF();
/// Stores the scale, origin and window, puts the dicing window in use and computes its extent
/// from the device's visible window; a `mode` above 1 moves the origin by the page's offset.
void DICSET(float scale, float origin_x, float origin_y, float xmin, float ymin, float xmax,
            float ymax, int mode);
/// Puts the dicing window in use with the device's visible window as its extent.
void DICSCL();
/// Computes the extent again from the device's visible window and the stored settings.
void DICXTN();
/// Takes the dicing window out of use: polygons are filled whole again.
void DICOFF();
/// The dicing extent (lower x, lower y, upper x, upper y) while the window is in use.
[[nodiscard]] std::optional<std::array<double, 4>> dicing_extent();

/// The points collected, in chained rings, for tests and callers that read them back.
[[nodiscard]] std::span<const std::array<float, 2>> diced_points();

}  // namespace zor::symbols
