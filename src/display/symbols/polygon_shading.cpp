/*
 * Shades one coverage polygon by walking its arcs and feeding the boundary points to a set of
 * callbacks. CSHSPT picks the path from the layer's type: it either sets the kernel's fill state
 * and calls CSHSPP, or passes a scaled copy of the layer to CSHSPD. Both run the same walk and
 * differ in the callbacks they supply. The walk closes a ring only where the arc list has a
 * separator, so each caller closes the last ring itself. Any nonzero status ends the work and is
 * returned unchanged.
 */
#include "display/symbols/polygon_shading.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "display/kernel/drivers.h"
#include "display/kernel/fills.h"
#include "display/kernel/pen.h"
#include "display/kernel/polygon_stream.h"
#include "display/maps/conversions.h"
#include "display/symbols/dicing.h"
#include "display/symbols/shade_drawing.h"
#include "display/symbols/shade_symbols.h"
#include "display/text/primitives.h"
#include "platform/vkfeat/features/line_editing.h"

namespace zor::symbols {
namespace {

/// Where the boundary goes: the start of the polygon, each point, the end of each ring, the end.
struct BoundarySink {
  // Each callback returns 0 to go on; any other value stops the walk and becomes its result.
  std::function<int()> start;
  std::function<int(float x, float y)> point;
  std::function<int()> close_ring;
  bool band_thinning = true;  ///< Thinning by `REDBND` when the settings ask for it.
};

/// The thinning tolerance in map units: the line settings' own, else the pen's; -1 for none.
double thinning_tolerance() {
  double tolerance = -1;
  // A setting of -1 means no tolerance of its own, so the value stays negative and the pen
  // supplies it below.
  if (drawing::maps::VALCLN(11) != -1) tolerance = drawing::maps::TRNDIS(drawing::maps::VALCLN(11));
  if (tolerance < 0) tolerance = drawing::maps::TRNDIS(drawing::PENGET());
  return tolerance;
}

void thin(std::vector<Point>& points, double tolerance, bool band) {
  if (drawing::maps::VALCLN(12) != 1) return;
  if (band && drawing::whole(drawing::maps::VALCLN(30)) == 2) {
    // REDBND works on the vector in place and its result becomes the new length, whereas REDUCE
    // below leaves the points alone and gives the indices to keep.
    points.resize(REDBND(points, tolerance));
    return;
  }
  const std::vector<std::size_t> kept = REDUCE(points, tolerance);
  std::vector<Point> thinned;
  thinned.reserve(kept.size());
  for (const std::size_t i : kept)
    thinned.push_back(points[i]);
  points = std::move(thinned);
}

/// Adds the arc's points, projected, thinned and in page units, in the direction of its entry.
int add_arc(Arc& arc, bool backwards, double tolerance, const BoundarySink& sink) {
  (void)drawing::maps::TRNPRJ_line(arc.points, drawing::maps::Direction::to_display);
  // Thinning runs in the arc's stored order, before any reversal, so at the same settings two
  // polygons sharing an arc get the same points. It also has to precede the page conversion,
  // because the tolerance is in map units.
  thin(arc.points, tolerance, sink.band_thinning);
  const std::size_t n = arc.points.size();
  for (std::size_t k = 0; k < n; ++k) {
    // With 4 points taken backwards, k = 0 gives index 3 and k = 3 gives index 0.
    const Point& p = arc.points[backwards ? n - 1 - k : k];
    const drawing::maps::PagePoint page = drawing::maps::TRNPGE(p.x, p.y, 0);
    if (const int status = sink.point(static_cast<float>(page.x), static_cast<float>(page.y)))
      return status;
  }
  return 0;
}

// The checks on the polygon, its box and its arc list all come before the start callback, so those
// failures leave the sink untouched.
int walk_boundary(PolygonChannel polygons, ArcChannel arcs, std::int32_t number,
                  const BoundarySink& sink) {
  Polygon polygon;
  if (PALRDR(polygons, number, polygon) != FeatureRead::ok)
    return static_cast<int>(PolygonShading::unreadable_polygon);
  const Box& b = polygon.box;
  if (!drawing::maps::CVIS({b.xmin, b.ymin, b.xmax, b.ymax}))
    return static_cast<int>(PolygonShading::outside_map);
  if (polygon.arcs.empty() || polygon.arcs.front().is_separator())
    return static_cast<int>(PolygonShading::no_arcs);
  const double tolerance = thinning_tolerance();
  if (const int status = sink.start()) return status;
  for (const PolygonArc& entry : polygon.arcs) {
    if (entry.is_separator()) {
      if (const int status = sink.close_ring()) return status;
      continue;
    }
    Arc arc;
    // The sign of an entry gives only the direction: -7 reads arc 7 and walks it from its last
    // point.
    if (ARCRDR(arcs, std::abs(entry.arc), arc) != FeatureRead::ok)
      return static_cast<int>(PolygonShading::unreadable_arc);
    // An arc with the same polygon on both sides separates nothing and is no part of the boundary.
    if (arc.left_polygon == arc.right_polygon) continue;
    if (const int status = add_arc(arc, entry.arc < 0, tolerance, sink)) return status;
  }
  return 0;
}

/// The layer as the shade drawing takes it: its lengths times the shade scale, the pen defaulted.
ShadeLayer scaled(const ShadeLayer& layer, float scale) {
  // Works on a copy, so the shade table's row keeps its unscaled lengths for the next call.
  ShadeLayer record = layer;
  for (auto* pair : {&record.size, &record.separation, &record.offset, &record.displacement}) {
    (*pair)[0] *= scale;
    (*pair)[1] *= scale;
  }
  // Written as a negated test so that a NaN width takes the pen's too, like zero and negative
  // ones.
  if (!(record.pen_width > 0)) record.pen_width = drawing::PENGET();
  return record;
}

}  // namespace

int CSHSPP(PolygonChannel polygons, ArcChannel arcs, std::int32_t number) {
  // The comma expressions yield 0 whatever the outline calls do, so this sink never stops the
  // walk.
  const BoundarySink sink{
      .start = [] { return drawing::POLSTR(), 0; },
      .point = [](float x, float y) { return drawing::POLEDG(x, y), 0; },
      .close_ring = [] { return drawing::POLCHK(), 0; },
  };
  if (const int status = walk_boundary(polygons, arcs, number, sink)) return status;
  drawing::POLCHK();
  drawing::POLEND();
  return 0;
}

int CSHSPD(PolygonChannel polygons, ArcChannel arcs, std::int32_t number, const ShadeLayer& layer) {
  const BoundarySink sink{
      .start = [] { return static_cast<int>(DICINI()); },
      .point = [](float x, float y) { return static_cast<int>(DICADD(x, y)); },
      .close_ring = [] { return static_cast<int>(DICCLS()); },
      .band_thinning = false,
  };
  if (const int status = walk_boundary(polygons, arcs, number, sink)) return status;
  // Closes the last ring, which has no separator after it; shading starts only once that succeeds.
  if (const auto status = DICCLS(); status != DiceStatus::done) return static_cast<int>(status);
  return DICSHD(shade_words(layer));
}

int CSHSPT(PolygonChannel polygons, ArcChannel arcs, std::int32_t number, std::int32_t position) {
  using drawing::maps::cshcmn;
  // Positions count from 1 and index the rows directly. One out of range draws nothing and returns
  // 0, the same value as a shaded polygon.
  if (position < 1 || position > drawing::maps::row_count) return 0;
  const ShadeLayer& layer = cshcmn().rows[static_cast<std::size_t>(position)];
  const float scale = drawing::maps::SYMSCL(cshcmn().scale);
  switch (layer.type) {
    case 0: return 0;
    case 1:
    case 8:
      drawing::text::TILPAN(0, 0);
      drawing::SHDCLR(layer.colour);
      // Only type 1 passes its pattern; type 8 passes 0.
      drawing::FILPAN(layer.type == 1 ? layer.pattern : 0, 0);
      return CSHSPP(polygons, arcs, number);
    case 9:
    case 10:
    case 11:
      set_tile_fill(layer, layer.size[0] * scale, layer.size[1] * scale);
      return CSHSPP(polygons, arcs, number);
    default:
      // Hatches go to the shade drawing with dots and markers, not to a fill left by others.
      if (layer.type >= 2 && layer.type <= 7)
        return CSHSPD(polygons, arcs, number, scaled(layer, scale));
      // Types outside 0 to 11 set no fill, so the polygon takes whatever fill state is current.
      return CSHSPP(polygons, arcs, number);
  }
}

}  // namespace zor::symbols
