// The decomposition of a polygon set: the area of several closed boundaries, filled by the
// even-odd rule, is cut into horizontal bands at every vertex and edge crossing, the edges of a
// band are paired into trapezoids, and the trapezoids of consecutive bands are chained into
// simple polygons that go one by one to an output operation.
//
//   auto status = cgx_fill_polygon_set(sweep, points, flags, 1024, [&](std::span<const Point> p) {
//     return draw(p);
//   });
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "cgm/core/status.h"
#include "cgm/core/workstation.h"

namespace zor::cgm {

/// The working storage of the decomposition, kept between calls so that a band costs no
/// allocation once it has grown.
struct cgx_sweep {
  struct Edge {
    Point lower;
    Point upper;
  };
  struct ActiveEdge {
    Point lower;
    Point upper;
    float slope = 0;   // dx / dy
    float top = 0;     // x at the band's top
    float bottom = 0;  // x at the band's bottom
  };
  struct Trapezoid {
    float bottom = 0;
    float top = 0;
    float left_bottom = 0;
    float left_top = 0;
    float right_top = 0;
    float right_bottom = 0;
  };
  /// A growing polygon: its left side from the bottom up and its right side from the bottom up.
  struct Chain {
    std::vector<Point> left;
    std::vector<Point> right;
  };
  /// The x range of an active edge, for finding the pairs that may cross.
  struct Range {
    float low = 0;
    float high = 0;
    std::size_t edge = 0;
  };
  std::vector<Edge> pending;
  std::vector<Range> order;
  std::vector<ActiveEdge> active;
  std::vector<float> events;
  std::vector<Trapezoid> band;
  std::vector<Chain> chains;
  std::size_t chain_count = 0;
  std::vector<Point> output;
};

using PolygonOutput = std::function<Status(std::span<const Point>)>;

/// Fills the polygon set of device `points`; a flag above 1 ends a boundary at its point, and
/// without flags the points are one boundary. No polygon handed to `output` holds more than
/// about `point_limit` points. Answers 0 or the output's first failing status.
[[nodiscard]] Status cgx_fill_polygon_set(cgx_sweep& sweep, std::span<const Point> points,
                                          std::span<const int> flags, std::size_t point_limit,
                                          const PolygonOutput& output);

}  // namespace zor::cgm
