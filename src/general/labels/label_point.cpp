#include "general/labels/label_point.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ranges>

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

/// A crossing with the line of height `height`, of the lines tried.
struct TaggedCrossing {
  std::size_t height;
  Point point;
};

/// Adds where the segment from `from` to `to` crosses the line at `y`, which lies between their
/// heights, unless that is no number; `height` is that line's index.
void add_crossing(Point from, Point to, double y, std::size_t height,
                  std::vector<TaggedCrossing>& crossings) {
  const double slope = to.x != from.x ? (to.y - from.y) / (to.x - from.x) : 0.0;
  const double x = slope == 0.0 ? from.x : from.x + (y - from.y) / slope;
  if (std::isfinite(x)) crossings.push_back({height, {x, y}});
}

/// Whether the segments in the two lanes, from their `lower` to their `upper` heights, cross a
/// line at a height from `bottom` to `top`, of one line where the two are the same: each lane
/// all ones where they may. A segment includes its upper end and not its lower one, so a vertex
/// on a line counts once.
[[gnu::always_inline]] inline __m128d crossing(__m128d lower, __m128d upper, __m128d top,
                                               __m128d bottom) {
  return _mm_and_pd(_mm_cmpnle_pd(top, lower), _mm_cmpngt_pd(bottom, upper));
}

/// Adds where `line`, which `box` bounds, crosses each of the lines at `heights` within the box
/// to `crossings`, tagged with the height's index, in the order of the segments.
void add_crossings(std::span<const Point> line, const Box& box, std::span<const double> heights,
                   std::vector<TaggedCrossing>& crossings) {
  const auto within = [&](double y) { return box.ymin < y && y <= box.ymax; };
  auto tried = heights | std::views::filter(within);
  if (tried.empty()) return;
  const auto [lowest, highest] = std::ranges::minmax(tried);
  // One pass over the segments serves every height. Two segments are tried at a time, each in a
  // lane of its own, and few of them cross any line. The lanes take their lower and upper ends as
  // `std::min` and `std::max` do, NaN included.
  const __m128d top = _mm_set1_pd(highest);
  const __m128d bottom = _mm_set1_pd(lowest);
  std::size_t i = 1;
  for (; i + 1 < line.size(); i += 2) {
    const __m128d from = _mm_set_pd(line[i].y, line[i - 1].y);
    const __m128d to = _mm_set_pd(line[i + 1].y, line[i].y);
    const __m128d lower = _mm_min_pd(to, from);
    const __m128d upper = _mm_max_pd(to, from);
    // A segment that crosses a line starts below the highest and ends at or above the lowest, as
    // the test of each line puts it, NaN included; most segments lie beyond them all.
    if (_mm_movemask_pd(crossing(lower, upper, top, bottom)) == 0) continue;
    for (std::size_t h = 0; h < heights.size(); ++h) {
      if (!within(heights[h])) continue;
      const __m128d height = _mm_set1_pd(heights[h]);
      const int crossed = _mm_movemask_pd(crossing(lower, upper, height, height));
      if ((crossed & 1) != 0) add_crossing(line[i - 1], line[i], heights[h], h, crossings);
      if ((crossed & 2) != 0) add_crossing(line[i], line[i + 1], heights[h], h, crossings);
    }
  }
  if (i < line.size()) {
    const Point from = line[i - 1];
    const Point to = line[i];
    for (std::size_t h = 0; h < heights.size(); ++h) {
      const double y = heights[h];
      if (within(y) && !(y <= std::min(from.y, to.y) || y > std::max(from.y, to.y)))
        add_crossing(from, to, y, h, crossings);
    }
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
      : heights_(scan_heights(box, limits.lines)), most_crossings_(limits.crossings) {
    // A few crossings for each line, as a rule.
    arc_crossings_.reserve(4 * heights_.size());
    scan_.crossings.reserve(4 * heights_.size());
  }

  /// False once the crossings are more than the limit. `measures` are `MEASUR` of `points`.
  bool add(std::span<const Point> points, bool polygon_on_right,
           const polygons::Measures& measures) {
    total_ += polygon_on_right ? measures : measures.reversed();
    arc_crossings_.clear();
    add_crossings(points, measures.box, heights_, arc_crossings_);
    // The crossings go in line by line, as a scan of one line after the other adds them.
    for (std::size_t h = 0; h < heights_.size() && !arc_crossings_.empty(); ++h) {
      for (const auto& [height, point] : arc_crossings_) {
        if (height == h) scan_.crossings.push_back(point);
      }
    }
    return scan_.crossings.size() <= most_crossings_;
  }

  Scan finish() {
    scan_.centroid = total_.centroid();
    return std::move(scan_);
  }

 private:
  std::vector<double> heights_;
  std::vector<TaggedCrossing> arc_crossings_;  ///< Where the arc in hand crosses the lines.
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
