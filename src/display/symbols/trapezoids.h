// Trapezoid decomposition by edge sweep: a polygon of one or more rings with integer coordinates
// becomes quadrilaterals with vertical left and right sides (triangles where two corners meet)
// that cover its interior under the even-odd rule exactly, holes and self-intersections
// included, so that a device filling only small simple polygons can fill any. A vertical sweep
// line moves in increasing x; between two stops the active edges keep their order, each pair
// bounding the interior encloses one trapezoid, and a strip between the same two edges over
// several stops comes out as one. The edge pool and the active list are kept between calls and
// only grow; one decomposition at a time.
//
//   const std::vector<int> counts{4};
//   const std::vector<std::int32_t> xs{0, 0, 10, 10}, ys{0, 10, 10, 0};
//   (void)trap_fill_abs(counts, xs, ys, [](const Quad& x, const Quad& y) { ... });
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <span>

namespace zor::symbols {

using Quad = std::array<std::int32_t, 4>;
/// One quadrilateral's four corners in order.
struct Trapezoid {
  Quad xs, ys;
};
/// Receives the quadrilaterals of a call in order, some at a time.
using TrapezoidBatches = std::function<void(std::span<const Trapezoid>)>;
/// Receives each quadrilateral.
template <class Sink>
concept TrapezoidSink = std::invocable<Sink&, const Quad&, const Quad&>;

enum class TrapResult : int {
  done = 0,
  too_many_points = 1,  ///< more than 20000 points to `trap_fill_abs`
  no_memory = 2,
  /// more active edges or crossings than the call has room for, or crossings at a stop whose
  /// rounding moves the edges' ends back and forth for ever; the rest unfilled
  out_of_room = 3,
};

inline constexpr int most_absolute_points = 20000;

/// Ring r has counts[r] points; in each ring the first point is absolute and each following one
/// the difference from the point before.
[[nodiscard]] TrapResult trap_batches_rel(std::span<const int> counts,
                                          std::span<const std::int32_t> xs,
                                          std::span<const std::int32_t> ys,
                                          const TrapezoidBatches& batches);
/// The same with absolute coordinates, at most 20000 points.
[[nodiscard]] TrapResult trap_batches_abs(std::span<const int> counts,
                                          std::span<const std::int32_t> xs,
                                          std::span<const std::int32_t> ys,
                                          const TrapezoidBatches& batches);

/// The same, each quadrilateral handed to `sink`, which the compiler sees.
template <TrapezoidSink Sink>
[[nodiscard]] TrapResult trap_fill_rel(std::span<const int> counts,
                                       std::span<const std::int32_t> xs,
                                       std::span<const std::int32_t> ys, Sink&& sink) {
  return trap_batches_rel(counts, xs, ys, [&sink](std::span<const Trapezoid> batch) {
    for (const Trapezoid& t : batch)
      sink(t.xs, t.ys);
  });
}
template <TrapezoidSink Sink>
[[nodiscard]] TrapResult trap_fill_abs(std::span<const int> counts,
                                       std::span<const std::int32_t> xs,
                                       std::span<const std::int32_t> ys, Sink&& sink) {
  return trap_batches_abs(counts, xs, ys, [&sink](std::span<const Trapezoid> batch) {
    for (const Trapezoid& t : batch)
      sink(t.xs, t.ys);
  });
}

/// u·v/w rounded as the sweep does: truncated for small operands, else rounded half away from 0.
[[nodiscard]] std::int32_t muldiv(std::int32_t u, std::int32_t v, std::int32_t w);

}  // namespace zor::symbols
