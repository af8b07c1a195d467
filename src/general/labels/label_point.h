// Finding a place for a polygon's label: the middle of a wide span across its interior, near its
// centroid. The centroid itself will not do, for it may lie in a hole or a bay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "general/polygons/measures.h"
#include "platform/vkfeat/features/feature_files.h"
#include "support/result.h"

namespace zor::labels {

enum class PlacementStatus : int {
  ok = 0,
  too_many_crossings = -1,
  unreadable = -2,  ///< The polygon could not be read.
};

struct ScanLimits {
  int lines = 3;
  std::size_t crossings = 16000;  ///< With more than these, one line less is tried.
};

struct Placement {
  std::optional<Point> label;  ///< None when no two crossings share a scan line.
  Point centroid;
};

/// Places the label of polygon `number`. When the crossings do not pair up, as for an open ring,
/// the label is the centroid. FATAL when one of the polygon's arcs cannot be read.
Result<Placement, PlacementStatus> POLDOT(ArcChannel arcs, PolygonChannel polygons,
                                          std::int32_t number, ScanLimits limits = {});

/// One arc of an outline in hand, with the measures that its maker has taken already.
struct OutlineArc {
  std::span<const Point> points;
  bool polygon_on_right = false;  ///< Otherwise the arc runs the other way round the polygon.
  polygons::Measures measures;    ///< `MEASUR` of `points`.
};

/// As `POLDOT`, for an outline that is in hand rather than stored: `box` bounds `arcs`, which
/// hold no separators and no arc that the polygon has on both sides.
[[nodiscard]] Result<Placement, PlacementStatus> place_label(const Box& box,
                                                             std::span<const OutlineArc> arcs,
                                                             ScanLimits limits = {});

struct Scan {
  std::vector<Point> crossings;
  Point centroid;
};

/// Crosses the outline with evenly spaced horizontal lines.
Result<Scan, PlacementStatus> BLDGAP(ArcChannel arcs, PolygonChannel polygons, std::int32_t number,
                                     ScanLimits limits);

/// The middle of the best span between `crossings`, which are sorted by y and then by x. A span
/// scores its width over its distance from `centroid`, and the later of two equals wins.
[[nodiscard]] std::optional<Point> BLDPIK(std::span<const Point> crossings, Point centroid);

}  // namespace zor::labels
