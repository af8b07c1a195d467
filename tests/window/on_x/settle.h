// Lets a test's windows on the X server take in what the server sent and draw what changed.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "harness/waiting.h"
#include "harness/x_server.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"

namespace zor::window {

/// Dispatches every message that waits, each translated first; whether there was one.
inline bool dispatch_waiting() {
  namespace ws = window_system;
  bool any = false;
  while (const auto message = ws::peek_message(ws::Removal::remove)) {
    (void)ws::translate_message(*message);
    ws::dispatch_message(*message);
    any = true;
  }
  return any;
}

/// Waits first until the server and its window manager have handled all they were sent, as a
/// click that the manager takes first reaches the window only once the manager lets it go. Then
/// goes in rounds: a round trip to the server, after which all it sent in answer to what was
/// asked has come; the messages that came, by `dispatch`; and, as a window manager frames and
/// maps windows in its own time, whether `server` shows every shown top-level window that has a
/// title. Two rounds in a row that bring no message, the first of them finding every window
/// shown, end it; then the pictures go out.
inline void settle(const testing::XServer& server,
                   const std::function<bool()>& dispatch = dispatch_waiting) {
  namespace ws = window_system;
  const auto all_shown = [&] {
    for (const ws::Window window : ws::top_level_windows()) {
      const std::string title = ws::window_text(window);
      if (!title.empty() && ws::is_visible(window) && !ws::is_iconic(window) &&
          server.shown_window(title).empty())
        return false;
    }
    return true;
  };
  // What a manager sends as it shows a window (where it put it) is on its way by then: one more
  // round takes it in.
  ws::flush_display();
  if (const auto rest = testing::quiescent(server.processes()); !rest)
    ADD_FAILURE() << "the display never came to rest: " << rest.stirring;
  bool shown = false;
  (void)testing::eventually(
      [&] {
        ws::flush_display();
        if (dispatch()) {
          shown = false;
          return false;
        }
        if (shown) return true;
        shown = all_shown();
        return false;
      },
      std::chrono::milliseconds(0));
  ws::flush_display();
}

/// Whether `window` and every window within it have drawn all they were asked to.
inline bool drawn(window_system::Window window) {
  namespace ws = window_system;
  if (ws::has_invalid_area(window)) return false;
  for (const ws::Window child : ws::children_of(window))
    if (!drawn(child)) return false;
  return true;
}

/// Runs `step` from the queue's own loop, every 20 ms while it lives, until `step` answers that
/// it is done: what a test does while the code under test waits for the user, at a moment when
/// that code waits and its windows stay as they are until `step` returns.
class WhileWaiting {
 public:
  explicit WhileWaiting(std::function<bool()> step) {
    namespace ws = window_system;
    current() = std::move(step);
    if (!ws::class_registered("WhileWaiting"))
      (void)ws::register_class({.name = "WhileWaiting", .procedure = procedure});
    window_ = ws::create_window({.class_name = "WhileWaiting", .style = ws::Style::popup});
    (void)ws::set_timer(window_, 1, 20);
  }
  WhileWaiting(const WhileWaiting&) = delete;
  WhileWaiting& operator=(const WhileWaiting&) = delete;
  ~WhileWaiting() {
    (void)window_system::destroy_window(window_);
    current() = {};
  }
  /// Whether `step` has answered that it is done.
  [[nodiscard]] bool done() const { return !current(); }

 private:
  static std::function<bool()>& current() {
    static std::function<bool()> step;
    return step;
  }
  static std::int64_t procedure(const window_system::Message& message) {
    namespace ws = window_system;
    if (message.kind == ws::MessageKind::timer && current() && current()()) {
      current() = {};
      (void)ws::kill_timer(message.window, 1);
      return 0;
    }
    return ws::default_procedure(message);
  }
  window_system::Window window_;
};

}  // namespace zor::window
