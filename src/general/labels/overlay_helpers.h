// Small routines for code that builds polygons from loose lines: thinning points, ordering them for
// a downward sweep, and packing an arc's id and side into one number.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vkfeat/features/geometry.h"

namespace zor::labels {

/// Drops the inner points that lie within `tolerance` of the point kept before them, or of the last
/// point when they come just before it. Both ends stay, so a single point becomes two.
void PNTWED(std::vector<Point>& points, double tolerance);

/// -1, 0 or 1, for an order of descending y and then ascending x.
[[nodiscard]] int PNTCMP(Point a, Point b);

struct SinglePoint {
  float x;
  float y;
};

[[nodiscard]] inline int PNTCMS(SinglePoint a, SinglePoint b) {
  return PNTCMP({a.x, a.y}, {b.x, b.y});
}

enum class Side { first = 1, second = 2 };

struct ArcSide {
  std::int32_t id;
  Side side;

  friend bool operator==(const ArcSide&, const ArcSide&) = default;
};

/// A code that is never 0. FATAL for an id whose magnitude needs more than 30 bits.
[[nodiscard]] std::int32_t OVRENC(ArcSide arc);
[[nodiscard]] ArcSide OVRDEC(std::int32_t code);

}  // namespace zor::labels
