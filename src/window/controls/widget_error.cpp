#include "window/controls/widget_error.h"

#include <cstdio>

#include <fmt/format.h>

#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/windows/screen.h"

namespace zor::window {

namespace ws = window_system;

std::string widget_error_text(std::string_view text, std::string_view source_file, int line) {
  std::string composed = fmt::format("Error: {}\nIn file: {} on line: {}", text, source_file, line);
  if (composed.size() > widget_error_capacity) composed.resize(widget_error_capacity);
  return composed;
}

int widget_error(std::string_view text, std::string_view source_file, int line) {
  const std::string composed = widget_error_text(text, source_file, line);
  if (ws::display().is_real()) {
    (void)ws::message_box({}, composed, "System Error", ws::Buttons::ok, ws::Icon::error);
  } else {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", composed.c_str());
  }
  return 0;
}

}  // namespace zor::window
