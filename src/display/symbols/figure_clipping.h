// Clipping the figures of a recorded shade picture to the polygon they are replayed into: the
// parts of a polyline that lie inside it are drawn as polylines, the part of a closed outline
// (a dot, or a marker's outline with its holes) that lies inside it is filled as panels. The clip
// polygon is given as chained rings with the list of its rings; everything is single precision,
// in the kernel's world units, and drawn through the kernel's fill and polyline primitives.
//
//   CrossingList crossings;
//   if (clp_lines(crossings, line, xs, ys) == 0 && clp_inside(xs, ys, line.x[0], line.y[0]))
//     POLY(line.x, line.y);   // it never crossed: whole or nothing
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/vkfeat/features/point_lists.h"

namespace zor::symbols {

/// A ring of the clip polygon: the indices of its first and last point, from 0.
struct RingPart {
  std::int32_t first = 0;
  std::int32_t last = 0;
};

enum class CrossingKind : std::int16_t { crossing = 1, vertex = 2 };

/// A point of a polyline on its way through the clip: a vertex of the line, or a place where it
/// crosses the clip polygon, at `position` (0..1) along segment `segment`.
struct CrossingRecord {
  std::int32_t segment = 0;
  float position = 0;
  CrossingKind kind = CrossingKind::vertex;
  float x = 0;
  float y = 0;
};

/// The records of one polyline in the order of the line: by segment, then position, a record
/// that ties following those already there. It grows with the line.
struct CrossingList {
  std::vector<CrossingRecord> records;
  std::int32_t crossings = 0;
};

void clp_list_init(CrossingList& list);
void clp_list_add(CrossingList& list, const CrossingRecord& record);
/// The index of the record after `index`; the head (0) after the last.
[[nodiscard]] std::size_t clp_list_next(const CrossingList& list, std::size_t index);

/// Whether (px, py) lies inside the polygon through the points, closed from the last to the first,
/// by the count of edges that a ray from it crosses.
[[nodiscard]] bool clp_inside(std::span<const float> x, std::span<const float> y, float px,
                              float py);

/// Where the segments a = (x0, y0, x1, y1) and b meet: the point and the positions along each.
/// A meeting at the very start of either does not count, one at its end does.
struct SegmentMeeting {
  float x = 0;
  float y = 0;
  float along_a = 0;
  float along_b = 0;
};
[[nodiscard]] bool clp_cross(const std::array<float, 4>& a, const std::array<float, 4>& b,
                             SegmentMeeting& meeting);

/// Draws the parts of `line` inside the polygon (x, y); 1 when the line crosses it, 0 when it does
/// not (the caller then draws it whole when its first point is inside). The line is work space
/// and is left empty when it crossed.
[[nodiscard]] int clp_lines(CrossingList& list, PointList& line, std::span<const float> x,
                            std::span<const float> y);

inline constexpr int outline_self_crossing = -1;

/// Fills the part of the closed outline (rings joined at its first point, the first the outer
/// one) that lies inside the polygon (x, y) with its rings `parts` (the first the outer one).
/// 1 when the result was drawn, 0 when nothing was decided (the caller then fills the whole
/// outline when its first point lies inside the polygon), -1 when the outline has self-crossing
/// loops, which it reports.
[[nodiscard]] int mrk_outline(const PointList& outline, std::span<const float> x,
                              std::span<const float> y, std::span<const RingPart> parts);

}  // namespace zor::symbols
