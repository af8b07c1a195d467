#include "general/labels/label_point.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "general/polygons/measures.h"
#include "platform/vkbase/messages.h"

namespace zor::labels {
namespace {

constexpr double same_place = 0.00001F;

/// From the top. The odd offset keeps the lines off the round coordinates that vertices tend to
/// have.
std::vector<double> scan_heights(const Box& box, int count) {
  const double n = count;
  const double spacing = (box.ymax - box.ymin) / (n + 1);
  double y = box.ymax - spacing + spacing / n - spacing / (n * n) + spacing / (n * n * n) -
             spacing / (n * n * n * n);
  std::vector<double> heights;
  for (int line = 0; line < count; ++line, y -= spacing)
    heights.push_back(y);
  return heights;
}

/// Adds where the segment from `from` to `to` crosses the line at `y`, which lies between their
/// heights, unless that is no number.
void add_crossing(Point from, Point to, double y, std::vector<Point>& crossings) {
  const double slope = to.x != from.x ? (to.y - from.y) / (to.x - from.x) : 0.0;
  const double x = slope == 0.0 ? from.x : from.x + (y - from.y) / slope;
  if (std::isfinite(x)) crossings.push_back({x, y});
}

/// A segment includes its upper end and not its lower one, so a vertex on the line counts once.
void add_crossings(std::span<const Point> line, double y, std::vector<Point>& crossings) {
  // Two segments are tried at a time, each in a lane of its own, and few of them cross. The
  // lanes take their lower and upper ends as `std::min` and `std::max` do, NaN included.
  const __m128d height = _mm_set1_pd(y);
  std::size_t i = 1;
  for (; i + 1 < line.size(); i += 2) {
    const __m128d from = _mm_set_pd(line[i].y, line[i - 1].y);
    const __m128d to = _mm_set_pd(line[i + 1].y, line[i].y);
    const int crossed = _mm_movemask_pd(_mm_and_pd(_mm_cmpnle_pd(height, _mm_min_pd(to, from)),
                                                   _mm_cmpngt_pd(height, _mm_max_pd(to, from))));
    if ((crossed & 1) != 0) add_crossing(line[i - 1], line[i], y, crossings);
    if ((crossed & 2) != 0) add_crossing(line[i], line[i + 1], y, crossings);
  }
  if (i < line.size()) {
    const Point from = line[i - 1];
    const Point to = line[i];
    if (!(y <= std::min(from.y, to.y) || y > std::max(from.y, to.y)))
      add_crossing(from, to, y, crossings);
  }
}

double score_of(double width, Point middle, Point centroid) {
  const double dx = middle.x - centroid.x;
  const double dy = middle.y - centroid.y;
  const bool on_centroid = std::abs(dx) < same_place && std::abs(dy) < same_place;
  return on_centroid ? width : width / std::sqrt(dx * dx + dy * dy);
}

/// Crosses an outline, an arc at a time, with evenly spaced horizontal lines.
class OutlineScan {
 public:
  OutlineScan(const Box& box, ScanLimits limits)
      : heights_(scan_heights(box, limits.lines)), most_crossings_(limits.crossings) {}

  /// False once the crossings are more than the limit. `measures` are `MEASUR` of `points`.
  bool add(std::span<const Point> points, bool polygon_on_right,
           const polygons::Measures& measures) {
    total_ += polygon_on_right ? measures : measures.reversed();
    for (const double y : heights_) {
      if (measures.box.ymin < y && y <= measures.box.ymax)
        add_crossings(points, y, scan_.crossings);
    }
    return scan_.crossings.size() <= most_crossings_;
  }

  Scan finish() {
    scan_.centroid = total_.centroid();
    return std::move(scan_);
  }

 private:
  std::vector<double> heights_;
  std::size_t most_crossings_;
  Scan scan_;
  polygons::Measures total_;
};

/// Scans with ever fewer lines until the crossings are few enough, and picks from them.
Result<Placement, PlacementStatus> best_placement(ScanLimits limits, auto scan_with) {
  for (; limits.lines > 0; --limits.lines) {
    auto scan = scan_with(limits);
    if (scan.error() == PlacementStatus::too_many_crossings) continue;
    if (!scan) return scan.error();

    auto& [crossings, centroid] = *scan;
    if (crossings.empty() || crossings.size() % 2 != 0) return Placement{centroid, centroid};
    polygons::BLDSRT(crossings);
    return Placement{BLDPIK(crossings, centroid), centroid};
  }
  return PlacementStatus::too_many_crossings;
}

}  // namespace

Result<Placement, PlacementStatus> POLDOT(ArcChannel arcs, PolygonChannel polygons,
                                          std::int32_t number, ScanLimits limits) {
  return best_placement(limits,
                        [&](ScanLimits tried) { return BLDGAP(arcs, polygons, number, tried); });
}

Result<Placement, PlacementStatus> place_label(const Box& box, std::span<const OutlineArc> arcs,
                                               ScanLimits limits) {
  return best_placement(limits, [&](ScanLimits tried) -> Result<Scan, PlacementStatus> {
    OutlineScan scan(box, tried);
    for (const OutlineArc& arc : arcs) {
      if (!scan.add(arc.points, arc.polygon_on_right, arc.measures)) {
        return PlacementStatus::too_many_crossings;
      }
    }
    return scan.finish();
  });
}

Result<Scan, PlacementStatus> BLDGAP(ArcChannel arcs, PolygonChannel polygons, std::int32_t number,
                                     ScanLimits limits) {
  Polygon polygon;
  if (PALRDR(polygons, number, polygon) != FeatureRead::ok) return PlacementStatus::unreadable;
  OutlineScan scan(polygon.box, limits);
  Arc arc;
  for (const PolygonArc& step : polygon.arcs) {
    if (step.is_separator() || step.adjacent == number) continue;
    if (ARCRDR(arcs, std::abs(step.arc), arc) != FeatureRead::ok) {
      MESRTN("BLDGAP");
      FATAL("CANNOT READ ARC");
    }
    if (!scan.add(arc.points, arc.right_polygon == number, polygons::MEASUR(arc.points))) {
      return PlacementStatus::too_many_crossings;
    }
  }
  return scan.finish();
}

std::optional<Point> BLDPIK(std::span<const Point> crossings, Point centroid) {
  std::optional<Point> best;
  double best_score = 0.0;
  while (crossings.size() >= 2) {
    const Point left = crossings[0];
    const Point right = crossings[1];
    if (left.y != right.y) {
      crossings = crossings.subspan(1);
      continue;
    }
    const double width = right.x - left.x;
    const Point middle{left.x + width / 2, left.y};
    if (const double score = score_of(width, middle, centroid); score >= best_score) {
      best_score = score;
      best = middle;
    }
    crossings = crossings.subspan(2);
  }
  return best;
}

}  // namespace zor::labels
