// Projecting the arcs of one coverage into another, between the sides of the projection state. An
// arc is broken where it crosses the seam, where vertices cannot be projected, and every 500
// vertices. It is densified and generalized before and after, as the two definitions ask.
//
//   const ArcOutput output{*new_arcs, {}, &tables};
//   for (int n = ARCREC(*old_arcs); n > 0; --n) extent.add(PRJCVA(*old_arcs, output).extent);
#pragma once

#include <optional>
#include <span>

#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/line_editing.h"
#include "project/coverage/arc_attributes.h"
#include "project/formulas/transform_status.h"

namespace zor::project {

struct ArcOutput {
  ArcChannel arcs;
  /// Gets two records for each new arc: the number and user id of the arc that it came from, and
  /// how far along that arc each vertex lies, in percent, as single-precision numbers.
  std::optional<VFile> percentages{};
  ArcTableCopy* tables = nullptr;
};

/// The status of an arc that could not be read, or whose pieces could not be written.
inline constexpr TransformStatus arc_not_transferred{-2};

struct ProjectedArc {
  /// `unrepresentable` when vertices were left out; any other failure has cut the arc short.
  TransformStatus status = TransformStatus::ok;
  Box extent{};  ///< Of the projected vertices.
};

/// Projects the next arc of `input`.
[[nodiscard]] ProjectedArc PRJCVA(ArcChannel input, const ArcOutput& output);

/// Writes a run of projected vertices of `source` as arcs that share their end vertices. A single
/// vertex is no arc.
[[nodiscard]] Status PRJCVW(const ArcOutput& output, const Numbered<Arc>& source,
                            std::span<const MeasuredPoint> run);

}  // namespace zor::project
