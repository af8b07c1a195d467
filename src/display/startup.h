// The display library's start-up: the kernel and the map display at their start, and every
// interface through which the layers below reach the display (the window layer's calls upward,
// the kernel's symbol library, the digitizer's feedback on the screen) installed. Every program's
// main and every test driver that carries the display library calls it once, first.
//
//   int main(int argc, char** argv) {
//     zor::drawing::start_display();
//     ...
//   }
#pragma once

#include <span>
#include <string_view>

namespace zor::drawing {

void start_display();

/// One step of the start-up, named as the routine it runs.
struct DisplayInstaller {
  std::string_view name;
  void (*install)();
};

/// The steps of `start_display`, in the order it runs them.
[[nodiscard]] std::span<const DisplayInstaller> display_installers();

}  // namespace zor::drawing
