#include "display/features/shading/line_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/polygons/polygon_channels.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::features::shading {
namespace {

using symbols::gapcmn;
using symbols::gapmem;

constexpr double radians_per_degree = 0.017453292;
constexpr std::int32_t arc_channel_item = 26;
/// No pen is so fine against its band that a fill line takes more strokes than this.
constexpr double most_strokes = 10000;
/// A band of more line strokes than this does not fit the storage and is halved.
constexpr double most_band_strokes = 10'000'000;

void release() { gapmem() = {}; }

/// The strokes that cover a fill line `band_width` wide with the pen: one where the pen is as
/// wide, or has no width.
void set_strokes(symbols::GapState& g, double band_width, float pen_width) {
  g.strokes = 1, g.stroke_step = 0;
  if (!(pen_width > 0) || pen_width >= band_width) return;
  const double m = std::max(std::abs(g.cos), std::abs(g.sin));
  const double t = m * m * pen_width * 0.75;
  const double count = std::trunc(band_width / t) + 1;
  if (!(count < most_strokes)) return;
  g.strokes = static_cast<std::int32_t>(count);
  g.stroke_step = band_width / count;
}

/// The first fill line at or above the current height, in step with the lines through the page
/// origin.
[[nodiscard]] double band_bottom(const symbols::GapState& g) {
  const auto origin = maps::TRNMAP(0, 0, 1);
  const double r0 = g.cos * origin.y - g.sin * origin.x;
  double b = std::trunc((g.band_start - r0) / g.ysep) * g.ysep + g.yoff + r0;
  while (g.band_start > b)
    b += g.ysep;
  return b;
}

/// Builds the next band with pairs: false when the fill is complete or cannot go on.
[[nodiscard]] bool next_band() {
  symbols::GapState& g = gapcmn();
  for (;;) {
    const double b = band_bottom(g);
    double t = g.extent[3] + g.ysep;
    for (;;) {
      if (!(t > b)) return false;
      g.band_start = t;
      std::int32_t count = 0;
      const std::int32_t status =
          GAPBL2(g.arc_channel_number, g.polygon_channel_number,
                 {b, t, g.ysep, g.strokes, g.stroke_step, g.cos, g.sin}, count);
      if (status == 0) {
        symbols::SRTGAP(count);
        g.cursor = 1;
        return true;
      }
      if (status == band_without_crossings) break;
      // Only a band that narrows is worth building again.
      const double half = (t + b) / 2;
      if (status != band_storage_full || !(half < t) || !(half > b)) return false;
      t = half;
    }
  }
}

[[noreturn]] void sequence_error(double y1, double x1, double y2, double x2) {
  const symbols::GapState& g = gapcmn();
  const auto d = [](double v) { return fmt::format("{:.3f}", v); };
  NONFTL("Error: Point sequence error in GAPNXT. IDPOLY=%1%", g.polygon);
  NONFTL("YSEP=%1% YOFF=%2% COS=%3% SIN=%4%", d(g.ysep), d(g.yoff), d(g.cos), d(g.sin));
  NONFTL("Y1=%1% X1=%2% Y2=%3% X2=%4%", d(y1), d(x1), d(y2), d(x2));
  FATAL("(GAPNXT)");
}

}  // namespace

std::int32_t GAPSET(std::int32_t polygon_channel, std::int32_t polygon, double band_width,
                    double separation, double angle, double offset, float pen_width,
                    double& left_edge) {
  // A separation of no length would never end a band.
  if (!(separation > 0) || !std::isfinite(separation)) return symbols::gap_refused;
  release();
  symbols::GapState& g = gapcmn();
  g.polygon_channel_number = polygon_channel;
  g.arc_channel_number = channels::VALPFT(polygon_channel, arc_channel_item);
  g.ysep = separation, g.yoff = offset, g.line_width = band_width, g.pen_width = pen_width;
  g.cos = std::cos(angle * radians_per_degree);
  g.sin = std::sin(angle * radians_per_degree);
  set_strokes(g, band_width, pen_width);
  const auto read = channels::PFTGTR(polygon_channel, polygon);
  if (read.status < 0) return read.status;
  const Box& box = read.polygon.box;
  left_edge = symbols::gap_begin({box.xmin, box.ymin, box.xmax, box.ymax}, polygon);
  return 0;
}

std::int32_t GAPNXT(LineSegment& segment) {
  symbols::GapState& g = gapcmn();
  if (g.cursor >= g.pair_count && !next_band()) {
    release();
    g.cursor = 1, g.pair_count = 0;
    return -1;
  }
  const std::vector<double>& pairs = gapmem().pairs;
  const auto at = static_cast<std::size_t>(g.cursor - 1) * 2;
  const double y1 = pairs[at];
  const double x1 = pairs[at + 1];
  const double y2 = pairs[at + 2];
  const double x2 = pairs[at + 3];
  if (y1 != y2) sequence_error(y1, x1, y2, x2);
  segment = {x1, x2, y1};
  g.cursor += 2;
  return 0;
}

std::int32_t GAPBL2(std::int32_t arcs, std::int32_t polygons, const symbols::GapBand& band,
                    std::int32_t& crossings) {
  crossings = 0;
  using maps::VALMAP;
  const symbols::GapWindow extent{{symbols::GAPMAG(VALMAP(9), -1), symbols::GAPMAG(VALMAP(10), -1),
                                   symbols::GAPMAG(VALMAP(11), 1), symbols::GAPMAG(VALMAP(12), 1)}};
  const auto read = channels::PFTGTR(polygons, gapcmn().polygon);
  if (read.status < 0) return read.status;
  const double lines = std::trunc((band.y_end - band.y_start + band.ysep) / band.ysep);
  if (!(lines * band.strokes <= most_band_strokes)) return band_storage_full;
  const auto arc_of = [arcs](std::int32_t entry) {
    const auto got = channels::ACTGTR(arcs, channels::ACTGAL(arcs, std::abs(entry)));
    if (got.status != 0 && got.status != 1) FATAL("CANNOT READ ARC (GAPBL2)");
    symbols::GapArc arc{got.arc.points, got.arc.left_polygon != got.arc.right_polygon};
    if (entry < 0) symbols::GAPREV(arc.points);
    static_cast<void>(maps::TRNPRJ_line(arc.points, maps::Direction::to_display));
    return arc;
  };
  try {
    crossings = symbols::gap_band(extent, read.polygon.box, read.polygon.arcs, arc_of, band,
                                  symbols::InnerArcs::kept);
  } catch (const std::bad_alloc&) {
    symbols::gapmem().pairs.clear();
    return band_storage_full;
  }
  return crossings == 0 ? band_without_crossings : 0;
}

}  // namespace zor::drawing::features::shading
