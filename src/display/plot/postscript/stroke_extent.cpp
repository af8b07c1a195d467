#include "display/plot/postscript/stroke_extent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zor::drawing::plot::postscript {
namespace {

constexpr int round_cap = 1, square_cap = 2;
constexpr int miter_join = 0, round_join = 1;

struct Extent {
  std::array<double, 4> box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest(),
                            std::numeric_limits<double>::lowest()};
  void add(double x, double y) {
    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
  }
  void add_square(const PathPoint& p, double h) {
    add(p[0] - h, p[1] - h);
    add(p[0] + h, p[1] + h);
  }
};

/// The unit direction from `a` to `b`; the two differ.
PathPoint direction(const PathPoint& a, const PathPoint& b) {
  const double dx = b[0] - a[0];
  const double dy = b[1] - a[1];
  const double length = std::hypot(dx, dy);
  return {dx / length, dy / length};
}

/// The cap at end point `p` of a path leaving it along `outward`.
void add_cap(Extent& e, const PathPoint& p, const PathPoint& outward, double h, int cap) {
  if (cap == round_cap) return e.add_square(p, h);
  if (cap != square_cap) return;
  const double ax = outward[0] * h;
  const double ay = outward[1] * h;
  e.add(p[0] + ax - ay, p[1] + ay + ax);
  e.add(p[0] + ax + ay, p[1] + ay - ax);
}

/// The join at `p` of a segment arriving along `in` and one leaving along `out`. A bevel lies
/// within the segments' own corners; a mitre reaches out along the bisector of the turn.
void add_join(Extent& e, const PathPoint& p, const PathPoint& in, const PathPoint& out, double h,
              const StrokeStyle& style) {
  if (style.join == round_join) return e.add_square(p, h);
  if (style.join != miter_join) return;
  const double cosine = -(in[0] * out[0] + in[1] * out[1]);
  const double half_sine = std::sqrt(std::max(0.0, (1 - cosine) / 2));
  if (half_sine <= 0 || 1 / half_sine > style.miter_limit) return;
  const double bx = in[0] - out[0];
  const double by = in[1] - out[1];
  const double length = std::hypot(bx, by);
  if (length == 0) return;
  const double reach = h / half_sine / length;
  e.add(p[0] + bx * reach, p[1] + by * reach);
}

}  // namespace

std::array<double, 4> stroke_extent(std::span<const PathPoint> points, const StrokeStyle& style) {
  Extent e;
  for (const PathPoint& p : points)
    e.add(p[0], p[1]);
  const double h = std::max(style.width, 0.0) / 2;
  if (h == 0) return e.box;
  // Segments of no length bend nothing and have no direction.
  std::vector<PathPoint> path;
  for (const PathPoint& p : points)
    if (path.empty() || p != path.back()) path.push_back(p);
  if (path.size() == 1) {
    if (style.cap != 0) e.add_square(path[0], h);
    return e.box;
  }
  PathPoint previous{};
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const PathPoint d = direction(path[i], path[i + 1]);
    for (const PathPoint& p : {path[i], path[i + 1]}) {
      e.add(p[0] - d[1] * h, p[1] + d[0] * h);
      e.add(p[0] + d[1] * h, p[1] - d[0] * h);
    }
    if (i > 0) add_join(e, path[i], previous, d, h, style);
    previous = d;
  }
  add_cap(e, path.front(), direction(path[1], path[0]), h, style.cap);
  add_cap(e, path.back(), previous, h, style.cap);
  return e.box;
}

}  // namespace zor::drawing::plot::postscript
