#include "zorlib/selection/segment_box.h"

#include <utility>

namespace zor {
namespace {

enum Side : unsigned { left = 1, right = 2, below = 4, above = 8 };

unsigned sides_of(Point point, const Box& box) {
  return (point.x < box.xmin   ? left
          : point.x > box.xmax ? right
                               : 0U) |
         (point.y < box.ymin   ? below
          : point.y > box.ymax ? above
                               : 0U);
}

/// `point` moved towards `anchor` onto the first edge that it lies beyond.
Point onto_edge(Point point, Point anchor, unsigned sides, const Box& box) {
  if ((sides & (left | right)) != 0) {
    const double x = (sides & left) != 0 ? box.xmin : box.xmax;
    return {x, point.y + (anchor.y - point.y) * (x - point.x) / (anchor.x - point.x)};
  }
  const double y = (sides & below) != 0 ? box.ymin : box.ymax;
  return {point.x + (y - point.y) * (anchor.x - point.x) / (anchor.y - point.y), y};
}

}  // namespace

bool SEGBOX(Point from, Point to, const Box& box) {
  // Two moves for each end decide. More come only from rounding at a corner, which could go on for
  // ever, and a segment that close touches it.
  constexpr int most_moves = 8;
  for (int move = 0; move < most_moves; ++move) {
    if (sides_of(from, box) == 0) std::swap(from, to);
    const unsigned sides = sides_of(from, box);
    if (sides == 0) return true;
    if ((sides & sides_of(to, box)) != 0) return false;
    from = onto_edge(from, to, sides, box);
  }
  return true;
}

}  // namespace zor
