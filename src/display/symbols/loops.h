// Splitting rings into simple loops. A polygon often arrives as one point sequence whose holes
// and islands are joined to the outer boundary by returning to earlier vertices; devices and
// output formats that fill lists of loops want each boundary on its own, the outer one first and
// the holes turned against it. `LOOPSI` (integer coordinates) and `LOOPSF` (single precision,
// compared exactly) cut the sequence at its repeated vertices, drop runs of two points or fewer
// and points that never return, pick the outer loop (the widest or tallest box, a later one
// winning) and, as asked, close, orient and reorder the loops. Linear in the points, plus the
// cost of a hash look-up each.
//
//   std::vector<LoopPoint<std::int32_t>> ring = ...;
//   const auto loops = LOOPSI(ring, {.dedupe = true, .close = true, .outer_first = true,
//                                    .orient = true});
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zor::symbols {

template <typename T>
using LoopPoint = std::array<T, 2>;

struct LoopOptions {
  bool dedupe = false;       ///< remove consecutive duplicate points first
  bool close = false;        ///< repeat each loop's first point at its end
  bool outer_first = false;  ///< move the outer loop to the front
  bool orient = false;       ///< outer loop with a shoelace sum >= 0, the others <= 0
};

template <typename T>
struct SimpleLoops {
  std::vector<int> counts;  ///< points of each loop
  std::vector<T> x;         ///< the loops one after the other
  std::vector<T> y;
};

/// The shoelace sum of a loop, sum of (y[m+1] + y[m]) (x[m+1] - x[m]), with the closing term
/// when the loop does not repeat its first point: below 0 counterclockwise when y points up.
[[nodiscard]] std::int64_t loop_sum(const SimpleLoops<std::int32_t>& loops, int loop, bool closed);
[[nodiscard]] float loop_sum(const SimpleLoops<float>& loops, int loop, bool closed);

/// The boundary of a filled polygon as `LOOPSI` takes it: the points of `polygon` (anything with
/// integer members x and y), the first repeated at the end when the last is not the first, since
/// a fill closes its boundary whether or not the point list returns to its start.
template <typename Point>
[[nodiscard]] std::vector<LoopPoint<std::int32_t>> closed_ring(std::span<const Point> polygon) {
  std::vector<LoopPoint<std::int32_t>> ring;
  ring.reserve(polygon.size() + 1);
  for (const Point& p : polygon)
    ring.push_back({p.x, p.y});
  if (ring.size() > 1 && ring.back() != ring.front()) ring.push_back(ring.front());
  return ring;
}

/// The loops of `points`, which keeps what is left after the loops are cut out.
[[nodiscard]] SimpleLoops<std::int32_t> LOOPSI(std::vector<LoopPoint<std::int32_t>>& points,
                                               LoopOptions options);
[[nodiscard]] SimpleLoops<float> LOOPSF(std::vector<LoopPoint<float>>& points, LoopOptions options);

}  // namespace zor::symbols
