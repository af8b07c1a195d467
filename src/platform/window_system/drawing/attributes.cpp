#include "platform/window_system/drawing/attributes.h"

namespace zor::window_system {

Brush Brush::solid(Pixel colour) {
  Brush brush;
  brush.kind_ = Kind::solid;
  brush.colour_ = colour;
  return brush;
}

Brush Brush::pattern(MonoBitmap bits) {
  Brush brush;
  if (bits.width() == 0 || bits.height() == 0) return brush;
  brush.kind_ = Kind::pattern;
  brush.bits_ = std::make_shared<const MonoBitmap>(std::move(bits));
  return brush;
}

}  // namespace zor::window_system
