/*
 * Cuts a point sequence into loops in one pass, then classifies and arranges them. `split` runs
 * the steps in order for both coordinate types: optional removal of repeats, cutting, choice of
 * the outer loop, orientation, reordering. Loops lie end to end in shared x and y arrays, so a
 * loop is found by adding up the counts before it, and any step that moves points must keep the
 * three arrays in step. `loop_sum` reads such a result afterwards with the same shoelace code.
 */
#include "display/symbols/loops.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace zor::symbols {
namespace {

// Must agree with the equality of `LoopPoint`, or a returning vertex would not be found and its
// loop not cut.
template <typename T>
struct PointHash {
  std::size_t operator()(const LoopPoint<T>& p) const {
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    // Equal floats of different bits (0 and -0) compare equal and must hash alike.
    const auto bits = [](T v) { return std::bit_cast<Bits>(v == T{} ? T{} : v); };
    // The shift binds before the exclusive or, so 4-byte coordinates fill separate halves: (1, 2)
    // as integers gives 4294967298.
    return std::hash<std::uint64_t>{}(std::uint64_t{bits(p[0])} << 32U ^ bits(p[1]));
  }
};

// Drops neighbours only; a vertex met again later must stay, as it marks where a loop closes.
template <typename T>
void remove_repeats(std::vector<LoopPoint<T>>& points) {
  points.erase(std::unique(points.begin(), points.end()), points.end());
}

/// Cuts a loop out wherever a point returns to one still held, and keeps what is left in
/// `points`. Each value is held at most once, since its return cuts everything after it.
template <typename T>
SimpleLoops<T> cut_loops(std::vector<LoopPoint<T>>& points, bool close) {
  SimpleLoops<T> loops;
  std::vector<LoopPoint<T>> held;
  std::unordered_map<LoopPoint<T>, std::size_t, PointHash<T>> position;
  // A B C A D E F D yields the loops A B C and D E F and leaves A D in `points`. `held` is the
  // path still open, and `position` gives the index of each point on it.
  for (const LoopPoint<T>& p : points) {
    const auto earlier = position.find(p);
    if (earlier == position.end()) {
      position.emplace(p, held.size());
      held.push_back(p);
      continue;
    }
    const std::size_t j = earlier->second;
    const std::size_t length = held.size() - j;
    // Two points there and back, as in A B A, enclose nothing: they are dropped from the path
    // without becoming a loop.
    if (length > 2) {
      for (std::size_t m = j; m < held.size(); ++m)
        loops.x.push_back(held[m][0]), loops.y.push_back(held[m][1]);
      if (close) loops.x.push_back(p[0]), loops.y.push_back(p[1]);
      loops.counts.push_back(static_cast<int>(length) + (close ? 1 : 0));
    }
    // The point returned to stays as the base for further loops. The others must leave the map, or
    // a later visit would find an index past the end of `held`.
    for (std::size_t m = j + 1; m < held.size(); ++m)
      position.erase(held[m]);
    held.resize(j + 1);
  }
  points = std::move(held);
  return loops;
}

// Integer sums need the wider type: with coordinates of ±100000 one shoelace term can reach 4e10.
template <typename T>
using Sum = std::conditional_t<std::is_integral_v<T>, std::int64_t, T>;

// Gives twice the enclosed area with a sign. The square (0,0), (1,0), (1,1), (0,1) has the terms
// 0, 0 and -2 and a closing term of 0, so -2 for a counterclockwise loop with y up.
template <typename T>
Sum<T> shoelace(const SimpleLoops<T>& loops, std::size_t start, int count, bool closed) {
  const auto term = [&](std::size_t a, std::size_t b) {
    return (Sum<T>{loops.y[b]} + Sum<T>{loops.y[a]}) * (Sum<T>{loops.x[b]} - Sum<T>{loops.x[a]});
  };
  Sum<T> sum{};
  const auto end = start + static_cast<std::size_t>(count);
  for (std::size_t m = start; m + 1 < end; ++m)
    sum += term(m, m + 1);
  // `closed` says that the first point is already repeated at the end. The count test keeps `end -
  // 1` from going below the start.
  if (!closed && count > 0) sum += term(end - 1, start);
  return sum;
}

template <typename T>
struct Box {
  T xmin, xmax, ymin, ymax;
};

/// The box of a loop of at least one point. It starts from the loop's first point, not from a
/// far value: coordinates beyond any such value would otherwise widen it.
template <typename T>
Box<T> box_of(const SimpleLoops<T>& loops, std::size_t start, int count) {
  Box<T> box{loops.x[start], loops.x[start], loops.y[start], loops.y[start]};
  for (std::size_t m = start + 1; m < start + static_cast<std::size_t>(count); ++m) {
    box.xmin = std::min(box.xmin, loops.x[m]), box.xmax = std::max(box.xmax, loops.x[m]);
    box.ymin = std::min(box.ymin, loops.y[m]), box.ymax = std::max(box.ymax, loops.y[m]);
  }
  return box;
}

// A loop that repeats its first point stays closed, as both ends hold the same point.
template <typename T>
void reverse_loop(SimpleLoops<T>& loops, std::size_t start, int count) {
  const auto first = static_cast<std::ptrdiff_t>(start);
  std::reverse(loops.x.begin() + first, loops.x.begin() + first + count);
  std::reverse(loops.y.begin() + first, loops.y.begin() + first + count);
}

/// Moves loop `k` (its points from `start`) to the front, the loops before it keeping their order.
template <typename T>
void move_to_front(SimpleLoops<T>& loops, std::size_t k, std::size_t start) {
  // The same rotation is applied to all three arrays. Counts 3, 5, 4 with k = 1 and start 3 rotate
  // the first 8 points by 3 and become 5, 3, 4.
  const auto end = static_cast<std::ptrdiff_t>(start) + loops.counts[k];
  std::rotate(loops.x.begin(), loops.x.begin() + static_cast<std::ptrdiff_t>(start),
              loops.x.begin() + end);
  std::rotate(loops.y.begin(), loops.y.begin() + static_cast<std::ptrdiff_t>(start),
              loops.y.begin() + end);
  std::rotate(loops.counts.begin(), loops.counts.begin() + static_cast<std::ptrdiff_t>(k),
              loops.counts.begin() + static_cast<std::ptrdiff_t>(k) + 1);
}

template <typename T>
SimpleLoops<T> split(std::vector<LoopPoint<T>>& points, LoopOptions options) {
  if (options.dedupe) remove_repeats(points);
  SimpleLoops<T> loops = cut_loops(points, options.close);
  const std::size_t n = loops.counts.size();
  // One loop is the outer one and in front already, so only orientation could change it.
  if (n == 0 || (n == 1 && !options.orient)) return loops;
  std::vector<std::size_t> starts(n);
  std::vector<bool> counterclockwise(n);
  std::size_t outer = 0;
  Box<T> outer_box{};
  for (std::size_t k = 0, at = 0; k < n; at += static_cast<std::size_t>(loops.counts[k]), ++k) {
    starts[k] = at;
    counterclockwise[k] = shoelace(loops, at, loops.counts[k], options.close) < 0;
    const Box<T> box = box_of(loops, at, loops.counts[k]);
    // Widened before subtracting, since the spread of two 32-bit values may not fit 32 bits.
    const auto extent = [](T low, T high) { return Sum<T>{high} - Sum<T>{low}; };
    // Being larger in one direction is enough, so the order of the loops matters: a 10 by 2 box
    // gives way to a later 4 by 5 one. Equal boxes keep the earlier loop.
    if (k == 0 || extent(box.xmin, box.xmax) > extent(outer_box.xmin, outer_box.xmax) ||
        extent(box.ymin, box.ymax) > extent(outer_box.ymin, outer_box.ymax)) {
      outer = k, outer_box = box;
    }
  }
  if (options.orient) {
    for (std::size_t k = 0; k < n; ++k) {
      // Reverses an outer loop that runs counterclockwise and any other loop that does not.
      if (counterclockwise[k] == (k == outer)) reverse_loop(loops, starts[k], loops.counts[k]);
    }
  }
  // Comes last because `starts` and `outer` refer to the order before the move.
  if (options.outer_first && outer != 0) move_to_front(loops, outer, starts[outer]);
  return loops;
}

// Adds up the counts on each call, so asking for every loop in turn costs the square of their
// number. `loop` must be a valid index from 0.
template <typename T>
std::size_t start_of(const SimpleLoops<T>& loops, int loop) {
  return static_cast<std::size_t>(
      std::accumulate(loops.counts.begin(), loops.counts.begin() + loop, 0));
}

}  // namespace

// Pass `closed` as the loops were cut: true for loops without the repeated point would leave out
// the closing edge.
std::int64_t loop_sum(const SimpleLoops<std::int32_t>& loops, int loop, bool closed) {
  return shoelace(loops, start_of(loops, loop), loops.counts[static_cast<std::size_t>(loop)],
                  closed);
}

float loop_sum(const SimpleLoops<float>& loops, int loop, bool closed) {
  return shoelace(loops, start_of(loops, loop), loops.counts[static_cast<std::size_t>(loop)],
                  closed);
}

// `points` is overwritten with the remainder, so a caller that still needs the ring passes a copy.
SimpleLoops<std::int32_t> LOOPSI(std::vector<LoopPoint<std::int32_t>>& points,
                                 LoopOptions options) {
  return split(points, options);
}

SimpleLoops<float> LOOPSF(std::vector<LoopPoint<float>>& points, LoopOptions options) {
  return split(points, options);
}

}  // namespace zor::symbols
