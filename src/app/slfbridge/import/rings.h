// The boundary of a polygon, as views of its segments, and what a horizontal line meets of it.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "platform/vkfeat/features/geometry.h"

namespace zor::slf {

/// The points of a segment, in 16 bytes: a polygon's rings keep many of them.
class RingPart {
 public:
  /// `points` has at least one and fewer than 2^32.
  RingPart(std::span<const Point> points, bool is_reversed)
      : first_(points.data()),
        count_(static_cast<std::uint32_t>(points.size())),
        is_reversed_(is_reversed) {}

  [[nodiscard]] std::span<const Point> points() const { return {first_, count_}; }
  [[nodiscard]] bool is_reversed() const { return is_reversed_; }
  /// Where the ring enters and leaves the part.
  [[nodiscard]] Point start() const { return is_reversed_ ? first_[count_ - 1] : first_[0]; }
  [[nodiscard]] Point end() const { return is_reversed_ ? first_[0] : first_[count_ - 1]; }
  /// The same points, walked the other way.
  [[nodiscard]] RingPart turned() const { return {points(), !is_reversed_}; }

 private:
  const Point* first_;
  std::uint32_t count_;
  bool is_reversed_;
};

/// The parts of a closed ring, in order.
using Ring = std::span<const RingPart>;

/// The outer ring, then the islands.
using Rings = std::span<const Ring>;

[[nodiscard]] Box box_of(Ring ring);

/// Puts `parts` in an order, each walked in a sense, in which every part begins where the one
/// before it ends and the last ends where the first begins. Parts in that order already stay as
/// they are. False when no order closes them into one ring: an end that no other part meets, or
/// parts that make rings apart.
[[nodiscard]] bool close_ring(std::span<RingPart> parts);

/// The two leftmost places at which a horizontal line crosses some rings.
struct Crossings {
  static constexpr double none = std::numeric_limits<double>::max();

  double first = none;
  double second = none;
  bool is_ambiguous = false;  ///< The line runs along an edge or through a leftmost vertex.

  [[nodiscard]] bool is_conclusive() const { return !is_ambiguous && second != none; }
};

[[nodiscard]] Crossings scan(Rings rings, double y);

/// Whether `point` lies within an odd number of the rings.
[[nodiscard]] bool encloses(Rings rings, Point point);

}  // namespace zor::slf
