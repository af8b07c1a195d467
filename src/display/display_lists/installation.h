// The display lists' part of the display start-up: the window layer's primitives and pen setters
// record into the open feature while a coverage is captured, and the map display's view changes
// mark the canvases for redrawing while display lists are active.
#pragma once

namespace zor::drawing::display_lists {

void install_display_lists();

}  // namespace zor::drawing::display_lists
