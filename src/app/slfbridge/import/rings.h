// The boundary of a polygon, as views of its segments, and what a horizontal line meets of it.
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "platform/vkfeat/features/geometry.h"

namespace zor::slf {

struct RingPart {
  std::span<const Point> points;  ///< At least one.
  bool is_reversed;
};

using Ring = std::vector<RingPart>;

/// The outer ring, then the islands.
using Rings = std::vector<Ring>;

[[nodiscard]] Box box_of(const Ring& ring);

/// The two leftmost places at which a horizontal line crosses some rings.
struct Crossings {
  static constexpr double none = std::numeric_limits<double>::max();

  double first = none;
  double second = none;
  bool is_ambiguous = false;  ///< The line runs along an edge or through a leftmost vertex.

  [[nodiscard]] bool is_conclusive() const { return !is_ambiguous && second != none; }
};

[[nodiscard]] Crossings scan(std::span<const Ring> rings, double y);

/// Whether `point` lies within an odd number of the rings.
[[nodiscard]] bool encloses(std::span<const Ring> rings, Point point);

}  // namespace zor::slf
