// What the drawing families need of a context beyond its public face: where its pixels are and
// how its brush paints.
#pragma once

#include "platform/window_system/drawing/context.h"
#include "platform/window_system/drawing/painting.h"
#include "platform/window_system/drawing/raster.h"

namespace zor::window_system {

class ContextAccess {
 public:
  /// The pixels drawn into, limited by the visible area and, unless `clipped` is false, the clip.
  [[nodiscard]] static Target target(const DrawingContext& context, bool clipped = true);
  /// How `brush` paints on the context: a pattern from its origin in its text and background
  /// colours.
  [[nodiscard]] static Paint paint_of(const DrawingContext& context, const Brush& brush);
  [[nodiscard]] static LongPoint to_target(const DrawingContext& context, PixelPoint point) {
    return {std::int64_t{point.x} + context.origin_.x, std::int64_t{point.y} + context.origin_.y};
  }
  /// `box` moved to the target, cut to what an int holds.
  [[nodiscard]] static PixelRect to_target(const DrawingContext& context, const PixelRect& box);
};

}  // namespace zor::window_system
