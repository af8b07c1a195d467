#include "display/plot/postscript/stroke_extent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zor::drawing::plot::postscript {
namespace {

constexpr int round_cap = 1, square_cap = 2;
constexpr int miter_join = 0, round_join = 1;

/// The unit direction from `a` to `b`; the two differ.
PathPoint direction(const PathPoint& a, const PathPoint& b) {
  const double dx = b[0] - a[0];
  const double dy = b[1] - a[1];
  const double length = std::hypot(dx, dy);
  return {dx / length, dy / length};
}

}  // namespace

void StrokeExtent::Box::add(double x, double y) {
  corners = {std::min(corners[0], x), std::min(corners[1], y), std::max(corners[2], x),
             std::max(corners[3], y)};
}

void StrokeExtent::Box::add_square(const PathPoint& p, double h) {
  add(p[0] - h, p[1] - h);
  add(p[0] + h, p[1] + h);
}

StrokeExtent::StrokeExtent(const StrokeStyle& style)
    : style_(style),
      h_(std::max(style.width, 0.0) / 2),
      box_{{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
            std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()}} {}

void StrokeExtent::add(const PathPoint& p) {
  box_.add(p[0], p[1]);
  if (!first_) first_ = p;
  // A segment of no length bends nothing and has no direction.
  if (last_ == p) return;
  if (last_ && h_ > 0) {
    const PathPoint d = direction(*last_, p);
    for (const PathPoint& end : {*last_, p}) {
      box_.add(end[0] - d[1] * h_, end[1] + d[0] * h_);
      box_.add(end[0] + d[1] * h_, end[1] - d[0] * h_);
    }
    if (last_direction_) add_join(*last_, *last_direction_, d);
    if (!first_direction_) first_direction_ = d;
    last_direction_ = d;
  }
  last_ = p;
}

std::array<double, 4> StrokeExtent::box() const {
  Box b = box_;
  if (h_ == 0) return b.corners;
  if (!first_direction_) {
    if (style_.cap != 0 && first_) b.add_square(*first_, h_);
    return b.corners;
  }
  add_cap(b, *first_, {-(*first_direction_)[0], -(*first_direction_)[1]});
  add_cap(b, *last_, *last_direction_);
  return b.corners;
}

/// The cap at end point `p` of a path leaving it along `outward`.
void StrokeExtent::add_cap(Box& b, const PathPoint& p, const PathPoint& outward) const {
  if (style_.cap == round_cap) return b.add_square(p, h_);
  if (style_.cap != square_cap) return;
  const double ax = outward[0] * h_;
  const double ay = outward[1] * h_;
  b.add(p[0] + ax - ay, p[1] + ay + ax);
  b.add(p[0] + ax + ay, p[1] + ay - ax);
}

/// The join at `p` of a segment arriving along `in` and one leaving along `out`. A bevel lies
/// within the segments' own corners; a mitre reaches out along the bisector of the turn.
void StrokeExtent::add_join(const PathPoint& p, const PathPoint& in, const PathPoint& out) {
  if (style_.join == round_join) return box_.add_square(p, h_);
  if (style_.join != miter_join) return;
  const double cosine = -(in[0] * out[0] + in[1] * out[1]);
  const double half_sine = std::sqrt(std::max(0.0, (1 - cosine) / 2));
  if (half_sine <= 0 || 1 / half_sine > style_.miter_limit) return;
  const double bx = in[0] - out[0];
  const double by = in[1] - out[1];
  const double length = std::hypot(bx, by);
  if (length == 0) return;
  const double reach = h_ / half_sine / length;
  box_.add(p[0] + bx * reach, p[1] + by * reach);
}

}  // namespace zor::drawing::plot::postscript
