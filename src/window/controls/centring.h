// Centring a window over its owner (or the screen), and the intersection of two rectangles, as
// the forms, the ready-made windows and the About box use them.
//
//   xl_CenterWindow(dialog);  // over its owner, or on the screen when that would leave it
#pragma once

#include <optional>

#include "window/wrappers/wrappers.h"

namespace zor::window {

/// Moves the window, its size kept, to the middle of its owner's rectangle, or of the screen when
/// that would put any part of it off the screen; a window larger than the screen goes half its
/// excess off each side. 1.
Status16 xl_CenterWindow(Window window);
/// The rectangle both cover; nothing when they do not meet.
[[nodiscard]] std::optional<PixelRect> rect_intersect(const PixelRect& a, const PixelRect& b);

}  // namespace zor::window
