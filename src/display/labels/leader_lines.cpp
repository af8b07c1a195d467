/*
 * Draws a leader from a point outside a text's box to the side or corner facing it.
 */
#include "display/labels/leader_lines.h"

#include <algorithm>
#include <array>

#include "display/maps/leaders.h"

namespace zor::drawing::labels {
namespace {

/// Where a leader from `p` meets the box.
[[nodiscard]] Point attachment(const Box& b, Point p) {
  // Expects a point outside the box; one inside would fall through to the right side. For a box
  // from (0, 0) to (4, 2), (6, 5) gives the corner (4, 2), (1, 5) gives (2, 2) and (-3, 1) gives
  // (0, 1).
  const double middle_x = (b.xmax - b.xmin) / 2 + b.xmin;
  const double middle_y = (b.ymax - b.ymin) / 2 + b.ymin;
  const auto across = [&](double y) {
    if (p.x < b.xmin) return Point{b.xmin, y};
    if (p.x > b.xmax) return Point{b.xmax, y};
    return Point{middle_x, y};
  };
  if (p.y > b.ymax) return across(b.ymax);
  if (p.y < b.ymin) return across(b.ymin);
  return p.x < b.xmin ? Point{b.xmin, middle_y} : Point{b.xmax, middle_y};
}

}  // namespace

void LDRPOL(Point from, std::span<const double> x, std::span<const double> y) {
  if (maps::leader_settings().leaders == 0) return;
  const std::size_t n = std::min(x.size(), y.size());
  const Box b = BOXFND(x.first(n), y.first(n));
  if (b.empty() || INBOX(b, from)) return;
  const Point at = attachment(b, from);
  std::array<double, 4> line{at.x, at.y, from.x, from.y};
  (void)maps::LDRLIN(line);
}

}  // namespace zor::drawing::labels
