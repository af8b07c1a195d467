// Polygons that the server refuses because their rings touch are given to it again as fewer
// rings: a ring that meets the outer ring at a vertex is spliced into it through that vertex,
// which the merged ring then passes twice; the other rings are spliced into each other likewise.
//
//   std::vector<std::int32_t> separators;   // where each ring after the first begins
//   const auto merged = merge_touching_rings(points, separators);
//
// Rings are runs of `points` that close on their first point. The first ring runs from 0 to the
// first separator; each separator starts a ring that runs to the next one, the last to the end of
// the points. A separator at the end of the points starts nothing. Cost: the product of the
// ring lengths at most, for each ring merged.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace zor::layers {

namespace ring_detail {

/// A ring as the range [begin, end) of the points, its closing point included.
struct Ring {
  std::size_t begin = 0;
  std::size_t end = 0;

  /// The points without the closing one.
  [[nodiscard]] std::size_t open_size() const { return end - begin - 1; }
};

/// The rings the separators mark, each bounded by the points there are: the first ring always,
/// the others when they hold a point. Rings of fewer than two points (nothing to go round) are
/// kept as they are.
std::vector<Ring> marked_rings(std::size_t count, std::span<const std::int32_t> separators);

}  // namespace ring_detail

/// The points of the rings after merging: the first ring with every ring that touches it, then
/// each remaining ring with those that touch it, in the order of the rings.
template <class Point>
[[nodiscard]] std::vector<Point> merge_touching_rings(std::span<const Point> points,
                                                      std::span<const std::int32_t> separators) {
  using ring_detail::Ring;
  const std::vector<Ring> rings = ring_detail::marked_rings(points.size(), separators);
  if (rings.empty()) return {points.begin(), points.end()};
  std::vector<bool> merged(rings.size(), false);

  // Appends `work` from r round to r, `ring` from its point l round to l, then closes the walk;
  // the result, rebuilt to start at `start(out, from)`, becomes `work` again.
  auto splice = [&](std::vector<Point>& work, std::size_t r, const Ring& ring, std::size_t l,
                    std::vector<Point>& out, auto start) {
    const std::size_t from = out.size();
    const std::size_t open = work.size() - 1;
    r %= open;
    for (std::size_t t = 1; t < open; ++t)
      out.push_back(work[(r + t) % open]);
    const std::size_t inner = ring.open_size();
    for (std::size_t t = 0; t < inner; ++t)
      out.push_back(points[ring.begin + (l - ring.begin + t) % inner]);
    out.push_back(work[r]);
    out.push_back(out[from]);
    const std::size_t m = start(out, from);
    std::vector<Point> rebuilt(out.begin() + static_cast<std::ptrdiff_t>(m), out.end());
    if (m != from) {
      rebuilt.insert(rebuilt.end(), out.begin() + static_cast<std::ptrdiff_t>(from),
                     out.begin() + static_cast<std::ptrdiff_t>(m) + 1);
    }
    out.resize(from);
    work = std::move(rebuilt);
  };
  // Finds in ring k a point equal to work[r] and splices it in; whether it did.
  auto merge_one = [&](std::vector<Point>& work, std::size_t r, std::size_t k,
                       std::vector<Point>& out, auto start) {
    const Ring& ring = rings[k];
    for (std::size_t l = ring.begin; l + 1 < ring.end; ++l) {
      if (points[l] == work[r]) {
        merged[k] = true;
        splice(work, r, ring, l, out, start);
        return true;
      }
    }
    return false;
  };
  // Repeats passes over the first `positions` points of `work` until one merges nothing.
  auto merge_into = [&](std::vector<Point>& work, std::size_t positions, std::size_t first_ring,
                        std::vector<Point>& out, auto start) {
    for (bool again = true; again;) {
      again = false;
      for (std::size_t r = 0; r < std::min(positions, work.size() - 1) && !again; ++r) {
        for (std::size_t k = first_ring; k < rings.size() && !again; ++k) {
          if (!merged[k] && rings[k].open_size() > 0) again = merge_one(work, r, k, out, start);
        }
      }
    }
  };

  // The outer ring starts where the walk first repeats a point, else at its last point.
  auto outer_start = [](const std::vector<Point>& out, std::size_t) {
    const std::size_t s = out.size();
    for (std::size_t p = 0; p + 2 < s; ++p) {
      if (out[p] == out[p + 1]) return p;
    }
    return s - 2;
  };
  // The others at their first point that the rest of the walk does not pass again.
  auto inner_start = [](const std::vector<Point>& out, std::size_t from) {
    const std::size_t s = out.size();
    for (std::size_t p = from; p + 2 < s; ++p) {
      if (std::find(out.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                    out.begin() + static_cast<std::ptrdiff_t>(s) - 1,
                    out[p]) == out.begin() + static_cast<std::ptrdiff_t>(s) - 1)
        return p;
    }
    return s - 2;
  };

  const Ring& outer = rings.front();
  std::vector<Point> result;
  std::vector<Point> work(points.begin() + static_cast<std::ptrdiff_t>(outer.begin),
                          points.begin() + static_cast<std::ptrdiff_t>(outer.end));
  merged.front() = true;
  if (work.size() >= 2) merge_into(work, outer.end - outer.begin, 1, result, outer_start);
  result = std::move(work);

  for (std::size_t k = 1; k < rings.size(); ++k) {
    if (merged[k]) continue;
    merged[k] = true;
    work.assign(points.begin() + static_cast<std::ptrdiff_t>(rings[k].begin),
                points.begin() + static_cast<std::ptrdiff_t>(rings[k].end));
    if (work.size() >= 2)
      merge_into(work, std::numeric_limits<std::size_t>::max(), k + 1, result, inner_start);
    result.insert(result.end(), work.begin(), work.end());
  }
  return result;
}

}  // namespace zor::layers
