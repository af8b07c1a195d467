/*
 * Decides whether a shape record is fit to be written, and grows a record's buffers. The check
 * runs from the cheap to the costly: type, counts, part starts, finite coordinates and box first,
 * then, for polygons alone, the rings. For those, the points are cut into one view per ring, the
 * rings are tested for crossings and nesting, and their roles are judged or their directions
 * turned. The order matters, because later steps index with counts and part starts that earlier
 * ones have proved. The first failure ends the check and is returned, and the record may be
 * changed in place.
 */
#include "platform/vkshape/shape_records.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include "support/result.h"

namespace zor::shapeio {
namespace {

/// A ring of a polygon record: its points, first and last the same.
struct Ring {
  // A view into the record's own points: reversing it rewrites the record, and resizing those
  // points while rings exist would leave it dangling.
  std::span<ShapePoint> points;
  ShapeBox box;
  double area = 0;  ///< signed: positive counterclockwise
  // Taken from the sign of the area at first, and replaced by the role the depth gives when rings
  // are to be turned.
  bool outer = true;
  std::int32_t depth = 0;             ///< rings that hold it
  // An index into the vector of rings, empty for a ring that no other holds.
  std::optional<std::size_t> holder;  ///< the innermost ring that holds it
};

// Needs at least one point, as the box starts from the first; both callers turn empty input away
// before they get here.
ShapeBox box_of(std::span<const ShapePoint> points) {
  ShapeBox box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const auto& p : points) {
    box.xMinimum = std::min(box.xMinimum, p.x);
    box.yMinimum = std::min(box.yMinimum, p.y);
    box.xMaximum = std::max(box.xMaximum, p.x);
    box.yMaximum = std::max(box.yMaximum, p.y);
  }
  return box;
}

// Boxes that share just an edge or a corner meet too, so a false rules a pair out while a true
// proves nothing.
bool boxes_meet(const ShapeBox& a, const ShapeBox& b) {
  return a.xMinimum <= b.xMaximum && b.xMinimum <= a.xMaximum && a.yMinimum <= b.yMaximum &&
         b.yMinimum <= a.yMaximum;
}

// The shoelace sum, which relies on the last point repeating the first. The clockwise square
// (0,0), (0,1), (1,1), (1,0), (0,0) adds up to -2 and gives -1.
double signed_area(std::span<const ShapePoint> ring) {
  double twice = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i)
    twice += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
  return twice / 2.0;
}

/// The side of `p` from the line a to b: positive on the left.
double side(const ShapePoint& a, const ShapePoint& b, const ShapePoint& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

/// Whether `p` lies on the segment a to b.
bool on_segment(const ShapePoint& a, const ShapePoint& b, const ShapePoint& p) {
  return side(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

/// Whether the segments cross at a point inside both, or overlap along a stretch.
bool segments_cross(const ShapePoint& a, const ShapePoint& b, const ShapePoint& c,
                    const ShapePoint& d) {
  const double s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
  // The signs are strict: an end that merely touches the other segment has side 0 and does not
  // count as a crossing.
  if (((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0)) && ((s3 > 0 && s4 < 0) || (s3 < 0 && s4 > 0)))
    return true;
  if (s1 != 0 || s2 != 0) return false;
  // Collinear: they overlap when more than an end is shared.
  const bool alongX = a.x != b.x;
  auto key = [alongX](const ShapePoint& p) { return alongX ? p.x : p.y; };
  // Ranges 0 to 4 and 3 to 6 give low 3 and high 4, an overlap; 0 to 4 and 4 to 6 give 4 and 4, a
  // shared end.
  const double low = std::max(std::min(key(a), key(b)), std::min(key(c), key(d)));
  const double high = std::min(std::max(key(a), key(b)), std::max(key(c), key(d)));
  return low < high;
}

bool rings_cross(const Ring& a, const Ring& b) {
  if (!boxes_meet(a.box, b.box)) return false;
  for (std::size_t i = 0; i + 1 < a.points.size(); ++i) {
    for (std::size_t j = 0; j + 1 < b.points.size(); ++j) {
      if (segments_cross(a.points[i], a.points[i + 1], b.points[j], b.points[j + 1])) return true;
    }
  }
  return false;
}

/// 1 inside, 0 outside, -1 on the boundary of `ring` (even-odd).
int location(std::span<const ShapePoint> ring, const ShapePoint& p) {
  bool inside = false;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const ShapePoint& a = ring[i];
    const ShapePoint& b = ring[i + 1];
    if (on_segment(a, b, p)) return -1;
    // Counts the edges to the right of the point. An end at exactly the point's height counts as
    // below it, so a vertex passed on the way is not counted twice and level edges drop out.
    if ((a.y > p.y) != (b.y > p.y) && side(a, b, p) * (b.y - a.y) > 0) inside = !inside;
  }
  return inside ? 1 : 0;
}

/// Whether `inner` lies inside `outer`, two rings that do not cross.
bool holds(const Ring& outer, const Ring& inner) {
  if (!boxes_meet(outer.box, inner.box)) return false;
  // The first point off the boundary decides for the whole ring, which is enough only because nest
  // has already refused rings that cross.
  for (const auto& p : inner.points) {
    const int where = location(outer.points, p);
    if (where >= 0) return where == 1;
  }
  // Every point on the other's boundary: the same ring, which counts as apart.
  return false;
}

ShapeError check_counts(ShapeType type, const ShapeRecord& r) {
  // Negative counts go first, since later code casts these counts to unsigned sizes.
  if (r.pointCount < 0 || r.partCount < 0) return ShapeError::negative_count;
  if (std::cmp_greater(r.pointCount, r.points.size())) return ShapeError::point_count;
  if (std::cmp_greater(r.partCount, r.parts.size())) return ShapeError::part_count;
  if (type == ShapeType::point && r.pointCount != 1) return ShapeError::point_count;
  if (type == ShapeType::point || type == ShapeType::multipoint)
    return r.partCount == 0 ? ShapeError::ok : ShapeError::part_count;
  if (type == ShapeType::none) return ShapeError::ok;
  if (r.partCount == 0) return ShapeError::no_parts;
  for (std::int32_t i = 0; i < r.partCount; ++i) {
    const std::int32_t start = r.parts[static_cast<std::size_t>(i)];
    const std::int32_t previous = i == 0 ? -1 : r.parts[static_cast<std::size_t>(i - 1)];
    // Starts must begin at 0 and rise strictly below the point count, so no part is empty. With 5
    // points, starts 0 and 3 pass, while 0 and 5 fail.
    if ((i == 0 && start != 0) || start <= previous || start >= r.pointCount)
      return ShapeError::part_past_points;
  }
  return ShapeError::ok;
}

ShapeError check_bounds(ShapeRecord& r, bool checkBounds) {
  // Covers the points in use, not the whole capacity, and so needs the count checked beforehand.
  const std::span<const ShapePoint> points(r.points.data(), static_cast<std::size_t>(r.pointCount));
  for (const auto& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return ShapeError::coordinate;
  }
  if (points.empty()) return ShapeError::ok;
  const ShapeBox box = box_of(points);
  if (!checkBounds) {
    r.extent = box;
    return ShapeError::ok;
  }
  const ShapeBox& given = r.extent;
  // The given box may be larger than the points need. A box with a NaN side fails, as comparisons
  // with NaN are false.
  const bool held = given.xMinimum <= box.xMinimum && given.yMinimum <= box.yMinimum &&
                    given.xMaximum >= box.xMaximum && given.yMaximum >= box.yMaximum;
  return held ? ShapeError::ok : ShapeError::bounds;
}

/// The rings of a polygon record whose counts are sound, closed and of area.
Result<std::vector<Ring>, ShapeError> rings_of(ShapeRecord& r) {
  std::vector<Ring> rings;
  const auto parts = static_cast<std::size_t>(r.partCount);
  for (std::size_t i = 0; i < parts; ++i) {
    const auto start = static_cast<std::size_t>(r.parts[i]);
    // The last ring ends at the point count, not at the end of the vector, which may have spare
    // room.
    const auto end = static_cast<std::size_t>(i + 1 < parts ? r.parts[i + 1] : r.pointCount);
    Ring ring;
    ring.points = std::span<ShapePoint>(r.points).subspan(start, end - start);
    if (ring.points.size() < 2 || ring.points.front() != ring.points.back())
      return ShapeError::open_ring;
    ring.area = signed_area(ring.points);
    if (ring.area == 0) return ShapeError::collapsed_ring;
    ring.box = box_of(ring.points);
    ring.outer = ring.area < 0;
    rings.push_back(ring);
  }
  return rings;
}

/// Each ring's depth and innermost holder; 38 for rings that cross.
ShapeError nest(std::vector<Ring>& rings) {
  // All pairs are tested for crossings before any nesting is worked out, because holds gives a
  // sound answer only for rings that do not cross.
  for (std::size_t i = 0; i < rings.size(); ++i) {
    for (std::size_t j = i + 1; j < rings.size(); ++j) {
      if (rings_cross(rings[i], rings[j])) return ShapeError::crossing_rings;
    }
  }
  for (std::size_t i = 0; i < rings.size(); ++i) {
    for (std::size_t j = 0; j < rings.size(); ++j) {
      if (i == j || !holds(rings[j], rings[i])) continue;
      // An island in a lake on a mainland gets depth 2, the lake 1 and the mainland 0.
      ++rings[i].depth;
      // The innermost holder is the one of the least area.
      if (!rings[i].holder || std::abs(rings[j].area) < std::abs(rings[*rings[i].holder].area))
        rings[i].holder = j;
    }
  }
  return ShapeError::ok;
}

ShapeError verify_rings(ShapeRecord& r, bool orient) {
  auto rings = rings_of(r);
  if (!rings) return rings.error();
  if (const auto crossing = nest(*rings); crossing != ShapeError::ok) return crossing;
  for (auto& ring : *rings) {
    if (orient) {
      // Even depths are outer rings and odd ones holes. Turning a ring keeps it closed, since its
      // two ends are equal.
      ring.outer = ring.depth % 2 == 0;
      if (ring.outer != (ring.area < 0)) std::ranges::reverse(ring.points);
      continue;
    }
    const Ring* holder = ring.holder ? &(*rings)[*ring.holder] : nullptr;
    // Without turning, a hole must lie directly in an outer ring, and an outer ring may lie in a
    // hole or in nothing.
    if (!ring.outer && (holder == nullptr || !holder->outer)) return ShapeError::hole_outside;
    if (ring.outer && holder != nullptr && holder->outer) return ShapeError::outer_in_outer;
  }
  return ShapeError::ok;
}

}  // namespace

bool known_shape_type(std::int32_t code) {
  return code == 0 || code == 1 || code == 3 || code == 5 || code == 8;
}

ShapeError check_layout(ShapeType fileType, ShapeRecord& record, bool checkBounds) {
  if (!known_shape_type(static_cast<std::int32_t>(record.shapeType)))
    return ShapeError::unknown_shape_type;
  // A record of type none is accepted in a file of any type.
  if (record.shapeType != fileType && record.shapeType != ShapeType::none)
    return ShapeError::wrong_shape_type;
  if (const auto fault = check_counts(record.shapeType, record); fault != ShapeError::ok)
    return fault;
  return check_bounds(record, checkBounds);
}

// The box is updated before the rings are checked, so a polygon refused for its rings may still
// come back with a new extent.
ShapeError verify_shape(ShapeType fileType, ShapeRecord& record, bool checkBounds, bool orient) {
  if (const auto fault = check_layout(fileType, record, checkBounds); fault != ShapeError::ok)
    return fault;
  return record.shapeType == ShapeType::polygon ? verify_rings(record, orient) : ShapeError::ok;
}

bool Shape_Resize(ShapeRecord& record, std::int32_t points, std::int32_t parts) {
  constexpr std::int32_t most = 1 << 28;
  // Both limits are tested before either vector grows. Smaller or negative capacities change
  // nothing, and the counts in use are left alone.
  if (points > most || parts > most) return false;
  if (std::cmp_greater(points, record.points.size()))
    record.points.resize(static_cast<std::size_t>(points));
  if (std::cmp_greater(parts, record.parts.size()))
    record.parts.resize(static_cast<std::size_t>(parts));
  return true;
}

}  // namespace zor::shapeio
