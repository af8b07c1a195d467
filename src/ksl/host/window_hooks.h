// What a program whose macros show menus and forms installs in its main: the icons of its dialogs,
// the X display as the display opener, and the window layer's calls upward as a program without a
// map display answers them: the canvas, colour-map and symbol-window calls do nothing and a
// canvas's new size goes to the base library. The Pan/Zoom commands and the colour file are not
// set here: they are the map display's, which the display start-up, run after it, puts behind
// them and the canvas calls.
//
//   int main(int argc, char** argv) {
//     zor::ksl::install_window_hooks();
//     zor::drawing::start_display();
//     ...
//   }
#pragma once

namespace zor::ksl {

void install_window_hooks();

}  // namespace zor::ksl
