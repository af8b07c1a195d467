// Projecting points, lines and boxes from one side of the projection state to the other, in the
// direction of `PRJDIR`. The constants are worked out at the first point after a side has changed.
//
//   if (PRJSCM(Side::input, ...) == Status::ok && PRJSCM(Side::output, ...) == Status::ok)
//     for (Point& point : points) status = PRJPNT(point);
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "project/transform/transformation.h"

namespace zor::project {

/// The reference system that a side stands for.
[[nodiscard]] ReferenceSystem reference_system(Side side);

/// The plane transformation that goes with a step: the source's before the inverse one, the
/// target's after the forward one. From the output side to the input side they are the inverses.
[[nodiscard]] Point PRJAFF(Step step, Point point);

/// Whether a status says that a side's code, units or zone is illegal, so that no point will do.
[[nodiscard]] constexpr bool is_illegal_side(TransformStatus status) {
  return status >= TransformStatus::illegal_source_code &&
         status <= TransformStatus::illegal_target_zone;
}

/// Projects `point` in place; after a failure it is unchanged.
[[nodiscard]] TransformStatus PRJPNT(Point& point);

/// Consecutive vertices that were projected and lie on one side of the seam.
struct LinePart {
  std::size_t first = 0;  ///< From 0.
  std::size_t count = 0;

  bool operator==(const LinePart&) const = default;
};

struct ProjectedLine {
  static constexpr std::size_t most_parts = 16;

  /// That of an illegal side, which ends the line; otherwise of the first vertex that failed.
  TransformStatus status = TransformStatus::ok;
  std::array<LinePart, most_parts> part_list{};
  std::size_t part_count = 0;
  Box extent{};  ///< Of all vertices that were projected.

  /// Those of two vertices or more.
  [[nodiscard]] std::span<const LinePart> parts() const { return {part_list.data(), part_count}; }
};

/// Projects the vertices in place, as far as they can be. A line that breaks into more than
/// `most_parts` is reported, and the rest of it left as it is.
[[nodiscard]] ProjectedLine PRJARC(std::span<Point> line);

struct ProjectedBox {
  TransformStatus status = TransformStatus::ok;
  double scale = 1;  ///< The mean of new width over old and new height over old.
};

/// Replaces `box` by the extent of 16 points around it, unless no stretch of it can be projected.
[[nodiscard]] ProjectedBox PRJBOX(Box& box);

/// Replaces a box of the output side by that of the input side, and answers the output units to one
/// input unit. While projecting is off that is 1. Leaves the direction from input to output.
[[nodiscard]] float PRJSCL(Box& box);

}  // namespace zor::project
