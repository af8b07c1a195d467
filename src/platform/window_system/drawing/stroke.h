// The area a wide pen covers: each segment a band of the pen's width about the path through the
// pixel centres, the ends shaped by the caps and the corners by the joins. The pieces are rings of
// one orientation, so that filling them together by the non-zero rule sets each pixel once.
#pragma once

#include <span>

#include "platform/window_system/drawing/attributes.h"
#include "platform/window_system/drawing/raster.h"

namespace zor::window_system {

/// Adds the outline of `pen` along `points` (target pixels) to `edges`; a closed path also joins
/// the last point to the first and has no caps. Repeated points count once.
void add_stroke(std::span<const LongPoint> points, bool closed, const Pen& pen, Edges& edges);

}  // namespace zor::window_system
