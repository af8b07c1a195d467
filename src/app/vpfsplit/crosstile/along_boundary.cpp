#include "app/vpfsplit/crosstile/along_boundary.h"

#include <optional>
#include <span>
#include <utility>

namespace zor::vpf {
namespace {

std::size_t after(std::size_t index, const RoundedLine& ring) {
  return index + 1 == ring.size() ? 0 : index + 1;
}

/// Whether the extents leave room for the segment to lie along the ring. `segment_along_ring` needs
/// both ends on one ring segment, or a vertex of the ring on the segment, and a segment holds no
/// point outside its extent; so when this is false, so is that, with no arithmetic done.
bool may_lie_along(const OutlineRing& ring, const RoundedPoint& from, const RoundedPoint& to) {
  const Extent segment = extent_of({from.rounded, to.rounded});
  for (std::size_t i = 0; i < ring.points.size(); ++i) {
    if (contains(segment, ring.points[i].rounded)) return true;
    const Extent& side = ring.sides[i];
    if (contains(side, from.rounded) && contains(side, to.rounded)) return true;
  }
  return false;
}

/// The vertex at which the first ring segment that holds the point begins.
std::optional<std::size_t> find_ring_segment(const RoundedLine& ring, const RoundedPoint& point,
                                             int digits) {
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (point_on_segment(ring[i], ring[after(i, ring)], point, digits)) return i;
  }
  return std::nullopt;
}

/// The ring that the segment lies along: `chosen` or nothing, once a ring has been chosen.
const OutlineRing* segment_along_ring_choice(const RoundedPoint& from, const RoundedPoint& to,
                                             const TileOutline& outline, const OutlineRing* chosen,
                                             int digits) {
  for (const OutlineRing& ring : chosen ? std::span(chosen, 1) : std::span(outline)) {
    if (segment_along_ring(ring, from, to, digits)) return &ring;
  }
  return nullptr;
}

}  // namespace

OutlineRing::OutlineRing(RoundedLine points) : points(std::move(points)) {
  sides.reserve(this->points.size());
  for (std::size_t i = 0; i < this->points.size(); ++i) {
    sides.push_back(
        extent_of({this->points[i].rounded, this->points[after(i, this->points)].rounded}));
  }
}

bool segment_along_ring(const OutlineRing& outline_ring, const RoundedPoint& from,
                        const RoundedPoint& to, int digits) {
  if (!may_lie_along(outline_ring, from, to)) return false;
  const RoundedLine& ring = outline_ring.points;
  const auto at_from = find_ring_segment(ring, from, digits);
  const auto at_to = at_from ? find_ring_segment(ring, to, digits) : std::nullopt;
  if (!at_to) return false;

  const auto vertices_between_lie_on_it = [&](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i != last;) {
      i = after(i, ring);
      if (!point_on_segment(from, to, ring[i], digits)) return false;
    }
    return true;
  };
  return vertices_between_lie_on_it(*at_from, *at_to) ||
         vertices_between_lie_on_it(*at_to, *at_from);
}

bool edge_along_boundary(const RoundedEdge& edge, const TileOutline& outline, int digits) {
  const std::span<const Point> points = edge.points;
  const OutlineRing* ring = nullptr;
  RoundedPoint from = edge.start;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const RoundedPoint to = i + 1 == points.size() ? edge.end : RoundedPoint(points[i], digits);
    ring = segment_along_ring_choice(from, to, outline, ring, digits);
    if (!ring) return false;
    from = to;
  }
  return true;
}

}  // namespace zor::vpf
