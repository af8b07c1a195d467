/*
 * Composes the widgets' error text and puts it before the user, in a message box or, without a
 * real display, on the error stream. Both entries end in show_error_box.
 */
#include "window/controls/widget_error.h"

#include <cstdio>

#include <fmt/format.h>

#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/windows/screen.h"

namespace zor::window {

namespace ws = window_system;

std::string widget_error_text(std::string_view text, std::string_view source_file, int line) {
  std::string composed = fmt::format("Error: {}\nIn file: {} on line: {}", text, source_file, line);
  // The cut comes after composing, so a long text pushes out the file and line: of 1100
  // characters, 1017 remain after "Error: ".
  if (composed.size() > widget_error_capacity) composed.resize(widget_error_capacity);
  return composed;
}

namespace {

int show_error_box(ws::Window owner, std::string_view text) {
  // The copy supplies the terminating null that %s needs and a string_view does not promise.
  const std::string shown(text.substr(0, widget_error_capacity));
  if (ws::display().is_real()) {
    (void)ws::message_box(owner, shown, "System Error", ws::Buttons::ok, ws::Icon::error);
  } else {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", shown.c_str());
  }
  return 0;
}

}  // namespace

int widget_error(std::string_view text, std::string_view source_file, int line) {
  return show_error_box({}, widget_error_text(text, source_file, line));
}

int widget_error_plain(ws::Window owner, std::string_view text) {
  return show_error_box(owner, text);
}

}  // namespace zor::window
