// The display lists, which rank above the map display, learn here that a canvas's view changed:
// the page and map copies mark the canvases for their next redraw while display lists are active.
// The display start-up installs both calls; unset, no display list is active.
//
//   view_marks().active = [] { return dlist_active() != 0; };
#pragma once

#include <functional>

namespace zor::drawing::maps {

struct ViewMarks {
  std::function<bool()> active;
  std::function<void()> mark;
};

[[nodiscard]] ViewMarks& view_marks();

/// Marks the canvases for redrawing when display lists are active.
void mark_views_if_active();

}  // namespace zor::drawing::maps
