// The chains of the layer's line module become the arcs of the new coverage, with their arc
// attribute table and the tables that the chains refer to.
#pragma once

#include <span>

#include "app/sdtsbridge/import/job.h"
#include "platform/vkfeat/features/geometry.h"
#include "support/status.h"

namespace zor::sdts {

/// Scans the layer's node and polygon modules, by whose ids the chains name their ends and sides,
/// and reads the line module. Fails when the layer has no node or no line module.
Status imp_arcs(ImportJob& job);

/// The length that an arc's row of the AAT holds: `std::hypot` of each segment, summed in order.
[[nodiscard]] double arc_length(std::span<const Point> points);

}  // namespace zor::sdts
