/*
 * Draws one line, dash, dot or marker layer of a shade symbol over a polygon. draw_line_layer
 * turns the layer's page lengths into map lengths, makes its pen current and sets up the line fill
 * with GAPSET; GAPNXT then hands out the segments one by one. Segments lie level in a frame turned
 * by the layer's angle, and page_of turns each point back and takes it to the page just before
 * drawing. Pen, colour and dash pattern stay changed afterwards, so a caller that needs the old
 * ones must restore them.
 */
#include "display/features/shading/shade_layers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "display/features/shading/line_fill.h"
#include "display/kernel/devices.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/pen.h"
#include "display/maps/conversions.h"
#include "display/maps/marker_engine.h"
#include "platform/vkbase/random_numbers.h"

namespace zor::drawing::features::shading {
namespace {

constexpr double radians_per_degree = 0.017453292;
constexpr int scale_item = 17;
constexpr double largest_seed = 2147483647;
/// No segment takes more dashes, dots or markers than this.
constexpr double most_positions = 10'000'000;

// The values are those of the row's type, which layer_of casts unchecked; drawn_kind keeps any
// type outside 2 to 8 away from the switch.
enum class LayerKind : std::int32_t {
  lines = 2,
  dashes = 3,
  dots = 4,
  scattered_dots = 5,
  markers = 6,
  scattered_markers = 7,
  lines_as_solid = 8,
};

/// The layer's lengths in map units (the primes) and the frame it is drawn in.
struct Layer {
  // Held by reference, so the row must outlive the Layer.
  const maps::ShadeRow& row;
  LayerKind kind;
  double scale = 1;       ///< of the symbol, page units
  double dash = 0;        ///< D1'
  double band = 0;        ///< D2'
  double period = 0;      ///< G
  double separation = 0;  ///< H
  double phase = 0;
  double angle = 0;  ///< degrees
  double cos = 1;
  double sin = 0;
  float pen = 0;  ///< page units
};

[[nodiscard]] Layer layer_of(const maps::ShadeRow& row, const LayerFrame& frame) {
  Layer l{.row = row, .kind = static_cast<LayerKind>(row.type)};
  l.scale = maps::SYMSCL(maps::VALCSH(scale_item));
  // Takes the symbol's page lengths to map units. With su = 100, a size of 0.1 and a gap of 0.3
  // give a dash of 10 and a period of 40.
  const double su = l.scale * frame.units;
  l.dash = row.size[0] * su;
  l.band = row.size[1] * su;
  l.period = l.dash + row.separation[0] * su;
  l.separation = l.band + row.separation[1] * su;
  l.angle = row.angle - frame.map_angle + maps::cshcmn().rotation;
  l.cos = std::cos(l.angle * radians_per_degree);
  l.sin = std::sin(l.angle * radians_per_degree);
  return l;
}

/// The layer's pen, cap, join, colour and dash pattern made current: the pen width.
[[nodiscard]] float set_pen(const maps::ShadeRow& row) {
  const float w = row.pen_width > 0 ? row.pen_width : PENGET();
  PENSIZ(w, w);
  PENCAP(row.cap);
  PENLJN(row.join);
  LINCLR(row.colour);
  DASHPT(row.dash);
  return w;
}

/// The seed of a segment's scatter: the same segment always scatters alike.
[[nodiscard]] std::int32_t scatter_seed(const LineSegment& s) {
  // Only the segment's length and y enter: from x 2 to 5 at y 4 this is 3 * 4 * 10 + 1 = 121. The
  // remainder taken below keeps large products within 32 bits before the cast.
  const double v = std::trunc(static_cast<float>((s.x2 - s.x1) * s.y * 10)) + 1;
  if (!std::isfinite(v)) return 1;
  return static_cast<std::int32_t>(std::fmod(std::abs(v) - 1, largest_seed) + 1);
}

/// A point of the turned frame in page units.
[[nodiscard]] maps::PagePoint page_of(const Layer& l, double x, double y) {
  return maps::TRNPGE(x * l.cos - y * l.sin, x * l.sin + y * l.cos, 0);
}

void line(const Layer& l, double x1, double x2, double y) {
  const auto from = page_of(l, x1, y);
  const auto to = page_of(l, x2, y);
  MOVE(static_cast<float>(from.x), static_cast<float>(from.y));
  DRAW(static_cast<float>(to.x), static_cast<float>(to.y));
}

[[nodiscard]] maps::MarkerLayer marker_block(const Layer& l) {
  const maps::ShadeRow& row = l.row;
  maps::MarkerLayer m{};
  m[0] = DeviceReal::word(row.marker_font);
  m[1] = DeviceReal::word(row.pattern);
  for (std::size_t i = 0; i < 3; ++i)
    m[2 + i] = DeviceReal::word(row.colour[i]);
  m[5] = DeviceReal::of(static_cast<float>(row.size[0] * l.scale));
  m[6] = DeviceReal::of(static_cast<float>(row.size[1] * l.scale));
  m[7] = DeviceReal::of(row.marker_angle);
  m[8] = DeviceReal::of(row.displacement[0]);
  m[9] = DeviceReal::of(row.displacement[1]);
  m[10] = DeviceReal::of(l.pen);
  m[11] = DeviceReal::word(row.cap);
  m[12] = DeviceReal::word(row.join);
  return m;
}

/// Where the segment's dashes, dots or markers begin: the offset into the period at x1, the
/// first position after it and the number of positions.
struct Positions {
  double into = 0;
  double first = 0;
  double count = 0;
};
[[nodiscard]] Positions positions(const Layer& l, const LineSegment& s) {
  // Written as a negation so that a NaN period also yields no positions.
  if (!(l.period > 0)) return {};
  // With a period of 4, phase 0 and a segment from 10 to 21, v is 2.5, so into is 2, first is 12
  // and count is trunc(13 / 4) = 3: places 12, 16 and 20. Truncation acts as floor only while the
  // phase does not lie beyond x1.
  const double v = (s.x1 - l.phase) / l.period;
  Positions p;
  p.into = (v - std::trunc(v)) * l.period;
  p.first = s.x1 + l.period - p.into;
  p.count = std::trunc((s.x2 - p.first + l.period) / l.period);
  // Past the limit the count drops to 0, not to the limit; a NaN count ends here too.
  if (!(p.count > 0) || p.count > most_positions) p.count = 0;
  return p;
}

void dashes(const Layer& l, const LineSegment& s) {
  const Positions p = positions(l, s);
  // The segment may start inside a dash, whose rest is drawn first. With a dash of 3 and the
  // numbers in positions, into = 2 leaves 10 to 11; then come 12 to 15, 16 to 19 and 20 to 21, cut
  // at x2. The period is tested again because positions returns into = 0 when there is no period.
  if (l.period > 0 && l.dash > p.into) line(l, s.x1, std::min(s.x1 + l.dash - p.into, s.x2), s.y);
  for (double k = 0; k < p.count; ++k) {
    const double t = p.first + k * l.period;
    line(l, t, std::min(t + l.dash, s.x2), s.y);
  }
}

/// The dots or markers of a segment, each scattered about its place when the layer scatters.
void spots(const Layer& l, const LineSegment& s, const maps::MarkerLayer* marker) {
  const bool scattered =
      l.kind == LayerKind::scattered_dots || l.kind == LayerKind::scattered_markers;
  const Positions p = positions(l, s);
  const auto dot = static_cast<float>(l.row.size[0] * l.scale);
  for (double k = 0; k < p.count; ++k) {
    double x = p.first + k * l.period;
    double y = s.y;
    if (scattered) {
      // Each spot takes one draw for x, then one for y; another order would change the pattern. A
      // draw of 0.9 moves x by 0.4 * 0.75 = 0.3 of a period.
      x += (ERAND(0) - 0.5) * l.period * 0.75;
      y += (ERAND(0) - 0.5) * l.separation * 0.75;
    }
    const auto at = page_of(l, x, y);
    if (marker) {
      maps::CMKDRW(at.x, at.y, *marker);
    } else {
      DRWDOT(static_cast<float>(at.x), static_cast<float>(at.y), dot, l.row.colour);
    }
  }
}

void draw_segment(const Layer& l, const LineSegment& s, const maps::MarkerLayer& marker) {
  switch (l.kind) {
    case LayerKind::lines:
    case LayerKind::lines_as_solid: line(l, s.x1, s.x2, s.y); break;
    case LayerKind::dashes: dashes(l, s); break;
    case LayerKind::dots: spots(l, s, nullptr); break;
    case LayerKind::scattered_dots:
      // Seeding per segment keeps its scatter independent of the segments drawn before it.
      static_cast<void>(ERAND(scatter_seed(s)));
      spots(l, s, nullptr);
      break;
    case LayerKind::markers: spots(l, s, &marker); break;
    case LayerKind::scattered_markers:
      static_cast<void>(ERAND(scatter_seed(s)));
      spots(l, s, &marker);
      break;
  }
}

[[nodiscard]] bool drawn_kind(std::int32_t type) {
  return type >= static_cast<std::int32_t>(LayerKind::lines) &&
         type <= static_cast<std::int32_t>(LayerKind::lines_as_solid);
}

}  // namespace

void draw_line_layer(std::int32_t polygon_channel, std::int32_t polygon,
                     const maps::ShadeRow& layer, const LayerFrame& frame) {
  Layer l = layer_of(layer, frame);
  // Must precede marker_block, which copies l.pen into the marker.
  l.pen = set_pen(layer);
  const auto pen = static_cast<float>(l.pen * frame.units);
  double left = 0;
  if (GAPSET(polygon_channel, polygon, l.band, l.separation, l.angle,
             layer.offset[1] * l.scale * frame.units, pen, left) != 0) {
    return;
  }
  // Before the offset is taken off, this is a multiple of the period not above left, whatever its
  // sign: with a period of 4, left 10 gives 4 and left -10 gives -12. One phase for the whole
  // polygon keeps the dashes of its lines in step.
  if (l.period > 0)
    l.phase = std::trunc((left - l.period) / l.period) * l.period -
              layer.offset[0] * l.scale * frame.units;
  const maps::MarkerLayer marker = marker_block(l);
  const bool drawn = drawn_kind(layer.type);
  for (LineSegment s; GAPNXT(s) == 0;)
    if (drawn) draw_segment(l, s, marker);
}

}  // namespace zor::drawing::features::shading
