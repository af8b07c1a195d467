/*
 * Draws barbs at the ends of a line as strokes or as a shaded triangle. DRWARW makes the arrow
 * shade symbol current and gives it the line colour before draw_head runs, because CPOLY shades
 * with the current shade symbol, and it puts the former symbol back at the end. draw_head takes
 * its direction from shaft_point and draws nothing when there is none.
 */
#include "display/labels/arrow_heads.h"

#include <array>
#include <cmath>
#include <optional>

#include "display/kernel/colours.h"
#include "display/maps/conversions.h"
#include "display/maps/line_engine.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_tables.h"
#include "display/symbols/shade_symbols.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::drawing::labels {
namespace {

constexpr double degrees_per_radian = 57.29578;
constexpr double shortest_shaft = 1e-8;

/// The shade symbol takes the line colour: its device index when it has one, else the colour.
void colour_shade_symbol() {
  ColorRecord colour{};
  maps::CLNGCL(colour);
  if (const std::optional<std::int32_t> index = CLRHDW(colour)) {
    symbols::CSHTYP(1);
    symbols::CSHPAT(*index);
  } else {
    symbols::CSHTYP(8);
    symbols::CSHTRU(colour);
  }
}

[[nodiscard]] Point point_at(std::span<const double> xy, std::size_t i) {
  return {xy[2 * i], xy[2 * i + 1]};
}

/// The shaft direction from the tip: the first point, walking in from it, that is apart from it.
[[nodiscard]] std::optional<Point> shaft_point(std::span<const double> xy, bool last) {
  const std::size_t n = xy.size() / 2;
  const Point tip = point_at(xy, last ? n - 1 : 0);
  // Passing over points that coincide with the tip keeps the division by d in draw_head away from
  // zero.
  for (std::size_t k = 1; k < n; ++k) {
    const Point other = point_at(xy, last ? n - 1 - k : k);
    if (std::hypot(other.x - tip.x, other.y - tip.y) >= shortest_shaft) return other;
  }
  return std::nullopt;
}

void draw_head(std::span<const double> xy, bool last, float size, float angle, ArrowKind kind,
               ArrowFill fill) {
  const std::optional<Point> other = shaft_point(xy, last);
  if (!other) return;
  const Point tip = point_at(xy, last ? xy.size() / 2 - 1 : 0);
  const double l = maps::TRNDIS2(size, tip.x, tip.y);
  const double d = std::hypot(other->x - tip.x, other->y - tip.y);
  const Point v{(other->x - tip.x) * l / d, (other->y - tip.y) * l / d};
  const double a = angle / degrees_per_radian;
  const double c = std::cos(a);
  const double s = std::sin(a);
  // The barbs are v, the shaft cut to the head length, turned by the angle to either side. With
  // the tip at (0, 0), v = (1, 0) and 30 degrees, p1 is about (0.866, -0.5) and p2 about (0.866,
  // 0.5).
  const Point p1{tip.x + v.x * c + v.y * s, tip.y + v.y * c - v.x * s};
  const Point p2{tip.x + v.x * c - v.y * s, tip.y + v.y * c + v.x * s};
  if (fill == ArrowFill::lines) {
    maps::CMOVE(p1.x, p1.y);
    maps::CDRAW(tip.x, tip.y);
    if (kind != ArrowKind::half) maps::CDRAW(p2.x, p2.y);
    return;
  }
  // A half head closes at the midpoint of p1 and p2, which lies on the shaft: (0.866, 0) for the
  // same numbers.
  const Point third = kind == ArrowKind::half ? Point{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2} : p2;
  const std::array<double, 4> x{p1.x, tip.x, third.x, p1.x};
  const std::array<double, 4> y{p1.y, tip.y, third.y, p1.y};
  maps::CPOLY(x, y);
}

}  // namespace

void DRWARW(std::span<const double> xy, float size, float angle, ArrowKind kind, ArrowFill fill,
            ArrowEnds ends) {
  if (xy.size() < 4) return;
  const auto kept = static_cast<int>(maps::VALCSH(1));
  maps::CSHSYM(arrow_shade_symbol);
  colour_shade_symbol();
  if (ends != ArrowEnds::first) draw_head(xy, true, size, angle, kind, fill);
  if (ends != ArrowEnds::last) draw_head(xy, false, size, angle, kind, fill);
  maps::CSHSYM(kept);
}

}  // namespace zor::drawing::labels
