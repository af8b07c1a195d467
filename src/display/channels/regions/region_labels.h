// Places for labels inside regions: one point inside a region's first polygon, or a box for a
// text in each of its polygons (an outer ring with its islands). Both cut the polygon with
// evenly spaced horizontal scan lines and choose among the spans inside it, preferring wide spans
// near the centroid.
//
//   const auto found = RGTGAP(channel, 3, width, height, 100);
//   for (const auto& box : found.boxes) ...            // (x1, y1, x2, y2) in map units
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"

namespace zor::channels {

namespace label_status {
inline constexpr std::int32_t too_many_crossings = -1;
inline constexpr std::int32_t no_polygon = -1;
inline constexpr std::int32_t not_current = -3;  ///< the region is deleted or cannot be read
}  // namespace label_status

/// The crossings of a polygon's outline with scan lines, and the centroid of what it encloses.
struct ScanCrossings {
  std::vector<Point> crossings;
  Point centroid;
  std::int32_t status = 0;  ///< 0; -1 when more crossings than `capacity` doubles hold
};

/// Cuts the outline made of the arcs of `entries` (read through `arc_channel`; entries whose
/// third word is `skip` are left out) with `lines` scan lines spread over the height of `box`.
/// An arc that cannot be read is FATAL "CANNOT READ ARC".
[[nodiscard]] ScanCrossings BLDAGP(std::int32_t arc_channel, std::int32_t skip, const Box& box,
                                   std::span<const PolygonArc> entries, std::int32_t lines,
                                   std::size_t capacity);
/// As `BLDAGP` for one closed point list.
[[nodiscard]] ScanCrossings BLDAPL(std::span<const Point> points, std::int32_t lines,
                                   std::size_t capacity);

/// The midpoint of the inside span with the best width for its distance from the centroid
/// (sorted crossings); `point` as given when no span qualifies.
[[nodiscard]] Point BLDDOT(std::span<const Point> crossings, Point centroid, Point point);

struct LabelBox {
  std::array<double, 4> box{};  ///< (x1, y1, x2, y2); both corners one point when only a point
  std::int32_t status = 0;      ///< 0 a box; 1 only a point
};
/// The largest box between the scan lines (sorted crossings) that holds a text of `width` by
/// `height` with room to spare; else the midpoint of the span nearest the centroid for its width.
[[nodiscard]] LabelBox BLDBOX(std::span<const Point> crossings, Point centroid, double width,
                              double height);

/// Adds the area term of an arc followed against its points (`direction` 1) or along them.
void RGTARE(std::span<const Point> points, std::int32_t direction, double& area);

struct Islands {
  std::vector<bool> entries;  ///< by entry number from 1: a separator before an island ring
  std::int32_t status = 0;    ///< 0; -3 not current
};
/// Which rings of region `number`'s outline are islands of the polygon before them.
[[nodiscard]] Islands RGTISL(std::int32_t channel, std::int32_t number);

struct RegionDot {
  Point point;
  Point centroid;
  std::int32_t status = 0;  ///< 0; -1 too many crossings for one scan line; -3 not current
};
/// A point inside the first polygon of region `number`.
[[nodiscard]] RegionDot RGTDOT(std::int32_t channel, std::int32_t number);

struct RegionLabelBoxes {
  std::vector<std::array<double, 4>> boxes;  ///< (x1, y1, x2, y2) for each polygon
  std::int32_t status = 0;                   ///< 0; -1 no polygon; -3 not current
};
/// A box for a text of `width` by `height` in each polygon of region `number`, at most
/// `capacity`.
[[nodiscard]] RegionLabelBoxes RGTGAP(std::int32_t channel, std::int32_t number, double width,
                                      double height, std::int32_t capacity);

}  // namespace zor::channels
