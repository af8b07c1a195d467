// A macro that talks to its user through windows, run by `zorexec run` on a private X server:
// the windows found by their titles with xwininfo, the user's pointer and keys played by xdotool,
// and what the macro prints read back.
//
//   start("&terminal 9999\n&menu p.menu\n&type after\n");
//   const auto bar = window("Pulldown");
//   click(*bar, 25, 9);
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/waiting.h"
#include "harness/workspace.h"
#include "harness/x_server.h"

namespace zor::test {

using std::chrono::milliseconds;
using zor::testing::XServer;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

/// Asks `done` every 100 ms until it holds, at most for `limit`; whether it came to hold.
inline bool until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  for (const auto end = std::chrono::steady_clock::now() + limit;
       std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(milliseconds(100));
  }
  return done();
}

class Windowed : public ::testing::Test {
 protected:
  explicit Windowed(XServer::Manager manager = XServer::Manager::openbox)
      : server_(manager, "1280x1024x24") {}
  ~Windowed() override {
    if (program_ > 0) {
      kill(program_, SIGKILL);
      static_cast<void>(XServer::wait(program_));
    }
  }

  void SetUp() override { ASSERT_TRUE(server_.running()); }

  /// Runs the macro; what it reads from its terminal comes from `typed`.
  void start(std::string_view macro, std::string_view typed = {}) {
    write_file("m.ksl", macro);
    write_file("typed.txt", typed);
    output_ = std::filesystem::absolute("out.txt");
    errors_ = std::filesystem::absolute("err.txt");
    program_ =
        server_.start({(program_directory() / "zorexec").string(), "run", "m"}, output_.string(),
                      errors_.string(), std::filesystem::absolute("typed.txt").string());
  }

  /// The client area of the window of that title once it is shown and the program, its server
  /// and its window manager have come to rest (a window is mapped before it takes its size);
  /// nothing after the tests' patience.
  std::optional<Rect> window(std::string_view title) const {
    std::optional<Rect> found;
    (void)testing::eventually(
        [&] {
          if (!shown(title)) return false;
          rest();
          return (found = shown(title)).has_value();
        },
        milliseconds(100));
    return found;
  }

  /// The client area of the window of that title, when xwininfo finds it shown now.
  [[nodiscard]] std::optional<Rect> shown(std::string_view title) const {
    std::istringstream info(server_.output_of({"xwininfo", "-name", std::string(title)}));
    Rect rect;
    int found = 0;
    bool viewable = false;
    for (std::string line; std::getline(info, line);) {
      const auto value = [&](std::string_view key, int& into) {
        if (const auto at = line.find(key); at != std::string::npos) {
          into = std::stoi(line.substr(at + key.size()));
          ++found;
        }
      };
      value("Absolute upper-left X:", rect.x);
      value("Absolute upper-left Y:", rect.y);
      value("Width:", rect.width);
      value("Height:", rect.height);
      viewable = viewable || line.find("IsViewable") != std::string::npos;
    }
    return found == 4 && viewable ? std::optional<Rect>(rect) : std::nullopt;
  }

  /// Waits until the program, its server and its window manager have handled all that was sent
  /// to them and wait for more; a test that goes on relies on it, so it fails when they never do.
  void rest() const {
    if (const auto rest = testing::quiescent(server_.processes()); !rest)
      ADD_FAILURE() << "the program and its display never came to rest: " << rest.stirring;
  }

  /// The window of that size on the screen now: for windows without a title.
  [[nodiscard]] std::optional<Rect> sized_now(int width, int height) const {
    const std::string size = " " + std::to_string(width) + "x" + std::to_string(height) + "+";
    const std::string tree = server_.output_of({"xwininfo", "-root", "-tree"});
    const auto at = tree.find(size);
    if (at == std::string::npos) return std::nullopt;
    // The size is followed by the place relative to the parent, then on the screen.
    std::istringstream place(tree.substr(tree.find(' ', at + size.size()) + 1));
    Rect rect{.width = width, .height = height};
    char sign = 0;
    place >> sign >> rect.x >> sign >> rect.y;
    return rect;
  }

  /// The window of that size once it is on the screen and the program has come to rest, within
  /// the tests' patience: for windows without a title.
  [[nodiscard]] std::optional<Rect> window_sized(int width, int height) const {
    std::optional<Rect> found;
    (void)testing::eventually(
        [&] {
          if (!sized_now(width, height)) return false;
          rest();
          return (found = sized_now(width, height)).has_value();
        },
        milliseconds(100));
    return found;
  }

  /// Whether the window that has the keyboard lies at `place` of the screen.
  [[nodiscard]] bool has_keyboard(const Rect& place) const {
    std::istringstream shell(
        server_.output_of({"xdotool", "getwindowfocus", "getwindowgeometry", "--shell"}));
    Rect focused;
    for (std::string line; std::getline(shell, line);) {
      const auto value = [&](std::string_view key, int& into) {
        if (line.starts_with(key)) into = std::stoi(line.substr(key.size()));
      };
      value("X=", focused.x);
      value("Y=", focused.y);
      value("WIDTH=", focused.width);
      value("HEIGHT=", focused.height);
    }
    return focused.x == place.x && focused.y == place.y && focused.width == place.width &&
           focused.height == place.height;
  }

  /// Clicks until the macro prints `text`: a click sent before the program waits for one is
  /// lost. A window that answers closes, so a click again finds nothing to press.
  void click_until(const Rect& in, int x, int y, std::string_view text) const {
    (void)testing::eventually(
        [&] {
          click(in, x, y);
          return output_with(text, std::chrono::seconds(5)).find(text) != std::string::npos;
        },
        milliseconds(0));
  }

  void click(const Rect& in, int x, int y) const {
    server_.run(
        {"xdotool", "mousemove", std::to_string(in.x + x), std::to_string(in.y + y), "click", "1"});
    rest();
  }

  /// What the macro has printed once `text` is among it; all of it after `limit`, for a loaded
  /// machine may take long over a child program.
  std::string output_with(std::string_view text,
                          std::chrono::seconds limit = testing::patience) const {
    std::string out;
    (void)testing::eventually(
        [&] {
          out = std::filesystem::exists(output_) ? read_file(output_) : "";
          return out.find(text) != std::string::npos;
        },
        milliseconds(100), limit);
    return out;
  }

  /// The program's exit status, once it has ended by itself within the tests' patience.
  int finished() {
    for (const auto end = std::chrono::steady_clock::now() + testing::patience;
         std::chrono::steady_clock::now() < end && kill(program_, 0) == 0;) {
      int status = 0;
      if (waitpid(program_, &status, WNOHANG) == program_) {
        program_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(milliseconds(100));
    }
    return -1;
  }

  void send_signal(int number) const { kill(program_, number); }

  /// Presses and lets go of the keys in turn (xdotool's names), to whatever has the keyboard,
  /// each once the last has been handled: one may change what has the keyboard.
  void keys(const std::vector<std::string>& names) const {
    for (const std::string& name : names) {
      server_.run({"xdotool", "key", name});
      rest();
    }
  }
  void type(std::string_view text) const {
    server_.run({"xdotool", "type", std::string(text)});
    rest();
  }
  /// Puts the pointer at that place of the screen.
  void point_at(int x, int y) const {
    server_.run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    rest();
  }
  /// What the program wrote to its error stream so far.
  [[nodiscard]] std::string errors() const {
    return std::filesystem::exists(errors_) ? read_file(errors_) : "";
  }

  void close_window(std::string_view title) const {
    server_.run({"wmctrl", "-c", std::string(title)});
  }

  XServer server_;

 private:
  TempWorkspace workspace_;
  std::filesystem::path output_;
  std::filesystem::path errors_;
  int program_ = 0;
};

}  // namespace zor::test
