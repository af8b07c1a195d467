// What a program whose macros show menus and forms installs in its main: the X display as the
// display opener, and the window layer's calls upward. Such a program has no map display, so the
// canvas, colour-map and symbol-window calls do nothing and a canvas's new size goes to the base
// library.
//
//   int main(int argc, char** argv) { zor::ksl::install_window_hooks(); ... }
#pragma once

namespace zor::ksl {

void install_window_hooks();

}  // namespace zor::ksl
