// Cutting a line into the pattern units of a line symbol: a boundary every unit length, the
// line's own vertices kept where the figure follows its shape, passed on to the figure in
// stretches that end on whole pattern periods.
//
//   dlscmn().unit = 0.5;  dlscmn().mode = LineMode::ticks;
//   GENLIN(line);         // a tick every half unit
#pragma once

#include <span>

#include "platform/vkfeat/features/geometry.h"

namespace zor::symbols {

/// Resamples the polyline by the line-work state and draws each stretch with `GENOUT`. A unit below
/// the pen or not above 0 keeps every point as a boundary of its own, and so does a line whose
/// count of units is not finite or beyond `most_line_units`. Linear in the points and units.
void GENLIN(std::span<const Point> line);

/// The most units a line is cut into; beyond, its vertices are the boundaries.
inline constexpr double most_line_units = 4e6;

}  // namespace zor::symbols
