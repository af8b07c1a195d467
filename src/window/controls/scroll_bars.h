// Range and position of scroll bars: a scroll-bar control's own bar, or a window's vertical
// (bar 1) or horizontal (any other bar) one. Every change redraws the bar; a position is held
// within the range.
//
//   xl_SetScrollRange(bar, 0, 84);
//   (void)scroll_control_position(bar, 42);
#pragma once

#include "window/wrappers/wrappers.h"

namespace zor::window {

/// The bar number of a window's vertical scroll bar; any other is the horizontal one.
inline constexpr int vertical_bar = 1;

/// Reported as "SetScrollRange"; the call's result.
Status16 xl_SetScrollRange(Window scroll_bar, int minimum, int maximum);
/// 1.
Status16 scroll_control_position(Window scroll_bar, int position);
/// Reported as "SetScrollRange"; 1.
Status16 window_scroll_range(Window window, int bar, int minimum, int maximum);
/// 1.
Status16 window_scroll_position(Window window, int bar, int position);
/// Flag 1 enables both arrows, any other value disables them: posts the request; 1.
Status16 scroll_enable_arrows(Window scroll_bar, int flag);
/// The position of a scroll-bar control.
[[nodiscard]] int scroll_control_value(Window scroll_bar);

}  // namespace zor::window
