// Chains the arcs around one polygon into rings, from their node numbers alone.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/vkfeat/features/records.h"

namespace zor::polygons {

/// Where a polygon lies when an arc is followed from its first point.
enum class Side : std::uint8_t { left, right, both };

/// An arc as one of its polygons sees it.
struct ArcSide {
  std::int32_t arc = 0;
  std::int32_t from_node = 0;
  std::int32_t to_node = 0;
  std::int32_t adjacent = 0;  ///< the polygon on the other side
  Side side = Side::both;
  double area = 0.0;  ///< the arc's share of this polygon's area
};

/// The arc list of `polygon`, which lies to the right of every ring. The outer ring comes first,
/// without a separator; the other rings follow, then each arc that has the polygon on both sides,
/// all after a separator. The universe has no outer ring and so begins with a separator.
/// Rings that touch at a node are kept apart. No arcs, or arcs that do not close, are FATAL.
[[nodiscard]] std::vector<PolygonArc> ARCPAL(std::int32_t polygon, std::span<const ArcSide> sides);

class RingBuilder;

/// The arc lists of one polygon after another, as `ARCPAL` makes them, without making room afresh
/// for each.
class ArcLists {
 public:
  ArcLists();
  ArcLists(ArcLists&&) noexcept;
  ArcLists& operator=(ArcLists&&) noexcept;
  ~ArcLists();

  /// Replaces `list` with the arc list of `polygon`.
  void make(std::int32_t polygon, std::span<const ArcSide> sides, std::vector<PolygonArc>& list);

 private:
  std::unique_ptr<RingBuilder> rings_;
};

}  // namespace zor::polygons
