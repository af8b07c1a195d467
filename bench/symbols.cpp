// The symbols library: trapezoids of a polygon with holes against std::sort of its edges, which the
// sweep must order first; clipping a large polygon to a box; matching colours in the colour map.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "display/symbols/colour_map.h"
#include "display/symbols/rectangle_clip.h"
#include "display/symbols/trapezoids.h"
#include "harness.h"

namespace zor::bench {
namespace {

using namespace symbols;

// The decomposition and its sorting yardstick both loop this many times, so their costs compare
// like for like.
constexpr int repeats = 20;

/// A star-shaped outer ring, clockwise, and one round hole of 100 points (counterclockwise) for
/// every 500 points, in rows of 8; each ring closed.
struct Rings {
  // Points in each ring, outer ring first. The rings lie end to end in `xs` and `ys`, so a ring
  // starts at the sum of the counts before it, and the three vectors must grow together.
  std::vector<int> counts;
  std::vector<std::int32_t> xs, ys;
};

// The rings add up to `points` exactly: 20,000 gives 40 holes of 100 points and an outer ring of
// 16,000. Below 500 points there is no hole.
Rings polygon_with_holes(int points) {
  Rings r;
  const int holes = points / 500;
  const int outer = points - holes * 100;
  const auto ring = [&r](int n, double cx, double cy, double radius, double wave, int turn) {
    for (int i = 0; i < n; ++i) {
      const double a = turn * 2 * M_PI * i / (n - 1);
      const double at = radius + wave * std::sin(37 * a);
      r.xs.push_back(static_cast<std::int32_t>(std::lround(cx + at * std::cos(a))));
      r.ys.push_back(static_cast<std::int32_t>(std::lround(cy + at * std::sin(a))));
    }
    // Rounding after a full turn can miss the start by a unit, so the ring's first point, n places
    // from the end, is copied over the last to close the ring exactly.
    r.xs.back() = r.xs[r.xs.size() - static_cast<std::size_t>(n)];
    r.ys.back() = r.ys[r.ys.size() - static_cast<std::size_t>(n)];
    r.counts.push_back(n);
  };
  ring(outer, 0, 0, 40000, 4000, -1);
  for (int h = 0; h < holes; ++h)
    ring(100, -22500 + 5000 * (h % 8), -10000 + 5000 * (h / 8), 1500, 0, 1);
  return r;
}

struct Edge {
  std::int32_t x0, y0, x1, y1;
};

/// The edges of the rings that are not vertical, from their left ends, as the sweep takes them.
std::vector<Edge> edges_of(const Rings& r) {
  std::vector<Edge> edges;
  std::size_t first = 0;
  for (const int count : r.counts) {
    // Pairs stop at the ring's last point, so no edge leads into the next ring; a closed ring of
    // 100 points gives at most 99 edges.
    for (std::size_t i = first; i + 1 < first + static_cast<std::size_t>(count); ++i) {
      Edge e{r.xs[i], r.ys[i], r.xs[i + 1], r.ys[i + 1]};
      if (e.x0 == e.x1) continue;
      if (e.x1 < e.x0) e = {e.x1, e.y1, e.x0, e.y0};
      edges.push_back(e);
    }
    first += static_cast<std::size_t>(count);
  }
  return edges;
}

/// std::sort of a fresh copy of the edges by their left ends, as often as the job decomposes.
Cost sort_edges(const Rings& r) {
  const std::vector<Edge> edges = edges_of(r);
  std::vector<Edge> copy;
  return measure_here([&] {
    for (int n = 0; n < repeats; ++n) {
      copy = edges;
      std::sort(copy.begin(), copy.end(), [](const Edge& a, const Edge& b) {
        return a.x0 != b.x0 ? a.x0 < b.x0 : a.y0 < b.y0;
      });
    }
    if (copy.front().x0 > copy.back().x0) std::puts("");
  });
}

Cost trapezoids(int points) {
  const Rings r = polygon_with_holes(points);
  return measure_here([&] {
    double area = 0;
    for (int n = 0; n < repeats; ++n) {
      (void)trap_fill_abs(r.counts, r.xs, r.ys, [&area](const Quad& x, const Quad& y) {
        // Width times the sum of both side heights, which is twice the area: x of 0, 0, 10, 10 and
        // y of 0, 4, 6, 0 add 10 * (4 + 6) = 100 for an area of 50.
        area += (x[2] - x[0]) * ((y[1] - y[0]) + (y[2] - y[3]));
      });
    }
    if (area < 0) std::puts("");
  });
}

// Joins the rings into one path. After each hole it returns to the first outer point, so the hole
// is reached and left along the same line and the bridges enclose no area. Rings of 5, 4 and 4
// points become 5 + 4 + 1 + 4 + 1 = 15 points.
PointPolygon chained(const Rings& r) {
  PointPolygon p;
  std::size_t at = 0;
  for (std::size_t k = 0; k < r.counts.size(); ++k) {
    for (int i = 0; i < r.counts[k]; ++i, ++at)
      p.points.push_back({static_cast<float>(r.xs[at]), static_cast<float>(r.ys[at])});
    if (k > 0) p.points.push_back(p.points.front());
  }
  return p;
}

/// Many holes make a polygon of any size: `points` in all, 200-point holes.
Rings large_polygon(int points) {
  Rings r = polygon_with_holes(std::max(points / 2, 8000));
  // For 200,000 points the first half brings 200 holes and this loop adds 500. It stops when
  // another hole would pass `points`, so the total can fall up to 199 short.
  while (static_cast<int>(r.xs.size()) + 200 <= points) {
    const auto k = static_cast<double>(r.counts.size());
    // The ring number alone places the hole, so the shape repeats from run to run. The radius
    // stays from 1000 to below 26,000: k = 201 leaves a fraction of 0.218 and gives about 12,670.
    const double a = k * 2.399963, radius = 1000 + 25000 * std::sqrt(std::fmod(k * 0.618, 1.0));
    for (int i = 0; i < 200; ++i) {
      const double t = 2 * M_PI * i / 199;
      r.xs.push_back(static_cast<std::int32_t>(radius * std::cos(a) + 60 * std::cos(t)));
      r.ys.push_back(static_cast<std::int32_t>(radius * std::sin(a) + 60 * std::sin(t)));
    }
    r.counts.push_back(200);
  }
  return r;
}

const Benchmark registered("symbols", [](Report& report) {
  // The sweep orders the edges first: n log n.
  const double edges = static_cast<double>(edges_of(polygon_with_holes(20000)).size());
  const double quarter_edges = static_cast<double>(edges_of(polygon_with_holes(5000)).size());
  report.add({.job = "trapezoids of a 20,000-point polygon with holes (sorts)",
              .cost = trapezoids(20000),
              .yardstick = "std::sort of its edges",
              .yardstick_cost = sort_edges(polygon_with_holes(20000)),
              .most_ratio = 5,
              .quarter_cost = trapezoids(5000),
              .growth_allowance = std::log(edges) / std::log(quarter_edges)});

  const auto clip = [](int points) {
    const PointPolygon polygon = chained(large_polygon(points));
    const auto [copy, box] = poly_copy_extent(polygon);
    // Full height but only the left half of the width: x from -40 to 40 becomes -40 to 0.
    const Box half{box->xmin, box->ymin, (box->xmin + box->xmax) / 2, box->ymax};
    return measure_here([&] {
      if (clip_poly_box(copy, half).outcome == ClipOutcome::failed) std::puts("failed");
    });
  };
  const PointPolygon big = chained(large_polygon(200000));
  const auto [big_copy, big_box] = poly_copy_extent(big);
  const double mid = (big_box->xmin + big_box->xmax) / 2;
  const auto copying = measure_here([&] {
    std::vector<std::array<double, 2>> copy;
    copy.reserve(big.points.size());
    std::size_t inside = 0;
    for (const auto& p : big.points) {
      copy.push_back({p[0], p[1]});
      inside += p[0] <= mid && p[1] >= big_box->ymin && p[1] <= big_box->ymax ? 1 : 0;
    }
    if (inside == 0) std::puts("");
  });
  report.add({.job = "clipping a 200,000-point polygon to half its extent",
              .cost = clip(200000),
              .yardstick = "copying its points and testing each",
              .yardstick_cost = copying,
              .most_ratio = 10,
              .quarter_cost = clip(50000)});

  // The parts 8 + 8 + 240 fill the 256 entries. The layout must be set before entries are read or
  // colours matched, since those calls are given no layout.
  ColourMapLayout layout{.reserved = 8, .ramp = 8, .cube = 240, .total = 256, .maximum = 256};
  (void)cmap_layout(layout);
  std::vector<RgbBytes> entries(256);
  for (int i = 0; i < 256; ++i)
    entries[static_cast<std::size_t>(i)] = cmap_get_entry(i);
  std::mt19937 random(5);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<RgbBytes> colours(200000);
  for (RgbBytes& c : colours)
    c = {byte(random), byte(random), byte(random)};
  // The sums are printed when they take a value they never take, so that no loop is left out.
  const auto matching = measure_here([&] {
    long sum = 0;
    for (const RgbBytes& c : colours)
      sum += cmap_match(c.red, c.green, c.blue).index;
    if (sum == 12345) std::puts("");
  });
  const auto scanning = measure_here([&] {
    long sum = 0;
    for (const RgbBytes& c : colours) {
      // The starting distance exceeds the largest possible, 3 * 255 * 255 = 195,075, so entry 0
      // always replaces it.
      int best = 0, best_distance = 1 << 30;
      for (int i = 0; i < 256; ++i) {
        const RgbBytes& e = entries[static_cast<std::size_t>(i)];
        const int d = (c.red - e.red) * (c.red - e.red) +
                      (c.green - e.green) * (c.green - e.green) +
                      (c.blue - e.blue) * (c.blue - e.blue);
        // The strict comparison keeps the lowest index among equal distances.
        if (d < best_distance) best = i, best_distance = d;
      }
      sum += best;
    }
    if (sum == 12345) std::puts("");
  });
  report.add({.job = "matching 200,000 colours in the 256-entry colour map",
              .cost = matching,
              .yardstick = "scanning all 256 entries",
              .yardstick_cost = scanning,
              .most_ratio = 0.5});
});

}  // namespace
}  // namespace zor::bench
