// Leader lines from a point to the nearest side or corner of the box around a text's outline.
//
//   LDRPOL({x, y}, xs, ys);   // nothing while leaders are off or the point is inside the box
#pragma once

#include <span>

#include "platform/vkfeat/features/geometry.h"

namespace zor::drawing::labels {

/// Draws the leader from `from` to the box of the polygon (map units): a corner for a point
/// beyond a corner, else the middle of the side it faces.
void LDRPOL(Point from, std::span<const double> x, std::span<const double> y);

}  // namespace zor::drawing::labels
