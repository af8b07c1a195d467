// Drives the display layer from a script: one entry call a line ("VKWININIT 1"), from the file
// named as the argument or from standard input. It prints each entry's result and each call that
// leaves the layer for the map layer above it.

#include <charconv>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "input_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/x11/x_display.h"
#include "window/checked_calls/api_error.h"
#include "window/map_layer/map_layer.h"
#include "window/startup/startup.h"

namespace zor::window {
namespace {

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  while (true) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return words;
    line.remove_prefix(start);
    const auto end = std::min(line.find_first_of(" \t"), line.size());
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
}

bool integer(std::string_view word, int& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc{} && end == word.data() + word.size();
}

void show_calls_upward() {
  MapLayer& hooks = map_layer();
  hooks.canvas_cleared = [](int number) { fmt::print("CANCLR {}\n", number); };
  hooks.viewport_resized = [](int w, int h, int number) {
    fmt::print("VGKRESIZE {} {} {}\n", w, h, number);
  };
  hooks.recompute_map = [] { fmt::print("CMAP\n"); };
}

/// Runs one line; false for a line it does not know.
bool run(std::string_view line) {
  const auto words = words_of(line);
  if (words.empty()) return true;
  if (run_input_entry(words)) return true;
  int argument = 0;
  if (words.size() != 2 || !integer(words[1], argument)) return false;
  if (words[0] == "VKWININIT") {
    fmt::print("{}\n", VKWININIT(argument));
    return true;
  }
  if (words[0] == "VKWINCLOSE") {
    VKWINCLOSE(argument);
    return true;
  }
  return false;
}

int drive(std::istream& script) {
  int status = 0;
  for (std::string line; std::getline(script, line);) {
    if (!run(line)) {
      fmt::print(stderr, "Unknown entry call: {}\n", line);
      status = 2;
    }
    std::fflush(stdout);
  }
  return status;
}

}  // namespace
}  // namespace zor::window

int main(int argc, char** argv) {
  using namespace zor;
  MESIAM("CANVAS_DRIVER");
  window_system::set_display_opener(window_system::open_x_display);
  window_system::set_lost_display_handler(window::report_lost_display);
  window::show_calls_upward();
  if (argc > 2) {
    fmt::print(stderr, "Usage: canvas_driver [script]\n");
    return 2;
  }
  if (argc == 2) {
    std::ifstream script(argv[1]);
    if (!script) {
      fmt::print(stderr, "Unable to read {}\n", argv[1]);
      return 2;
    }
    return window::drive(script);
  }
  return window::drive(std::cin);
}
